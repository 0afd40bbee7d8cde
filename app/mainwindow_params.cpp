/*
 * Connects the setting panels to whichever camera is open and shows the camera's own reports back
 * on those panels. Each control handler checks the open camera in turn (the m_zizozud handle, the
 * m_kestnam handle, or m_uvcCamera), sends the value through the matching SDK call or camera
 * method, and then updates the panel's label. The event handlers OnEventExpo, OnEventTempTint and
 * OnEventPara read values back from the camera and move the panels. While they do this,
 * m_showingReport is held true, so the handlers that the panels trigger send nothing back.
 * m_kestnamAutoWB records whether the Kestnam camera balances white itself, and any manual
 * white-balance move switches that off first.
 */
#include "mainwindow.h"

#include "ryawbpanel.h"
#include "rybitdepthpanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhistpanel.h"
#include "rylibloader.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "ryscmos.h"
#include "rywbpanel.h"
#include "videoview.h"

#include <QMetaObject>
#include <QScopedValueRollback>

#include <iterator>

namespace {

// Compared with the int state of a check box; the handlers ignore any other state, such as
// partially checked.
constexpr int kUnchecked = Qt::Unchecked;
constexpr int kChecked = Qt::Checked;

// Colour-mode radio ids; the negative one only reaches the special device.
constexpr int kColourMode = 0;
// Only these two ids, kColourMode and kGreyMode, reach the Zizozud and Kestnam cameras; any other
// id is dropped.
constexpr int kGreyMode = 1;

// Given to the histogram in place of the box's index while the camera reports monochrome output.
constexpr int kHistogramGreyChannel = 4;
// Used both for a reset and as the value shown when reading the camera's range fails, because the
// arrays are filled before the read.
constexpr unsigned short kLevelLowDefault = 0;
constexpr unsigned short kLevelHighDefault = 255;

// Only shown on the target slider by the exposure reset; it is not sent to the camera directly.
constexpr int kZizozudTargetDefault = 120;
// Sent on a white-balance reset, and used as a fallback when reading temperature and tint fails.
constexpr int kZizozudTempDefault = 6503;
constexpr int kZizozudTintDefault = 1000;

// The power panel's 60 Hz, 50 Hz and DC to the special device, which counts
// 50 Hz first.
constexpr kPower kSpecialDevicePower[] = {kPower60Hz, kPower50Hz, kPowerDC};

// One row of the colour reset: the Kestnam parameter id, the panel's value and label setters, and
// the Zizozud put function with its fixed default.
struct ColourDefault {
    unsigned id;
    void (RyColorPanel::*setValue)(unsigned, unsigned, unsigned);
    void (RyColorPanel::*setLabel)(int);
    Zizozud_put_Int_t zizozudPut;
    // Used only for the Zizozud camera; a Kestnam camera takes its default from its capabilities.
    int zizozudDefault;
};

}  // namespace

// Every Kestnam write in this file goes through here, so a single m_showingReport check silences
// all of them during a report.
void MainWindow::PutKestnamPara(unsigned id, int value)
{
    // What the camera reported goes no further than the panels.
    if (m_showingReport)
        return;
    // The result is ignored: callers set the panel label whether or not the camera took the value.
    sdkCall(m_loader->Kestnam_put_Para, -1, m_kestnam, id, value);
}

// Moves the exposure slider and label to a time that the camera reports, without sending it back.
void MainWindow::ShowExpTime(unsigned time)
{
    // The way to a slider position and back is not exact: sent back, the
    // time the slider stands for would replace the camera's.
    const QScopedValueRollback<bool> shown(m_showingReport, true);
    // A time the slider already stands for keeps the slider where the user
    // put it: the way back to a position can land on another of equal time.
    if (SliderExp2Real(m_activeExpPanel->GetExpSliderPos()) != time)
        m_activeExpPanel->SetExpTimeValue(Real2SliderExp(time), 0, 0);
    // The camera's own time, which a camera that keeps its time in steps
    // may have rounded from the slider's.
    m_activeExpPanel->SetExpTimeLabel(time);
}

