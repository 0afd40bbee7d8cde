// The interface of the exposure panel variants. The main window talks to the
// shown variant only through it; an operation a variant lacks does nothing
// and a query of a missing control answers false or 0.
#pragma once

#include "rypanel.h"

class RyExpPanel : public RyPanel
{
    Q_OBJECT
public:
    // While true the exposure label takes milliseconds and the gain is
    // shown unscaled.
    bool rawUnits = false;

    virtual void EnableTarget(bool on);
    virtual void EnableExpTime(bool on);
    virtual void EnableGain(bool on);
    virtual void EnableLLC(bool on);
    virtual void EnableAE(bool on);
    virtual void EnableDefBtn(bool on);
    virtual void SetAutoExp(bool on);
    virtual void SetLLC(bool on);
    virtual bool IsAutoExp();
    virtual void SetTargetValue(int value, int min, int max);
    virtual void SetGainValue(int value, int min, int max);
    virtual void SetExpTimeValue(int value, int min, int max);
    virtual int GetExpSliderPos();
    virtual int GetGainSliderPos();
    virtual void SetTargetLabel(int value);
    virtual void SetExpTimeLabel(unsigned int value);
    virtual void SetGainLabel(int value);
    virtual void SetSCmosMode(bool on);

signals:
    void sliderPressed();
    void sliderReleased();
    void stateAEChanged(int);
    void stateLLCChanged(int);
    void clickedExpDft(bool);
    void valueAETgtChanged(int);
    void valueExpTimeChanged(int);
    void valueExpGainChanged(int);
    void expPanelHideStatusChanged(int);

protected:
    RyExpPanel();

    void HideStatusChanged() override;
};
