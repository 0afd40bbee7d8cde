// The exposure panel of cameras with low-light compensation and no
// automatic-exposure target. In sCMOS mode the exposure label is given an
// exponent of two instead of microseconds.
#pragma once

#include "ryexppanel.h"

class QCheckBox;
class QPushButton;
class RySliderRow;

class RyLLExpPanel : public RyExpPanel
{
    Q_OBJECT
public:
    RyLLExpPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void EnableExpTime(bool on) override;
    void EnableGain(bool on) override;
    void EnableLLC(bool on) override;
    void EnableAE(bool on) override;
    void EnableDefBtn(bool on) override;
    void SetAutoExp(bool on) override;
    void SetLLC(bool on) override;
    bool IsAutoExp() override;
    void SetGainValue(int value, int min, int max) override;
    void SetExpTimeValue(int value, int min, int max) override;
    int GetExpSliderPos() override;
    int GetGainSliderPos() override;
    void SetExpTimeLabel(unsigned int value) override;
    void SetGainLabel(int value) override;
    void SetSCmosMode(bool on) override;

    // Microseconds of the sCMOS exposure exponent, held within 32 bits.
    static quint32 SCmosMicroseconds(unsigned int exponent);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    void OnSliderPressed();
    void OnSliderReleased();
    void OnStateChangedAutoExp(int state);
    void OnStateChangedLowLightComp(int state);
    void OnClickedExpDft(bool checked = false);
    void OnValueChangedExpTime(int value);
    void OnValueChangedExpGain(int value);

private:
    QCheckBox* lowLightBox = nullptr;
    QCheckBox* autoExpBox = nullptr;
    RySliderRow* expTimeRow = nullptr;
    RySliderRow* gainRow = nullptr;
    QPushButton* defaultsButton = nullptr;
    QWidget* mainWindow;
    bool sCmosMode = false;
};