// Records the Kestnam auto white-balance state, ticks the box to match, and for the AWB panel
// greys out the temperature slider while auto is on.
void MainWindow::ShowKestnamAutoWB(bool on)
{
    // EndKestnamAutoWB reads this to decide whether the camera must be told to stop balancing.
    m_kestnamAutoWB = on;
    {
        // The box's own signal would write the state back.
        const QScopedValueRollback<bool> shown(m_showingReport, true);
        // The scope ends here, so the EnableTemp call below runs with the flag back at its
        // previous value.
        m_activeWBPanel->SetAutoWB(on);
    }
    // Without the box a user could never take the temperature back.
    if (m_activeWBPanel == m_awbPanel)
        m_activeWBPanel->EnableTemp(!on);
}

// Called before each manual white-balance write, so that the camera stops overriding the user's
// value; it sends only once per auto period.
void MainWindow::EndKestnamAutoWB()
{
    // A report that moves a white-balance slider is not a user's choice, so it leaves auto white
    // balance on.
    if (!m_kestnamAutoWB || m_showingReport)
        return;
    PutKestnamPara(KESTNAM_PARA_AWB, 0);
    m_kestnamAutoWB = false;
}

// Reads the camera's level range into the histogram panel; the four low and four high entries are
// given to the SDK and to the panel as they are.
void MainWindow::ShowCameraLevels()
{
    unsigned short low[4] = {kLevelLowDefault, kLevelLowDefault, kLevelLowDefault, kLevelLowDefault};
    unsigned short high[4] = {kLevelHighDefault, kLevelHighDefault, kLevelHighDefault, kLevelHighDefault};
    sdkCall(m_loader->Zizozud_get_LevelRange, -1, m_zizozud, low, high);
    m_histPanel->SetLevel(low, high);
}

// Sends one colour setting to the open camera, checking Zizozud first, then Kestnam, then UVC
// through the member pointer uvcSet. The label changes only when some camera took the value.
void MainWindow::PutColourValue(Zizozud_put_Int_t zizozudPut, unsigned kestnamId, void (RYSCMOS::*uvcSet)(long),
                                void (RyColorPanel::*setLabel)(int), int value)
{
    if (m_zizozud)
        sdkCall(zizozudPut, -1, m_zizozud, value);
    else if (m_kestnam)
        PutKestnamPara(kestnamId, value);
    else if (m_uvcCamera)
        (m_uvcCamera->*uvcSet)(value);
    else
        return;
    (m_activeColorPanel->*setLabel)(value);
}

// Selects the histogram channel; a monochrome camera always shows the grey channel, whatever the
// box says.
void MainWindow::OnCurrentIndexChangedHistogramChannel(int index)
{
    // The box reports -1 while it is refilled.
    if (!m_zizozud || index < 0)
        return;
    int mono = 0;
    sdkCall(m_loader->Zizozud_get_Chrome, -1, m_zizozud, &mono);
    // For example, with mono at 1 and index 2, channel kHistogramGreyChannel is used; with mono at
    // 0, channel 2 is used.
    m_histPanel->SetHistogramChannel(static_cast<unsigned char>(mono != 0 ? kHistogramGreyChannel : index));
}

// The two arrays go to the SDK as they are; no other camera has levels.
void MainWindow::OnLevelChanged(ushort* low, ushort* high)
{
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_LevelRange, -1, m_zizozud, low, high);
}

// Low-light compensation exists only on the Kestnam camera.
void MainWindow::OnStateChangedLowLightComp(int state)
{
    if (!m_kestnam || (state != kUnchecked && state != kChecked))
        return;
    PutKestnamPara(KESTNAM_PARA_LLC, state == kChecked ? 1 : 0);
}

// Resets the panel and the camera to the full default range; the panel is set first, and the
// camera is then given the same arrays.
void MainWindow::OnClickedHistogramDft(bool)
{
    if (!m_zizozud)
        return;
    const unsigned short low[4] = {kLevelLowDefault, kLevelLowDefault, kLevelLowDefault, kLevelLowDefault};
    const unsigned short high[4] = {kLevelHighDefault, kLevelHighDefault, kLevelHighDefault, kLevelHighDefault};
    m_histPanel->SetLevel(low, high);
    sdkCall(m_loader->Zizozud_put_LevelRange, -1, m_zizozud, low, high);
}

