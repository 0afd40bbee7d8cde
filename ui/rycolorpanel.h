// The colour-adjustment panel: hue, saturation, brightness, contrast and
// gamma sliders above a defaults button. The main window sets ranges and
// positions from the open camera and writes the value labels.
#pragma once

#include "rypanel.h"

class QPushButton;
class RySliderRow;

class RyColorPanel : public RyPanel
{
    Q_OBJECT
public:
    // reducedLayout leaves the hue and brightness rows out; their accessors
    // still work on the hidden widgets.
    RyColorPanel(QMap<QString, QString> lang, QWidget* mainWindow, bool reducedLayout);

    // The range changes only when min and max are not both 0. The unsigned
    // arguments carry the slider's int values bit for bit, so a negative
    // bound arrives negative.
    void SetHueValue(unsigned int value, unsigned int min, unsigned int max);
    void SetSatValue(unsigned int value, unsigned int min, unsigned int max);
    void SetBriValue(unsigned int value, unsigned int min, unsigned int max);
    void SetContValue(unsigned int value, unsigned int min, unsigned int max);
    void SetGammaValue(unsigned int value, unsigned int min, unsigned int max);

    void SetHueLabel(int value);
    void SetSatLabel(int value);
    void SetBriLabel(int value);
    void SetContLabel(int value);
    void SetGammaLabel(int value);

    int GetHueSliderPos() const;
    int GetSatSliderPos() const;
    int GetBriSliderPos() const;
    int GetContSliderPos() const;
    int GetGammaSliderPos() const;

    void EnableHue(bool on);
    void EnableSat(bool on);
    void EnableBri(bool on);
    void EnableCont(bool on);
    void EnableGamma(bool on);
    void EnableDefBtn(bool on);

signals:
    void sliderPressed();
    void sliderReleased();
    void clickedColorDft(bool);
    void valueHueChanged(int);
    void valueSatChanged(int);
    void valueBriChanged(int);
    void valueConChanged(int);
    void valueGamChanged(int);
    void colorPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnSliderPressed();
    void OnSliderReleased();
    void OnClickedColorDft(bool checked = false);
    void OnValueChangedHue(int value);
    void OnValueChangedSat(int value);
    void OnValueChangedBri(int value);
    void OnValueChangedContrast(int value);
    void OnValueChangedGamma(int value);

private:
    QPushButton* dftButton = nullptr;
    RySliderRow* hueRow = nullptr;
    RySliderRow* satRow = nullptr;
    RySliderRow* briRow = nullptr;
    RySliderRow* conRow = nullptr;
    RySliderRow* gamRow = nullptr;
    QWidget* mainWindow;
    bool reducedLayout;
};
