// The exposure panel of cameras with an automatic-exposure target:
// auto-exposure box, target, exposure time, gain and a defaults button.
#pragma once

#include "ryexppanel.h"

class QCheckBox;
class QPushButton;
class RySliderRow;

class RyNExpPanel : public RyExpPanel
{
    Q_OBJECT
public:
    RyNExpPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void EnableTarget(bool on) override;
    void EnableExpTime(bool on) override;
    void EnableGain(bool on) override;
    void EnableAE(bool on) override;
    void EnableDefBtn(bool on) override;
    void SetAutoExp(bool on) override;
    bool IsAutoExp() override;
    void SetTargetValue(int value, int min, int max) override;
    void SetGainValue(int value, int min, int max) override;
    void SetExpTimeValue(int value, int min, int max) override;
    int GetExpSliderPos() override;
    int GetGainSliderPos() override;
    void SetTargetLabel(int value) override;
    void SetExpTimeLabel(unsigned int value) override;
    void SetGainLabel(int value) override;

    // The exposure-time text for whole milliseconds ms and the exact value
    // exact (in milliseconds): "%.2fms", or with minutes and hours in front
    // once ms reaches them. Shared by both exposure variants.
    static QString ExpTimeText(quint32 ms, double exact);
    static QString GainText(double gain);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    void OnSliderPressed();
    void OnSliderReleased();
    void OnStateChangedAutoExp(int state);
    void OnClickedExpDft(bool checked = false);
    void OnValueChangedAETgt(int value);
    void OnValueChangedExpTime(int value);
    void OnValueChangedExpGain(int value);

private:
    QCheckBox* autoExpBox = nullptr;
    RySliderRow* targetRow = nullptr;
    RySliderRow* expTimeRow = nullptr;
    RySliderRow* gainRow = nullptr;
    QPushButton* defaultsButton = nullptr;
    QWidget* mainWindow;
};