// The camera chooses the range itself, and the panel then reads back what it chose.
void MainWindow::OnClickedHistogramAuto(bool)
{
    if (!m_zizozud)
        return;
    sdkCall(m_loader->Zizozud_LevelRangeAuto, -1, m_zizozud);
    ShowCameraLevels();
}

// An index of -1 means no button is checked. Zizozud and Kestnam take the panel's index as it is.
// The special device maps the index through kSpecialDevicePower: index 0 sends kPower60Hz and
// index 1 sends kPower50Hz. Out-of-range indexes are dropped.
void MainWindow::OnClickedLightFrequency(bool)
{
    const int index = m_powerPanel->GetCheckedIndex();
    if (index == -1)
        return;
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_HZ, -1, m_zizozud, index);
    else if (m_kestnam)
        PutKestnamPara(KESTNAM_PARA_HZ, index);
    else if (IsSpecialDeviceOpen() && index >= 0 && index < int(std::size(kSpecialDevicePower)))
        m_uvcCamera->setPowerFrequency(kSpecialDevicePower[index]);
}

// For Zizozud, the auxiliary rectangles are recalculated after a flip, because the picture they
// lie on has turned over.
void MainWindow::OnClickedVFlip(bool)
{
    const int flip = m_flipPanel->IsVFlipChecked() ? 1 : 0;
    if (m_zizozud) {
        sdkCall(m_loader->Zizozud_put_VFlip, -1, m_zizozud, flip);
        ReCalAuxRect();
    } else if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_VFLIP, flip);
    } else if (IsSpecialDeviceOpen()) {
        m_uvcCamera->setFlipMode(kFlipVertical, flip);
    }
}

void MainWindow::OnClickedHFlip(bool)
{
    const int flip = m_flipPanel->IsHFlipChecked() ? 1 : 0;
    if (m_zizozud) {
        sdkCall(m_loader->Zizozud_put_HFlip, -1, m_zizozud, flip);
        ReCalAuxRect();
    } else if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_HFLIP, flip);
    } else if (IsSpecialDeviceOpen()) {
        m_uvcCamera->setFlipMode(kFlipHorizontal, flip);
    }
}

// The special device takes any id from kColorModeColor to kColorModeNegative. Other cameras take
// only colour or grey, and they read the choice from the chroma panel rather than from mode.
void MainWindow::OnClickedColorMode(int mode)
{
    if (IsSpecialDeviceOpen()) {
        if (mode >= kColorModeColor && mode <= kColorModeNegative)
            m_uvcCamera->setColorMode(kColorMode(mode));
        return;
    }
    if (mode != kColourMode && mode != kGreyMode)
        return;
    const int mono = m_activeChromaPanel->IsPolyMode() ? 0 : 1;
    if (m_zizozud) {
        sdkCall(m_loader->Zizozud_put_Chrome, -1, m_zizozud, mono);
        // The histogram then shows one grey channel or the colour channels, to match.
        m_histPanel->SetHistMode(mono);
    } else if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_CHROME, mono);
    }
}

// Only modes 0 and 1 are sent; any other value the panel returns is dropped.
void MainWindow::OnClickedSubsample(bool)
{
    const int mode = m_samplePanel->GetSubSampleMode();
    if (mode != 0 && mode != 1)
        return;
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_Mode, -1, m_zizozud, mode);
    else if (m_kestnam)
        PutKestnamPara(KESTNAM_PARA_BINSKIP, mode);
}

// A mode of -1 means no choice is made; only the Zizozud camera has this option.
void MainWindow::OnClickedBitdepth(bool)
{
    const int mode = m_bitdepthPanel->GetBitdepthMode();
    if (m_zizozud && mode != -1)
        sdkCall(m_loader->Zizozud_put_Option, -1, m_zizozud, unsigned(ZIZOZUD_OPTION_BITDEPTH), mode);
}

