// The sharpness and denoise panel of the one device that has them: two
// slider rows above a defaults button. Its collapse state is neither
// reported nor stored.
#pragma once

#include "rypanel.h"

class QPushButton;
class RySliderRow;

class RyHDMIMiscPanel : public RyPanel
{
    Q_OBJECT
public:
    RyHDMIMiscPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // The range changes only when min and max are not both 0; a changed
    // position emits the row's value signal as a move by the user does.
    void SetSharpnessValue(int value, int min, int max);
    void SetDenoiseValue(int value, int min, int max);
    void SetSharpnessLabel(int value);
    void SetDenoiseLabel(int value);
    void EnableSharpness(bool on);
    void EnableDenoise(bool on);
    int GetSharpnessSliderPos();
    int GetDenoiseSliderPos();

signals:
    void valueSharpnessChanged(int value);
    void valueDenoiseChanged(int value);
    void hdmiMiscDefault();

protected:
    void InitNavBar() override;
    void InitGroupBox() override;

private slots:
    void OnValueSharpnessChanged(int value);
    void OnValueDenoiseChanged(int value);
    void OnDefaultBtn();

private:
    RySliderRow* sharpRow = nullptr;
    RySliderRow* denoiseRow = nullptr;
    QPushButton* dftButton = nullptr;
    QWidget* mainWindow;
};
