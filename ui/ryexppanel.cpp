/*
 * Gives every member of the exposure interface a fallback body, so a variant overrides only the
 * controls it has. The one member here that acts reports a collapse change with panel id 1.
 */
#include "ryexppanel.h"

namespace {
constexpr int kExpPanelId = 1;
}

// Protected and given no parent, so only a variant builds it.
RyExpPanel::RyExpPanel()
    : RyPanel(nullptr)
{
}

void RyExpPanel::HideStatusChanged()
{
    emit expPanelHideStatusChanged(kExpPanelId);
}

void RyExpPanel::EnableTarget(bool) {}
void RyExpPanel::EnableExpTime(bool) {}
void RyExpPanel::EnableGain(bool) {}
void RyExpPanel::EnableLLC(bool) {}
void RyExpPanel::EnableAE(bool) {}
void RyExpPanel::EnableDefBtn(bool) {}
void RyExpPanel::SetAutoExp(bool) {}
void RyExpPanel::SetLLC(bool) {}
bool RyExpPanel::IsAutoExp() { return false; }
void RyExpPanel::SetTargetValue(int, int, int) {}
void RyExpPanel::SetGainValue(int, int, int) {}
void RyExpPanel::SetExpTimeValue(int, int, int) {}
int RyExpPanel::GetExpSliderPos() { return 0; }
int RyExpPanel::GetGainSliderPos() { return 0; }
void RyExpPanel::SetTargetLabel(int) {}
void RyExpPanel::SetExpTimeLabel(unsigned int) {}
void RyExpPanel::SetGainLabel(int) {}
void RyExpPanel::SetSCmosMode(bool) {}