// The value is narrowed to unsigned short, as the SDK call expects.
void MainWindow::OnValueChangedFrameSpeedLevel(int value)
{
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_Speed, -1, m_zizozud, static_cast<unsigned short>(value));
}

void MainWindow::OnValueChangedHSBHue(int value)
{
    PutColourValue(m_loader->Zizozud_put_Hue, KESTNAM_PARA_HUE, &RYSCMOS::setHue, &RyColorPanel::SetHueLabel,
                   value);
}

void MainWindow::OnValueChangedHSBSat(int value)
{
    PutColourValue(m_loader->Zizozud_put_Saturation, KESTNAM_PARA_SATURATION, &RYSCMOS::setSaturation,
                   &RyColorPanel::SetSatLabel, value);
}

void MainWindow::OnValueChangedHSBBri(int value)
{
    PutColourValue(m_loader->Zizozud_put_Brightness, KESTNAM_PARA_BRIGHTNESS, &RYSCMOS::setBrightness,
                   &RyColorPanel::SetBriLabel, value);
}

void MainWindow::OnValueChangedCGContrast(int value)
{
    PutColourValue(m_loader->Zizozud_put_Contrast, KESTNAM_PARA_CONTRAST, &RYSCMOS::setContrast,
                   &RyColorPanel::SetContLabel, value);
}

void MainWindow::OnValueChangedCGGamma(int value)
{
    PutColourValue(m_loader->Zizozud_put_Gamma, KESTNAM_PARA_GAMMA, &RYSCMOS::setGamma, &RyColorPanel::SetGammaLabel,
                   value);
}

// For Zizozud, the current tint is read first so that it stays unchanged when the pair is written
// back. The label is updated on every branch that reaches the end, including a Kestnam camera in
// auto mode, which is sent nothing.
void MainWindow::OnValueChangedWBTemp(int value)
{
    if (m_zizozud) {
        int temperature = 0, tint = 0;
        sdkCall(m_loader->Zizozud_get_TempTint, -1, m_zizozud, &temperature, &tint);
        sdkCall(m_loader->Zizozud_put_TempTint, -1, m_zizozud, value, tint);
    } else if (m_kestnam) {
        // The camera balances itself while automatic white balance is on.
        if (!m_activeWBPanel->IsAutoWB()) {
            EndKestnamAutoWB();
            PutKestnamPara(KESTNAM_PARA_TEMP, value);
        }
    } else if (m_uvcCamera) {
        // Any UVC camera takes the temperature here, not only the special device.
        m_uvcCamera->setColorTempture(value);
    } else {
        return;
    }
    m_activeWBPanel->SetTempLabel(value);
}

// Unlike temperature, the Kestnam tint is written even while the auto box is ticked; auto is ended
// first. A UVC camera has no tint, so its label stays unchanged.
void MainWindow::OnValueChangedWBTint(int value)
{
    if (m_zizozud) {
        int temperature = 0, tint = 0;
        sdkCall(m_loader->Zizozud_get_TempTint, -1, m_zizozud, &temperature, &tint);
        sdkCall(m_loader->Zizozud_put_TempTint, -1, m_zizozud, temperature, value);
    } else if (m_kestnam) {
        EndKestnamAutoWB();
        PutKestnamPara(KESTNAM_PARA_TINT, value);
    } else {
        return;
    }
    m_activeWBPanel->SetTintLabel(value);
}

// The Zizozud target is narrowed to unsigned short; the special device is the only UVC camera that
// takes a target.
void MainWindow::OnValueChangedAETgt(int value)
{
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_AutoExpoTarget, -1, m_zizozud, static_cast<unsigned short>(value));
    else if (m_kestnam)
        PutKestnamPara(KESTNAM_PARA_AETARGET, value);
    else if (IsSpecialDeviceOpen())
        m_uvcCamera->setTarget(value);
    else
        return;
    m_activeExpPanel->SetTargetLabel(value);
}

