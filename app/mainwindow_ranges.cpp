/*
 * Fits the control panels to the kind of camera that is open, fills them from it, and maps
 * exposure times onto a slider whose position grows with the square root of the time.
 * ReSetParamRange picks the branch for the camera kind. One branch sets fixed ranges and enables
 * every panel; another reads a caps table of per-parameter availability and limits; the third
 * disables the panels that kind lacks. Each branch then hands over to a control-state initialiser
 * that reads the camera's current values onto the sliders. m_expRange holds the exposure limits
 * that both slider conversions read, and m_showingReport is raised around panel updates that are
 * to stay unsent.
 */
#include "mainwindow.h"

#include "rybitdepthpanel.h"
#include "rycapturepanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "rydfcpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhistpanel.h"
#include "rylibloader.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rywbpanel.h"

#include <QDockWidget>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Divisor for the squared slider position: position s stands for the fraction s*s / 1000000 of the
// exposure range, so position 500 is a quarter of the way from min to max.
const double kExpSliderSquare = 1000000.0;

}  // namespace

// Maps a position to a time quadratically, which gives fine steps at short exposures; an empty or
// inverted range yields min. Example: min 100, max 10100, position 100 gives 100 + 10000 * 0.01 =
// 200.
unsigned MainWindow::SliderToExpTime(int pos, unsigned min, unsigned max)
{
    if (max <= min)
        return min;
    const int s = std::clamp(pos, 0, kExpSliderMax);
    // The conversion to unsigned truncates, so in a narrow range several neighbouring positions
    // give the same time.
    return unsigned(min + double(max - min) * (double(s * s) / kExpSliderSquare));
}

// Inverse of SliderToExpTime: returns the lowest position whose time equals the largest slider
// time not above the given one, so a time turned into a position and back stays put.
int MainWindow::ExpTimeToSlider(unsigned time, unsigned min, unsigned max)
{
    if (max <= min)
        return 0;
    const unsigned t = std::clamp(time, min, max);
    // Float estimate only; the loops below correct it against SliderToExpTime itself rather than
    // trusting the inverse formula.
    int pos = int(std::sqrt(double(t - min) / double(max - min) * kExpSliderSquare));
    pos = std::clamp(pos, 0, kExpSliderMax);
    // The truncated square root can land one below the position whose time
    // this is; a slider echoed back by the camera must not creep.
    while (pos < kExpSliderMax && SliderToExpTime(pos + 1, min, max) <= t)
        ++pos;
    // Stepping down covers an estimate that overshoots, leaving pos on the last position whose
    // time does not exceed t.
    while (pos > 0 && SliderToExpTime(pos, min, max) > t)
        --pos;
    // In a range narrower than the slider several positions share a time.
    const unsigned shown = SliderToExpTime(pos, min, max);
    // Example with range 0 to 100, time 50 and a slider reaching past 715: the estimate 707 gives
    // 49, the first loop climbs to 714, the last position giving 50, and this loop drops back to
    // 708, the first one giving 50.
    while (pos > 0 && SliderToExpTime(pos - 1, min, max) == shown)
        --pos;
    return pos;
}

// Both conversions read m_expRange, so a camera's exposure limits must be stored there before
// either is used.
int MainWindow::Real2SliderExp(unsigned time) const
{
    return ExpTimeToSlider(time, m_expRange[0], m_expRange[1]);
}

unsigned MainWindow::SliderExp2Real(int pos) const
{
    return SliderToExpTime(pos, m_expRange[0], m_expRange[1]);
}

// An id at or beyond KESTNAM_CAPS_GROUPS gets the fixed group {1, 0, 0, 0} instead of an index
// past caps.para.
KestnamParaCaps MainWindow::CapsGroup(const KestnamCaps& caps, unsigned id)
{
    if (id >= unsigned(KESTNAM_CAPS_GROUPS))
        return {1, 0, 0, 0};
    return caps.para[id];
}

KestnamCaps MainWindow::ReadKestnamCaps() const
{
    KestnamCaps caps;
    // Zeroed so that any field the call leaves unwritten reads as 0 rather than indeterminate.
    std::memset(&caps, 0, sizeof caps);
    sdkCall(m_loader->Kestnam_get_Inst, -1, &caps, m_kestnam);
    return caps;
}

