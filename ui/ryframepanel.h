// The frame-speed panel: one slider of speed levels between the labels for
// low and high, above a note. The main window sets the levels of the open
// camera and passes the user's choice on.
#pragma once

#include "rypanel.h"

class QSlider;

class RyFramePanel : public RyPanel
{
    Q_OBJECT
public:
    RyFramePanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // The range changes only when min and max are not both 0; a changed
    // position emits valueFrameSpeedChanged() as a move by the user does.
    void SetFrameSpeedValue(unsigned value, unsigned min, unsigned max);
    void EnableFrameSpeed(bool on);
    int GetFrameSpeedSliderPos();

signals:
    void valueFrameSpeedChanged(int value);
    void framespeedPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnValueChangedFrameSpeedLevel(int value);

private:
    QSlider* speedSlider = nullptr;
    QWidget* mainWindow;
};