// For Kestnam and Zizozud, the slider position is mapped to a time with SliderExp2Real, while a
// UVC camera takes the position unmapped.
void MainWindow::OnValueChangedExpTime(int value)
{
    if (m_uvcCamera) {
        // The slider carries the camera's own value.
        m_uvcCamera->setExposureTime(value);
        m_activeExpPanel->SetExpTimeLabel(unsigned(value));
        return;
    }
    const unsigned time = SliderExp2Real(value);
    if (m_zizozud) {
        // While a report is shown, nothing is sent and m_lastExpTime keeps its value; only the
        // label follows.
        if (!m_showingReport) {
            // Recorded before the write, so OnEventExpo will not move the slider when the camera's
            // auto exposure echoes this same time.
            m_lastExpTime = time;
            sdkCall(m_loader->Zizozud_put_ExpoTime, -1, m_zizozud, time);
        }
    } else if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_EXPOTIME, int(time));
    } else {
        return;
    }
    m_activeExpPanel->SetExpTimeLabel(time);
}

void MainWindow::OnValueChangedExpGain(int value)
{
    if (m_zizozud)
        sdkCall(m_loader->Zizozud_put_ExpoAGain, -1, m_zizozud, static_cast<unsigned short>(value));
    else if (m_kestnam)
        PutKestnamPara(KESTNAM_PARA_AGAIN, value);
    else if (m_uvcCamera)
        m_uvcCamera->setGain(value);
    else
        return;
    m_activeExpPanel->SetGainLabel(value);
}

// Only Kestnam and the special device take a red gain; for any other camera the label stays
// unchanged.
void MainWindow::OnValueChangedWBR(int value)
{
    if (m_kestnam) {
        EndKestnamAutoWB();
        PutKestnamPara(KESTNAM_PARA_WBR, value);
    } else if (IsSpecialDeviceOpen())
        m_uvcCamera->setWBRed(value);
    else
        return;
    m_activeWBPanel->SetWBRLabel(value);
}

// Only the Kestnam camera has a green gain.
void MainWindow::OnValueChangedWBG(int value)
{
    if (!m_kestnam)
        return;
    EndKestnamAutoWB();
    PutKestnamPara(KESTNAM_PARA_WBG, value);
    m_activeWBPanel->SetWBGLabel(value);
}

void MainWindow::OnValueChangedWBB(int value)
{
    if (m_kestnam) {
        EndKestnamAutoWB();
        PutKestnamPara(KESTNAM_PARA_WBB, value);
    } else if (IsSpecialDeviceOpen())
        m_uvcCamera->setWBBlue(value);
    else
        return;
    m_activeWBPanel->SetWBBLabel(value);
}

// A UVC camera handles its own panel state. For the others: with auto on, the target is enabled
// and time and gain are disabled; with auto off, the reverse.
void MainWindow::OnStateChangedAutoExp(int state)
{
    if (state != kUnchecked && state != kChecked)
        return;
    const bool on = state == kChecked;
    if (m_uvcCamera) {
        UvcAutoExposureChanged(on);
        return;
    }
    if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_AEXPO, on ? 1 : 0);
        // Low-light compensation is usable only while the Kestnam camera meters by itself.
        m_activeExpPanel->EnableLLC(on);
    } else if (m_zizozud) {
        sdkCall(m_loader->Zizozud_put_AutoExpoEnable, -1, m_zizozud, on ? 1 : 0);
    } else {
        return;
    }
    m_activeExpPanel->EnableTarget(on);
    m_activeExpPanel->EnableExpTime(!on);
    m_activeExpPanel->EnableGain(!on);
    // The metering rectangle matters only while the camera meters.
    if (m_zizozud && m_liveView)
        m_liveView->HideExpRect(!on);
}

// Only UVC and Kestnam cameras switch auto white balance from this box.
void MainWindow::OnStateChangedAutoWB(int state)
{
    if (state != kUnchecked && state != kChecked)
        return;
    const bool on = state == kChecked;
    if (m_uvcCamera) {
        UvcAutoWhiteBalanceChanged(on);
        return;
    }
    if (!m_kestnam)
        return;
    PutKestnamPara(KESTNAM_PARA_AWB, on ? 1 : 0);
    ShowKestnamAutoWB(on);
}