void MainWindow::ReSetParamRange(int kind)
{
    switch (kind) {
    // Fixed default ranges first; InitZizozudControlState then puts the camera's own values onto
    // them, so it has to come last.
    case CAMTYPE_USB: {
        if (!m_zizozud)
            return;
        m_histPanel->EnableHist(true);
        m_activeChromaPanel->EnableChroma(true);
        m_framePanel->EnableFrameSpeed(true);
        m_flipPanel->EnabledVFlip(true);
        m_flipPanel->EnabledHFlip(true);
        m_samplePanel->EnableSubSample(true);
        m_bitdepthPanel->EnableBitdepth(true);
        m_dfcPanel->EnableDfc(true);
        m_powerPanel->EnableRadios(true);
        m_activeExpPanel->EnableTarget(true);
        m_activeExpPanel->SetTargetValue(120, 16, 220);
        m_activeWBPanel->EnableTemp(true);
        m_activeWBPanel->EnableTint(true);
        m_activeWBPanel->SetTempValue(6503, 2000, 15000);
        m_activeWBPanel->SetTintValue(1000, 200, 2500);
        m_activeColorPanel->EnableGamma(true);
        m_activeColorPanel->SetHueValue(0, -180, 180);
        m_activeColorPanel->SetSatValue(128, 0, 255);
        m_activeColorPanel->SetBriValue(0, -64, 64);
        m_activeColorPanel->SetContValue(0, -100, 100);
        m_activeColorPanel->SetGammaValue(100, 20, 180);
        InitZizozudControlState();
        break;
    }
    // The ranges here come from the caps table; InitKestnamControlState reads the table again
    // afterwards for availability and values.
    case CAMTYPE_KESTNAM: {
        if (!m_kestnam)
            return;
        const KestnamCaps caps = ReadKestnamCaps();
        const auto group = [&caps](unsigned id) { return CapsGroup(caps, id); };
        // A slider keeps its position in the new range. One outside it would
        // be clamped and the clamped value written to the camera, so it takes
        // the camera's own value instead.
        const auto fit = [this, &group](auto* panel, auto set, auto get, unsigned id) {
            const KestnamParaCaps g = group(id);
            int pos = (panel->*get)();
            // The camera is asked only for a parameter it offers, with a range other than 0 to 0,
            // when the old position lies outside it. In every other case the old position is
            // passed on. pos is reset first so that a read which fills nothing gives 0.
            if (g.unavailable == 0 && (g.min != 0 || g.max != 0) && (pos < g.min || pos > g.max)) {
                pos = 0;
                sdkCall(m_loader->Kestnam_get_Para, -1, m_kestnam, id, &pos);
            }
            (panel->*set)(pos, g.min, g.max);
        };
        // The AE target starts at the caps default, not at the old slider position as the fitted
        // parameters below do.
        m_activeExpPanel->SetTargetValue(group(KESTNAM_PARA_AETARGET).def, group(KESTNAM_PARA_AETARGET).min,
                                         group(KESTNAM_PARA_AETARGET).max);
        // Stored before the exposure slider is touched, since the slider conversions read these
        // limits.
        m_expRange[0] = quint32(group(KESTNAM_PARA_EXPOTIME).min);
        m_expRange[1] = quint32(group(KESTNAM_PARA_EXPOTIME).max);
        m_expSliderRange[0] = 0;
        m_expSliderRange[1] = kExpSliderMax;
        {
            // The position a camera before left means no time of this one,
            // whose own time the slider takes next.
            const QScopedValueRollback<bool> unsent(m_showingReport, true);
            // The old position is kept on the new 0 to kExpSliderMax scale; the rollback puts
            // m_showingReport back when the block ends.
            m_activeExpPanel->SetExpTimeValue(m_activeExpPanel->GetExpSliderPos(), 0, kExpSliderMax);
        }
        fit(m_activeExpPanel, &RyExpPanel::SetGainValue, &RyExpPanel::GetGainSliderPos, KESTNAM_PARA_AGAIN);

        RyWBPanel* wb = m_activeWBPanel;
        fit(wb, &RyWBPanel::SetTempValue, &RyWBPanel::GetTempSliderPos, KESTNAM_PARA_TEMP);
        fit(wb, &RyWBPanel::SetTintValue, &RyWBPanel::GetTintSliderPos, KESTNAM_PARA_TINT);
        fit(wb, &RyWBPanel::SetWBRValue, &RyWBPanel::GetWBRSliderPos, KESTNAM_PARA_WBR);
        fit(wb, &RyWBPanel::SetWBGValue, &RyWBPanel::GetWBGSliderPos, KESTNAM_PARA_WBG);
        fit(wb, &RyWBPanel::SetWBBValue, &RyWBPanel::GetWBBSliderPos, KESTNAM_PARA_WBB);

        RyColorPanel* color = m_activeColorPanel;
        fit(color, &RyColorPanel::SetHueValue, &RyColorPanel::GetHueSliderPos, KESTNAM_PARA_HUE);
        fit(color, &RyColorPanel::SetSatValue, &RyColorPanel::GetSatSliderPos, KESTNAM_PARA_SATURATION);
        fit(color, &RyColorPanel::SetBriValue, &RyColorPanel::GetBriSliderPos, KESTNAM_PARA_BRIGHTNESS);
        fit(color, &RyColorPanel::SetContValue, &RyColorPanel::GetContSliderPos, KESTNAM_PARA_CONTRAST);
        fit(color, &RyColorPanel::SetGammaValue, &RyColorPanel::GetGammaSliderPos, KESTNAM_PARA_GAMMA);

        // Zero-initialised, so a query that fills nothing lists "0 x 0"; a 1920 by 1080 camera
        // lists "1920 x 1080" as its only preview and snapshot size.
        int width = 0, height = 0;
        sdkCall(m_loader->Kestnam_get_Size, -1, m_kestnam, &width, &height);
        const QString size = QString::asprintf("%d x %d", width, height);
        m_activeCapturePanel->ClearComBox();
        m_activeCapturePanel->AppendPreviewRes(size);
        m_activeCapturePanel->AppendSnapRes(size);
        m_activeCapturePanel->EnableUI(1, false);
        // Panels only the other camera kind fills are reset, so nothing from a previous camera
        // stays on them.
        ClearZizozudOnlyPanels();
        InitKestnamControlState();
        break;
    }
    // This kind gets no histogram, frame speed, flips, sub-sampling or dark-field correction;
    // colour mode stays usable only when m_specialDevice is set.
    case CAMTYPE_UVC:
        if (!m_uvcCamera)
            return;
        m_histPanel->EnableHist(false);
        m_activeChromaPanel->EnableChroma(m_specialDevice);
        m_framePanel->EnableFrameSpeed(false);
        m_flipPanel->EnabledVFlip(false);
        m_flipPanel->EnabledHFlip(false);
        m_samplePanel->EnableSubSample(false);
        m_dfcPanel->EnableDfc(false);
        ClearZizozudOnlyPanels();
        InitKestScamControlState();
        // Runs after the state has been read, so nothing later in this call overrides what it
        // sets.
        ApplyUvcModelLocks();
        break;
    default:
        break;
    }
}

