// The interface of the white-balance panel variants. The main window talks
// to the shown variant only through it; an operation a variant lacks does
// nothing, a query of a missing control answers false or 0, and IsManual
// answers true.
#pragma once

#include "rypanel.h"

class RyWBPanel : public RyPanel
{
    Q_OBJECT
public:
    virtual void EnableTemp(bool on);
    virtual void EnableTint(bool on);
    virtual void EnableAWB(bool on);
    virtual void EnableBtns(bool on);
    virtual void EnableBtnPush(bool on);
    virtual void EnableBtnDft(bool on);
    virtual void EnableWBR(bool on);
    virtual void EnableWBG(bool on);
    virtual void EnableWBB(bool on);
    virtual void EnableWBMode(bool on);
    virtual void SetAutoWB(bool on);
    // The unsigned arguments carry the slider's int values bit for bit.
    virtual void SetTempValue(unsigned int value, unsigned int min, unsigned int max);
    virtual void SetTintValue(unsigned int value, unsigned int min, unsigned int max);
    virtual void SetWBRValue(unsigned int value, unsigned int min, unsigned int max);
    virtual void SetWBGValue(unsigned int value, unsigned int min, unsigned int max);
    virtual void SetWBBValue(unsigned int value, unsigned int min, unsigned int max);
    virtual bool IsAutoWB();
    virtual bool IsManual();
    virtual void SetWBMode(int mode);
    virtual int GetTempSliderPos();
    virtual int GetTintSliderPos();
    virtual int GetWBRSliderPos();
    virtual int GetWBGSliderPos();
    virtual int GetWBBSliderPos();
    virtual void SetTempLabel(int value);
    virtual void SetTintLabel(int value);
    virtual void SetWBRLabel(int value);
    virtual void SetWBGLabel(int value);
    virtual void SetWBBLabel(int value);

signals:
    void sliderPressed();
    void sliderReleased();
    void wbPanelHideStatusChanged(int);
    void stateAutoWBChanged(int);
    void clickedWB(bool);
    void clickedWBDft(bool);
    void valueWBTempChanged(int);
    void valueWBTintChanged(int);
    void valueWBRChanged(int);
    void valueWBGChanged(int);
    void valueWBBChanged(int);
    void WBMode(int mode);

protected:
    RyWBPanel();

    void HideStatusChanged() override;
};