// Resets target, exposure time and gain to the camera's defaults. Kestnam takes these from its
// capabilities, Zizozud from its ranges and a fixed target, and UVC handles its own defaults.
void MainWindow::OnClickedExpDft(bool)
{
    // The default time itself goes to the camera, not the nearest time of a
    // slider position.
    if (m_kestnam) {
        const KestnamCaps caps = ReadKestnamCaps();
        m_activeExpPanel->SetTargetValue(CapsGroup(caps, KESTNAM_PARA_AETARGET).def, 0, 0);
        const int time = CapsGroup(caps, KESTNAM_PARA_EXPOTIME).def;
        PutKestnamPara(KESTNAM_PARA_EXPOTIME, time);
        // The time was already sent, so ShowExpTime only moves the slider and the label; its flag
        // keeps the move from resending a rounded time.
        ShowExpTime(unsigned(time));
        m_activeExpPanel->SetGainValue(CapsGroup(caps, KESTNAM_PARA_AGAIN).def, 0, 0);
    } else if (m_zizozud) {
        // The target is reset even under auto exposure, because that is the only time it applies.
        m_activeExpPanel->SetTargetValue(kZizozudTargetDefault, 0, 0);
        // Automatic exposure keeps time and gain its own.
        if (m_activeExpPanel->IsAutoExp())
            return;
        unsigned min = 0, max = 0, def = 0;
        sdkCall(m_loader->Zizozud_get_ExpTimeRange, -1, m_zizozud, &min, &max, &def);
        unsigned short gainMin = 0, gainMax = 0, gainDef = 0;
        sdkCall(m_loader->Zizozud_get_ExpoAGainRange, -1, m_zizozud, &gainMin, &gainMax, &gainDef);
        // Set before the write, so the exposure event that follows does not move the slider again.
        m_lastExpTime = def;
        sdkCall(m_loader->Zizozud_put_ExpoTime, -1, m_zizozud, def);
        ShowExpTime(def);
        m_activeExpPanel->SetGainValue(gainDef, 0, 0);
    } else if (m_uvcCamera) {
        UvcExposureDefaults();
    }
}

// The Kestnam camera balances by switching auto white balance on. Zizozud runs one balance and
// reports it through WhiteBalanceCallback.
void MainWindow::OnClickedWBOnePush(bool)
{
    if (m_kestnam) {
        PutKestnamPara(KESTNAM_PARA_AWB, 1);
        ShowKestnamAutoWB(true);
    } else if (m_zizozud)
        sdkCall(m_loader->Zizozud_AwbOnePush, -1, m_zizozud, &MainWindow::WhiteBalanceCallback,
                static_cast<void*>(this));
}

void MainWindow::WhiteBalanceCallback(int temperature, int tint, void* context)
{
    // The SDK's thread: the widgets are the GUI thread's.
    auto* window = static_cast<MainWindow*>(context);
    // The lambda holds only the window pointer and the two ints, copied by value, so it can run
    // later on the GUI thread.
    QMetaObject::invokeMethod(
        window, [window, temperature, tint] { window->OnWhiteBalanceResult(temperature, tint); },
        Qt::QueuedConnection);
}

// Shows a one-push result on the panel; the values are cast to unsigned for the sliders.
void MainWindow::OnWhiteBalanceResult(int temperature, int tint)
{
    // A result that outlived its camera has nothing left to balance.
    if (!m_zizozud)
        return;
    m_activeWBPanel->SetTempValue(unsigned(temperature), 0, 0);
    m_activeWBPanel->SetTintValue(unsigned(tint), 0, 0);
}