// Resets the panels only the Zizozud path fills: a 0 to 0 frame speed, bit depth cleared and
// disabled, an all-zero histogram of four channels by 256 bins, full 0 to 255 levels on each
// channel, and histogram mode 0.
void MainWindow::ClearZizozudOnlyPanels()
{
    m_framePanel->SetFrameSpeedValue(0, 0, 0);
    // A choice here would reach no camera.
    m_bitdepthPanel->ClearBitdepthMode();
    m_bitdepthPanel->EnableBitdepth(false);
    const float noHistogram[4][256] = {};
    m_histPanel->SetHistogram(noHistogram);
    const unsigned short low[4] = {0, 0, 0, 0};
    const unsigned short high[4] = {255, 255, 255, 255};
    m_histPanel->SetLevel(low, high);
    m_histPanel->SetHistMode(0);
}

// Saved settings are applied first, so every value read back afterwards is what the camera holds
// after ReadConfig.
void MainWindow::InitZizozudControlState()
{
    ZizozudT* const h = m_zizozud;
    if (!h)
        return;
    const RYLibLoader& sdk = *m_loader;
    ReadConfig(h, m_openCamera.group.constData());
    m_openCamera.settingsApplied = true;

    int autoExp = 0;
    sdkCall(sdk.Zizozud_get_AutoExpoEnable, -1, h, &autoExp);
    m_activeExpPanel->SetAutoExp(autoExp != 0);
    OnStateChangedAutoExp(autoExp != 0 ? Qt::Checked : Qt::Unchecked);

    unsigned short target = 0;
    sdkCall(sdk.Zizozud_get_AutoExpoTarget, -1, h, &target);
    m_activeExpPanel->SetTargetValue(target, 0, 0);

    unsigned expMin = 0, expMax = 0, expDef = 0, expTime = 0;
    sdkCall(sdk.Zizozud_get_ExpTimeRange, -1, h, &expMin, &expMax, &expDef);
    m_expRange[0] = expMin;
    m_expRange[1] = expMax;
    m_expSliderRange[0] = 0;
    m_expSliderRange[1] = kExpSliderMax;
    sdkCall(sdk.Zizozud_get_ExpoTime, -1, h, &expTime);
    m_lastExpTime = expTime;
    // m_lastExpTime keeps the camera's exact time, which the label shows even where the slider
    // position only approximates it.
    m_activeExpPanel->SetExpTimeValue(Real2SliderExp(expTime), 0, kExpSliderMax);
    // The slot writes the label only when the slider moves; either way the
    // camera now runs at the last exposure time.
    m_activeExpPanel->SetExpTimeLabel(m_lastExpTime);

    unsigned short gainMin = 0, gainMax = 0, gain = 0;
    sdkCall(sdk.Zizozud_get_ExpoAGainRange, -1, h, &gainMin, &gainMax, &gain);
    // The range call also writes a third value into gain; this read overwrites it with the current
    // gain.
    sdkCall(sdk.Zizozud_get_ExpoAGain, -1, h, &gain);
    m_activeExpPanel->SetGainValue(gain, gainMin, gainMax);

    int temp = 0, tint = 0;
    sdkCall(sdk.Zizozud_get_TempTint, -1, h, &temp, &tint);
    m_activeWBPanel->SetTempValue(temp, 0, 0);
    m_activeWBPanel->SetTintValue(tint, 0, 0);

    int hue = 0, sat = 0, bri = 0, con = 0, gam = 0;
    sdkCall(sdk.Zizozud_get_Hue, -1, h, &hue);
    sdkCall(sdk.Zizozud_get_Saturation, -1, h, &sat);
    sdkCall(sdk.Zizozud_get_Brightness, -1, h, &bri);
    sdkCall(sdk.Zizozud_get_Contrast, -1, h, &con);
    sdkCall(sdk.Zizozud_get_Gamma, -1, h, &gam);
    m_activeColorPanel->SetHueValue(hue, 0, 0);
    m_activeColorPanel->SetSatValue(sat, 0, 0);
    m_activeColorPanel->SetBriValue(bri, 0, 0);
    m_activeColorPanel->SetContValue(con, 0, 0);
    m_activeColorPanel->SetGammaValue(gam, 0, 0);

    // A negative maximum is the call's error code; 0 keeps the panel's range.
    const int maxSpeed = std::max(0, sdkCall(sdk.Zizozud_get_MaxSpeed, 0, h));
    unsigned short speed = 0;
    sdkCall(sdk.Zizozud_get_Speed, -1, h, &speed);
    m_framePanel->SetFrameSpeedValue(speed, 0, unsigned(maxSpeed));

    int hz = 0;
    sdkCall(sdk.Zizozud_get_HZ, -1, h, &hz);
    m_powerPanel->SetChecked(hz, true);

    int vFlip = 0, hFlip = 0;
    sdkCall(sdk.Zizozud_get_VFlip, -1, h, &vFlip);
    sdkCall(sdk.Zizozud_get_HFlip, -1, h, &hFlip);
    m_flipPanel->SetHFlipChecked(hFlip != 0);
    m_flipPanel->SetVFlipChecked(vFlip != 0);

    int mono = 0;
    sdkCall(sdk.Zizozud_get_Chrome, -1, h, &mono);
    // A chrome value of 0 shows as colour mode, any other value as mono.
    m_activeChromaPanel->SetColorModeChecked(mono == 0);

    int mode = 0;
    sdkCall(sdk.Zizozud_get_Mode, -1, h, &mode);
    m_samplePanel->SetSubSampleMode(mode, true);

    const int maxBits = sdkCall(sdk.Zizozud_get_MaxBitDepth, 0, h);
    int depth = 0;
    sdkCall(sdk.Zizozud_get_Option, -1, h, unsigned(ZIZOZUD_OPTION_BITDEPTH), &depth);
    m_bitdepthPanel->SetBitdepthMode(maxBits, depth, true);
    ShowCameraLevels();

    // A rectangle restored from the settings wins over the camera's own,
    // unless it holds no pixel. Both are in the camera's coordinates; the
    // view and the sending take the frame's, so a flipped camera gets back
    // the very rectangle it had, moved onto the frame where it lay off it.
    if (m_expRect.isEmpty())
        m_expRect = ReadAuxRect(h, sdk.Zizozud_get_AEAuxRect);
    if (m_wbRect.isEmpty())
        m_wbRect = ReadAuxRect(h, sdk.Zizozud_get_AWBAuxRect);
    // Both rectangles go through the same mapping whether they were restored or read from the
    // camera, and that mapping uses the current frame size.
    m_expRect = FrameRectOfCamera(m_expRect, m_frameHeader.width, m_frameHeader.height);
    m_wbRect = FrameRectOfCamera(m_wbRect, m_frameHeader.width, m_frameHeader.height);
    OnWBAuxRectChanged(m_wbRect);
    OnExpAuxRectChanged(m_expRect);

    m_activeCapturePanel->EnableUI(0, true);
    m_panelDock->setEnabled(true);
    m_activeCapturePanel->SetPreviewBoxIndex(m_previewIndex);
    m_activeCapturePanel->SetSnapBoxIndex(m_stillIndex);
}

