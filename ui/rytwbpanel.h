// The white-balance panel of cameras balanced by colour temperature and
// tint: both sliders, a one-push button, a defaults button and a note.
#pragma once

#include "rywbpanel.h"

class QLabel;
class QPushButton;
class RySliderRow;

// Overrides only the temperature, tint and button operations. Every other RyWBPanel call keeps the
// base's do-nothing behaviour, so IsManual stays true and GetWBRSliderPos answers 0.
class RyTWBPanel : public RyWBPanel
{
    Q_OBJECT
public:
    RyTWBPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void EnableTemp(bool on) override;
    void EnableTint(bool on) override;
    void EnableBtns(bool on) override;
    void SetTempValue(unsigned int value, unsigned int min, unsigned int max) override;
    void SetTintValue(unsigned int value, unsigned int min, unsigned int max) override;
    int GetTempSliderPos() override;
    int GetTintSliderPos() override;
    void SetTempLabel(int value) override;
    void SetTintLabel(int value) override;

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    // Shared by both sliders, so the receiver cannot tell which slider was pressed.
    void OnSliderPressed();
    void OnSliderReleased();
    void OnClickedWBOnePush(bool checked = false);
    void OnClickedWBDft(bool checked = false);
    void OnValueChangedWBTemp(int value);
    void OnValueChangedWBTint(int value);

private:
    // Both buttons are enabled and disabled together by EnableBtns.
    QPushButton* defaultsButton = nullptr;
    QPushButton* onePushButton = nullptr;
    // The rows are QObject children of the panel, and their widgets end up in the group box grid.
    RySliderRow* tempRow = nullptr;
    RySliderRow* tintRow = nullptr;
    QLabel* commentLabel = nullptr;
    QWidget* mainWindow;
};
