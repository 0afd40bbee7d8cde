// The white-balance panel of cameras with an automatic white balance and a
// colour temperature: the automatic box, the temperature slider and a
// defaults button.
#pragma once

#include "rywbpanel.h"

class QCheckBox;
class QPushButton;
class RySliderRow;

class RyAWBPanel : public RyWBPanel
{
    Q_OBJECT
public:
    RyAWBPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void EnableTemp(bool on) override;
    void EnableAWB(bool on) override;
    void EnableBtns(bool on) override;
    void SetAutoWB(bool on) override;
    void SetTempValue(unsigned int value, unsigned int min, unsigned int max) override;
    bool IsAutoWB() override;
    int GetTempSliderPos() override;
    void SetTempLabel(int value) override;

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    void OnSliderPressed();
    void OnSliderReleased();
    void OnClickedWBDft(bool checked = false);
    void OnStateChangedAutoWB(int state);
    void OnValueChangedWBTemp(int value);

private:
    QCheckBox* autoBox = nullptr;
    QPushButton* defaultsButton = nullptr;
    RySliderRow* tempRow = nullptr;
    QWidget* mainWindow;
};
