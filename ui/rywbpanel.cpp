/*
 * Supplies the base behaviour shared by the white-balance panel variants. It reports hidden-state
 * changes under id 2 and gives every operation an empty default, so a variant overrides only the
 * controls it actually has.
 */
#include "rywbpanel.h"

namespace {
// Id 2 tells the main window that the white-balance panel changed its hidden state.
constexpr int kWBPanelId = 2;
}

// The constructor is protected, so only variants can create the panel, and it starts with no
// parent widget.
RyWBPanel::RyWBPanel()
    : RyPanel(nullptr)
{
}

void RyWBPanel::HideStatusChanged()
{
    emit wbPanelHideStatusChanged(kWBPanelId);
}

void RyWBPanel::EnableTemp(bool) {}
void RyWBPanel::EnableTint(bool) {}
void RyWBPanel::EnableAWB(bool) {}
void RyWBPanel::EnableBtns(bool) {}
void RyWBPanel::EnableBtnPush(bool) {}
void RyWBPanel::EnableBtnDft(bool) {}
void RyWBPanel::EnableWBR(bool) {}
void RyWBPanel::EnableWBG(bool) {}
void RyWBPanel::EnableWBB(bool) {}
void RyWBPanel::EnableWBMode(bool) {}
void RyWBPanel::SetAutoWB(bool) {}
void RyWBPanel::SetTempValue(unsigned int, unsigned int, unsigned int) {}
void RyWBPanel::SetTintValue(unsigned int, unsigned int, unsigned int) {}
void RyWBPanel::SetWBRValue(unsigned int, unsigned int, unsigned int) {}
void RyWBPanel::SetWBGValue(unsigned int, unsigned int, unsigned int) {}
void RyWBPanel::SetWBBValue(unsigned int, unsigned int, unsigned int) {}
// Without an automatic control the answer is false, and with no mode switch IsManual answers true.
bool RyWBPanel::IsAutoWB() { return false; }
bool RyWBPanel::IsManual() { return true; }
void RyWBPanel::SetWBMode(int) {}
// A variant without these sliders always reports position 0.
int RyWBPanel::GetTempSliderPos() { return 0; }
int RyWBPanel::GetTintSliderPos() { return 0; }
int RyWBPanel::GetWBRSliderPos() { return 0; }
int RyWBPanel::GetWBGSliderPos() { return 0; }
int RyWBPanel::GetWBBSliderPos() { return 0; }
void RyWBPanel::SetTempLabel(int) {}
void RyWBPanel::SetTintLabel(int) {}
void RyWBPanel::SetWBRLabel(int) {}
void RyWBPanel::SetWBGLabel(int) {}
void RyWBPanel::SetWBBLabel(int) {}