// For Kestnam, each manual value is reset to its capability default before auto white balance is
// switched on, so the camera starts balancing from those defaults.
void MainWindow::OnClickedWBDft(bool)
{
    if (m_kestnam) {
        struct WBDefault {
            unsigned id;
            void (RyWBPanel::*setValue)(unsigned, unsigned, unsigned);
            void (RyWBPanel::*setLabel)(int);
        };
        // Static: a member-function pointer does not depend on the window, so this table is the
        // same on every call.
        static const WBDefault defaults[] = {
            {KESTNAM_PARA_TEMP, &RyWBPanel::SetTempValue, &RyWBPanel::SetTempLabel},
            {KESTNAM_PARA_TINT, &RyWBPanel::SetTintValue, &RyWBPanel::SetTintLabel},
            {KESTNAM_PARA_WBR, &RyWBPanel::SetWBRValue, &RyWBPanel::SetWBRLabel},
            {KESTNAM_PARA_WBG, &RyWBPanel::SetWBGValue, &RyWBPanel::SetWBGLabel},
            {KESTNAM_PARA_WBB, &RyWBPanel::SetWBBValue, &RyWBPanel::SetWBBLabel},
        };
        const KestnamCaps caps = ReadKestnamCaps();
        for (const WBDefault& d : defaults) {
            const int def = CapsGroup(caps, d.id).def;
            // While the slider is set, the flag also keeps EndKestnamAutoWB from sending, and
            // PutKestnamPara drops the echo.
            PutKestnamPara(d.id, def);
            {
                // Sent already; not a move of the user's.
                const QScopedValueRollback<bool> shown(m_showingReport, true);
                (m_activeWBPanel->*d.setValue)(unsigned(def), 0, 0);
            }
            (m_activeWBPanel->*d.setLabel)(def);
        }
        PutKestnamPara(KESTNAM_PARA_AWB, 1);
        ShowKestnamAutoWB(true);
    } else if (m_zizozud) {
        // Both defaults are written in one call, then both sliders and labels follow.
        sdkCall(m_loader->Zizozud_put_TempTint, -1, m_zizozud, kZizozudTempDefault, kZizozudTintDefault);
        m_activeWBPanel->SetTempValue(kZizozudTempDefault, 0, 0);
        m_activeWBPanel->SetTempLabel(kZizozudTempDefault);
        m_activeWBPanel->SetTintValue(kZizozudTintDefault, 0, 0);
        m_activeWBPanel->SetTintLabel(kZizozudTintDefault);
    } else if (m_uvcCamera) {
        UvcWhiteBalanceDefaults();
    }
}

void MainWindow::OnClickedColorDft(bool)
{
    if (m_uvcCamera) {
        UvcColourDefaults();
        return;
    }
    if (!m_kestnam && !m_zizozud)
        return;
    // The table is built on each call, because the Zizozud put functions come from m_loader.
    const ColourDefault defaults[] = {
        {KESTNAM_PARA_HUE, &RyColorPanel::SetHueValue, &RyColorPanel::SetHueLabel, m_loader->Zizozud_put_Hue, 0},
        {KESTNAM_PARA_SATURATION, &RyColorPanel::SetSatValue, &RyColorPanel::SetSatLabel,
         m_loader->Zizozud_put_Saturation, 128},
        {KESTNAM_PARA_BRIGHTNESS, &RyColorPanel::SetBriValue, &RyColorPanel::SetBriLabel,
         m_loader->Zizozud_put_Brightness, 0},
        {KESTNAM_PARA_CONTRAST, &RyColorPanel::SetContValue, &RyColorPanel::SetContLabel,
         m_loader->Zizozud_put_Contrast, 0},
        {KESTNAM_PARA_GAMMA, &RyColorPanel::SetGammaValue, &RyColorPanel::SetGammaLabel, m_loader->Zizozud_put_Gamma,
         100},
    };
    // Stays zeroed for a Zizozud camera, which uses the fixed defaults instead.
    KestnamCaps caps{};
    if (m_kestnam)
        caps = ReadKestnamCaps();
    for (const ColourDefault& d : defaults) {
        int def = d.zizozudDefault;
        if (m_kestnam) {
            def = CapsGroup(caps, d.id).def;
            PutKestnamPara(d.id, def);
        } else {
            sdkCall(d.zizozudPut, -1, m_zizozud, def);
        }
        (m_activeColorPanel->*d.setValue)(unsigned(def), 0, 0);
        (m_activeColorPanel->*d.setLabel)(def);
    }
}

// While this is true, OnEventPara ignores every Kestnam report; CloseDevice clears it, because a
// release may never arrive.
void MainWindow::OnSliderPressed()
{
    m_sliderPressed = true;
}

