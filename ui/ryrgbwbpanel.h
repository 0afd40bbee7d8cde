// The white-balance panel of cameras balanced by red, green and blue gains:
// the three sliders, a one-push button, a defaults button and the
// white-balance mode radios. The reduced arrangement shows the radios
// "gl" and "m" above the red and blue sliders only.
#pragma once

#include "rywbpanel.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QRadioButton;
class RySliderRow;

class RyRGBWBPanel : public RyWBPanel
{
    Q_OBJECT
public:
    // reduced is set in the initializer list before the constructor body calls InitPanel, so
    // PlaceControls sees it; the arrangement cannot change afterwards.
    RyRGBWBPanel(QMap<QString, QString> lang, QWidget* mainWindow, bool reduced);

    void EnableBtns(bool on) override;
    void EnableBtnPush(bool on) override;
    void EnableBtnDft(bool on) override;
    void EnableWBR(bool on) override;
    void EnableWBG(bool on) override;
    void EnableWBB(bool on) override;
    void EnableWBMode(bool on) override;
    // The unsigned arguments are converted to int before they reach the slider row.
    void SetWBRValue(unsigned int value, unsigned int min, unsigned int max) override;
    void SetWBGValue(unsigned int value, unsigned int min, unsigned int max) override;
    void SetWBBValue(unsigned int value, unsigned int min, unsigned int max) override;
    bool IsManual() override;
    // mode 0 is global, 1 manual and 2 ROI; any other value changes nothing.
    void SetWBMode(int mode) override;
    int GetWBRSliderPos() override;
    int GetWBGSliderPos() override;
    int GetWBBSliderPos() override;
    void SetWBRLabel(int value) override;
    void SetWBGLabel(int value) override;
    void SetWBBLabel(int value) override;

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    void OnSliderPressed();
    void OnSliderReleased();
    void OnClickedWBOnePush(bool checked = false);
    void OnClickedWBDft(bool checked = false);
    void OnValueChangedWBR(int value);
    void OnValueChangedWBG(int value);
    void OnValueChangedWBB(int value);
    void OnRadioClickedWB();

private:
    // Creates one slider row over -128..128 at position start, wired to onValue and to the shared
    // press and release slots.
    RySliderRow* MakeGainRow(const QString& nameId, int start, void (RyRGBWBPanel::*onValue)(int));
    void MakeModeRadios();
    void PlaceControls(QGridLayout* grid);
    void KeepUnplaced(QWidget* widget);

    QPushButton* defaultsButton = nullptr;
    QPushButton* onePushButton = nullptr;
    // Holds all three mode radios in both arrangements, so mode setting and reporting work
    // whichever radios are shown.
    QButtonGroup* modeGroup = nullptr;
    QRadioButton* globalRadio = nullptr;
    QRadioButton* manualRadio = nullptr;
    QRadioButton* roiRadio = nullptr;
    RySliderRow* redRow = nullptr;
    RySliderRow* greenRow = nullptr;
    RySliderRow* blueRow = nullptr;
    QWidget* mainWindow;
    bool reduced;
};