// Reads each Kestnam parameter onto its slider and enables each control from the caps table's
// unavailable flag, after ReSetParamRange has set the ranges.
void MainWindow::InitKestnamControlState()
{
    KestnamHandle const n = m_kestnam;
    if (!n)
        return;
    const KestnamCaps caps = ReadKestnamCaps();
    const auto available = [&caps](unsigned id) { return CapsGroup(caps, id).unavailable == 0; };
    // value starts at 0, so a read that fills nothing gives 0.
    const auto para = [this, n](unsigned id) {
        int value = 0;
        sdkCall(m_loader->Kestnam_get_Para, -1, n, id, &value);
        return value;
    };
    RyExpPanel* exp = m_activeExpPanel;
    RyWBPanel* wb = m_activeWBPanel;
    RyColorPanel* color = m_activeColorPanel;

    exp->EnableAE(available(KESTNAM_PARA_AEXPO));
    exp->EnableTarget(available(KESTNAM_PARA_AETARGET));
    // Zero bounds here; when called from ReSetParamRange, the target's range has already been set
    // there from the caps.
    exp->SetTargetValue(para(KESTNAM_PARA_AETARGET), 0, 0);

    m_expRange[0] = quint32(CapsGroup(caps, KESTNAM_PARA_EXPOTIME).min);
    m_expRange[1] = quint32(CapsGroup(caps, KESTNAM_PARA_EXPOTIME).max);
    m_expSliderRange[0] = 0;
    m_expSliderRange[1] = kExpSliderMax;
    // Written back, the time of a slider position would change the camera's
    // exposure at every opening.
    ShowExpTime(unsigned(para(KESTNAM_PARA_EXPOTIME)));
    exp->EnableExpTime(available(KESTNAM_PARA_EXPOTIME));

    // Gain, unlike the sliders handled by follow, gets its caps range again along with the value.
    exp->SetGainValue(para(KESTNAM_PARA_AGAIN), CapsGroup(caps, KESTNAM_PARA_AGAIN).min,
                      CapsGroup(caps, KESTNAM_PARA_AGAIN).max);
    exp->EnableGain(available(KESTNAM_PARA_AGAIN));

    // One parameter read onto its slider, which is usable when the camera has it.
    const auto follow = [&para, &available](auto* panel, auto set, auto enable, unsigned id) {
        (panel->*set)(para(id), 0, 0);
        (panel->*enable)(available(id));
    };
    follow(wb, &RyWBPanel::SetTempValue, &RyWBPanel::EnableTemp, KESTNAM_PARA_TEMP);
    follow(wb, &RyWBPanel::SetTintValue, &RyWBPanel::EnableTint, KESTNAM_PARA_TINT);
    if (m_kestnamKind == KESTNAM_KIND_I) {
        follow(wb, &RyWBPanel::SetWBRValue, &RyWBPanel::EnableWBR, KESTNAM_PARA_WBR);
        follow(wb, &RyWBPanel::SetWBGValue, &RyWBPanel::EnableWBG, KESTNAM_PARA_WBG);
        follow(wb, &RyWBPanel::SetWBBValue, &RyWBPanel::EnableWBB, KESTNAM_PARA_WBB);
    }
    follow(color, &RyColorPanel::SetHueValue, &RyColorPanel::EnableHue, KESTNAM_PARA_HUE);
    follow(color, &RyColorPanel::SetSatValue, &RyColorPanel::EnableSat, KESTNAM_PARA_SATURATION);
    follow(color, &RyColorPanel::SetBriValue, &RyColorPanel::EnableBri, KESTNAM_PARA_BRIGHTNESS);
    follow(color, &RyColorPanel::SetContValue, &RyColorPanel::EnableCont, KESTNAM_PARA_CONTRAST);
    follow(color, &RyColorPanel::SetGammaValue, &RyColorPanel::EnableGamma, KESTNAM_PARA_GAMMA);

    m_powerPanel->SetChecked(para(KESTNAM_PARA_HZ), true);

    // The sub-sample box is only ever disabled here, never enabled, and the mode is shown from the
    // read either way.
    if (!available(KESTNAM_PARA_BINSKIP))
        m_samplePanel->EnableSubSample(false);
    m_samplePanel->SetSubSampleMode(para(KESTNAM_PARA_BINSKIP), true);

    const int autoExp = para(KESTNAM_PARA_AEXPO);
    exp->SetAutoExp(autoExp != 0);
    // The checkbox follows any non-zero value; the handler gets Checked only for a positive one.
    OnStateChangedAutoExp(autoExp > 0 ? Qt::Checked : Qt::Unchecked);
    const int autoWB = para(KESTNAM_PARA_AWB);
    wb->SetAutoWB(autoWB != 0);
    OnStateChangedAutoWB(autoWB > 0 ? Qt::Checked : Qt::Unchecked);

    // The low-light box follows the camera's caps, not a parameter read;
    // whatever it showed for the camera before is cleared unsent.
    exp->EnableLLC(available(KESTNAM_PARA_AEXPO));
    {
        // With m_showingReport raised, the unchecking stays unsent. The flag is back to its old
        // value before SetLLC(true) below runs.
        const QScopedValueRollback<bool> cleared(m_showingReport, true);
        exp->SetLLC(false);
    }
    if (available(KESTNAM_PARA_LLC))
        exp->SetLLC(true);

    m_activeChromaPanel->SetColorModeChecked(para(KESTNAM_PARA_CHROME) == 0);
    const int vFlip = para(KESTNAM_PARA_VFLIP);
    const int hFlip = para(KESTNAM_PARA_HFLIP);
    m_flipPanel->SetVFlipChecked(vFlip != 0);
    m_flipPanel->SetHFlipChecked(hFlip != 0);

    // The capture controls and dock are enabled, while frame speed and histogram stay off for this
    // camera kind.
    m_activeCapturePanel->EnableUI(0, true);
    m_panelDock->setEnabled(true);
    m_framePanel->EnableFrameSpeed(false);
    m_histPanel->EnableHist(false);
    // Kestnam frames never reach the dark-field engine: a capture would never end.
    m_dfcPanel->EnableDfc(false);
}