void MainWindow::OnSliderReleased()
{
    m_sliderPressed = false;
}

// Follows the Zizozud camera's auto exposure: the gain is shown every time, and the time only when
// it differs from m_lastExpTime.
void MainWindow::OnEventExpo()
{
    if (!m_zizozud || !m_activeExpPanel->IsAutoExp())
        return;
    unsigned short gain = 0;
    sdkCall(m_loader->Zizozud_get_ExpoAGain, -1, m_zizozud, &gain);
    m_activeExpPanel->SetGainValue(gain, 0, 0);
    unsigned time = 0;
    sdkCall(m_loader->Zizozud_get_ExpoTime, -1, m_zizozud, &time);
    // The same time that was last sent or shown leaves the slider where it is, even if
    // SliderExp2Real of that position is a nearby time.
    if (time == m_lastExpTime)
        return;
    m_lastExpTime = time;
    m_activeExpPanel->SetExpTimeValue(Real2SliderExp(time), 0, 0);
}

void MainWindow::OnEventTempTint()
{
    // Prefilled, so a failed read shows the Zizozud defaults instead of zeros.
    int temperature = kZizozudTempDefault, tint = kZizozudTintDefault;
    sdkCall(m_loader->Zizozud_get_TempTint, -1, m_zizozud, &temperature, &tint);
    m_activeWBPanel->SetTempValue(unsigned(temperature), 0, 0);
    m_activeWBPanel->SetTintValue(unsigned(tint), 0, 0);
}

// Reads the changed Kestnam parameter and moves the matching control. Each move happens under
// m_showingReport, so nothing is written back to the camera.
void MainWindow::OnEventPara(uint param)
{
    // The echo of a slider the user holds would fight the user's hand.
    if (!m_kestnam || m_sliderPressed)
        return;
    int value = 0;
    sdkCall(m_loader->Kestnam_get_Para, -1, m_kestnam, param, &value);
    // Sent back, a value the camera rounded would come back rounded again,
    // one step further each time.
    const QScopedValueRollback<bool> report(m_showingReport, true);
    switch (param) {
    case KESTNAM_PARA_EXPOTIME:
        ShowExpTime(unsigned(value));
        break;
    case KESTNAM_PARA_AGAIN:
        m_activeExpPanel->SetGainValue(value, 0, 0);
        break;
    case KESTNAM_PARA_AETARGET:
        m_activeExpPanel->SetTargetValue(value, 0, 0);
        break;
    case KESTNAM_PARA_TEMP:
        m_activeWBPanel->SetTempValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_TINT:
        m_activeWBPanel->SetTintValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_CONTRAST:
        m_activeColorPanel->SetContValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_HUE:
        m_activeColorPanel->SetHueValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_SATURATION:
        m_activeColorPanel->SetSatValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_BRIGHTNESS:
        m_activeColorPanel->SetBriValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_GAMMA:
        m_activeColorPanel->SetGammaValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_AEXPO:
        // The box is set only when its state differs from the camera's, so an unchanged state
        // triggers no state change.
        if (value != (m_activeExpPanel->IsAutoExp() ? 1 : 0))
            m_activeExpPanel->SetAutoExp(value != 0);
        break;
    case KESTNAM_PARA_AWB:
        // The box shows the camera's state and stays usable, so that
        // automatic white balance can be switched on again.
        ShowKestnamAutoWB(value != 0);
        break;
    case KESTNAM_PARA_BINSKIP:
        m_samplePanel->SetSubSampleMode(value, true);
        break;
    case KESTNAM_PARA_HZ:
        m_powerPanel->SetChecked(value, true);
        break;
    case KESTNAM_PARA_LLC:
        m_activeExpPanel->SetLLC(value != 0);
        break;
    case KESTNAM_PARA_WBR:
        m_activeWBPanel->SetWBRValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_WBG:
        m_activeWBPanel->SetWBGValue(unsigned(value), 0, 0);
        break;
    case KESTNAM_PARA_WBB:
        m_activeWBPanel->SetWBBValue(unsigned(value), 0, 0);
        break;
    default:
        break;
    }
}
