/*
 * Connects the main window's UVC camera (m_uvcCamera) to its capture, exposure, white-balance,
 * colour, flip, power and HDMI-misc panels. InitKestScamControlState fills the panels from the
 * camera's ranges and defaults. ApplyUvcModelLocks then takes away controls that the fixed model
 * tables forbid. The other methods answer the panels: they switch automatic modes, restore
 * defaults and pass slider values on to the camera. Most values go from a camera getter through
 * ReadRange to ShowRange, which sets the slider and returns the position the slider actually took,
 * so labels and camera follow the slider. The slots guarded by IsSpecialDeviceOpen do nothing
 * unless a camera is open and the special-device flag is set.
 */
#include "mainwindow.h"

#include "rycapturepanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryhdmimiscpanel.h"
#include "rypowerpanel.h"
#include "ryscmos.h"
#include "ryuvcid.h"
#include "rywbpanel.h"

#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <iterator>

// Silent unless asked for, e.g. QT_LOGGING_RULES="lumvarnx.specialdevice.debug=true".
Q_LOGGING_CATEGORY(lcSpecialDevice, "lumvarnx.specialdevice", QtInfoMsg)

namespace {

// The power panel's index of 50 Hz.
constexpr int kPowerIndex50Hz = 1;
// The ids of the white-balance mode radios "gl", "m" and "roi".
enum { WB_RADIO_GLOBAL = 0, WB_RADIO_MANUAL = 1, WB_RADIO_ROI = 2 };

// Models whose automatic exposure is never asked for or switched.
const char* const kFixedExposureModels[] = {"0ac83450", "0ac83420"};

// Models that offer no automatic boxes and no defaults buttons; the second
// field also takes the white-balance ones away.
struct LockedModel {
    // The end of a camera id, checked against the open camera's id with RYUvcId::hasModel.
    const char* tail;
    // True also disables the automatic white-balance box and the white-balance buttons. False
    // leaves only the exposure controls locked.
    bool whiteBalance;
};
// Every row that matches applies, and a row only ever disables controls. Two of these ids also
// appear in kFixedExposureModels.
const LockedModel kLockedModels[] = {
    {"0ac83420", true},
    {"0ac83610", true},
    {"0ac83450", true},
    {"0ac80568", false},
};

// One camera control's minimum, maximum and default, as the RYSCMOS getter writes them through its
// three pointers.
struct UvcRange {
    long min = 0;
    long max = 0;
    long def = 0;
};

// An operation that writes nothing leaves its outputs at 0.
UvcRange ReadRange(RYSCMOS* camera, void (RYSCMOS::*get)(long*, long*, long*))
{
    UvcRange range;
    (camera->*get)(&range.min, &range.max, &range.def);
    return range;
}

// A long beyond the slider's int would wrap into a value of the other sign.
int SliderInt(long value)
{
    // A value of 3000000000 becomes 2147483647 and -3000000000 becomes INT_MIN, instead of
    // wrapping.
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Puts a camera's range and default on a slider and answers where the
// slider now stands: a default outside the range ends at the bound, and the
// label and the camera follow the slider, not the value it refused.
template <typename Panel, typename Set, typename Pos>
int ShowRange(Panel* panel, Set set, Pos pos, const UvcRange& range)
{
    (panel->*set)(SliderInt(range.def), SliderInt(range.min), SliderInt(range.max));
    // The position is read back after the set, so with min 0, max 100 and default 150 this returns
    // 100, not 150.
    return (panel->*pos)();
}

// Where a slider without a position getter stands after ShowRange's set.
int FitRange(const UvcRange& range)
{
    // Bounds 0 and 0 count as no range, so {0, 0, 50} gives 50 unclamped.
    if (range.min == 0 && range.max == 0)
        return SliderInt(range.def);
    // std::clamp needs its low bound at or below its high one, so an inverted range {min 20, max
    // 10} clamps to 20..20. Example: {10, 20, default 30} gives 20, and {20, 10, default 15} gives
    // 20.
    return SliderInt(std::clamp(range.def, range.min, std::max(range.min, range.max)));
}

}  // namespace

// True unless the open camera's id matches a tail in kFixedExposureModels. Every
// automatic-exposure and automatic-white-balance switch in this file is gated on it.
bool MainWindow::UvcSwitchesAutoExposure() const
{
    return std::none_of(std::begin(kFixedExposureModels), std::end(kFixedExposureModels),
                        [this](const char* tail) { return RYUvcId::hasModel(m_openCamera.uvcId, tail); });
}

// The guard of the special-device slots below. Both the camera pointer and the flag must be set.
bool MainWindow::IsSpecialDeviceOpen() const
{
    return m_uvcCamera && m_specialDevice;
}

// Runs when a camera opens and rebuilds every panel from that camera. Later steps overwrite
// earlier ones for the special device, so the order of the blocks matters.
void MainWindow::InitKestScamControlState()
{
    RYSCMOS* const camera = m_uvcCamera;
    RyExpPanel* const exp = m_activeExpPanel;
    RyWBPanel* const wb = m_activeWBPanel;
    RyColorPanel* const color = m_activeColorPanel;

    // The old camera's sizes are cleared first. Each supported size is then added to both lists as
    // "width x height", e.g. "1920 x 1080".
    m_activeCapturePanel->ClearComBox();
    for (const QSize& size : camera->getSupportResolution()) {
        const QString text = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        m_activeCapturePanel->AppendSnapRes(text);
        m_activeCapturePanel->AppendPreviewRes(text);
    }

    // Automatic exposure is offered only when the model may switch it and the camera reports
    // support. The same model check also gates automatic white balance below.
    const bool switchesAutoExp = UvcSwitchesAutoExposure();
    const bool autoExp = switchesAutoExp && camera->isAutoExposureSupport();
    exp->EnableAE(autoExp);
    exp->SetAutoExp(autoExp);
    exp->EnableLLC(camera->isBacklightCompensationSupport());
    // Nothing reads the camera's compensation: the box shows none of a camera before.
    exp->SetLLC(false);
    // The label shows the position the slider took, cast to unsigned.
    exp->SetExpTimeLabel(unsigned(ShowRange(exp, &RyExpPanel::SetExpTimeValue, &RyExpPanel::GetExpSliderPos,
                                            ReadRange(camera, &RYSCMOS::getDefaultExposureTime))));
    const bool gain = camera->isGainSupported();
    // Gain is filled only when supported. EnableGain follows either way, so an unsupported gain
    // slider is disabled with whatever range it had.
    if (gain)
        exp->SetGainLabel(ShowRange(exp, &RyExpPanel::SetGainValue, &RyExpPanel::GetGainSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultGain)));
    exp->EnableGain(gain);
    // Runs the auto-exposure slot by hand with the same state just set on the box.
    OnStateChangedAutoExp(autoExp ? Qt::Checked : Qt::Unchecked);

    const bool autoWB = switchesAutoExp && camera->isAutoWhiteBalanceSupport();
    wb->EnableAWB(autoWB);
    wb->SetAutoWB(autoWB);
    const bool temperature = camera->isTemptureSupported();
    // With no temperature support the slider gets value 0, range 0 to 100, and the label 0, so no
    // earlier camera's value stays shown.
    if (temperature) {
        wb->SetTempLabel(ShowRange(wb, &RyWBPanel::SetTempValue, &RyWBPanel::GetTempSliderPos,
                                   ReadRange(camera, &RYSCMOS::getDefaultColorTempture)));
    } else {
        wb->SetTempValue(0, 0, 100);
        wb->SetTempLabel(0);
    }
    wb->EnableTemp(temperature);
    // The buttons follow temperature support here; the special-device block below turns them off
    // again.
    wb->EnableBtns(temperature);
    OnStateChangedAutoWB(autoWB ? Qt::Checked : Qt::Unchecked);

    color->SetHueLabel(ShowRange(color, &RyColorPanel::SetHueValue, &RyColorPanel::GetHueSliderPos,
                                 ReadRange(camera, &RYSCMOS::getDefaultHue)));
    color->SetSatLabel(ShowRange(color, &RyColorPanel::SetSatValue, &RyColorPanel::GetSatSliderPos,
                                 ReadRange(camera, &RYSCMOS::getDefaultSaturation)));
    color->SetBriLabel(ShowRange(color, &RyColorPanel::SetBriValue, &RyColorPanel::GetBriSliderPos,
                                 ReadRange(camera, &RYSCMOS::getDefaultBrightness)));
    color->SetContLabel(ShowRange(color, &RyColorPanel::SetContValue, &RyColorPanel::GetContSliderPos,
                                  ReadRange(camera, &RYSCMOS::getDefaultContrast)));
    color->SetGammaLabel(ShowRange(color, &RyColorPanel::SetGammaValue, &RyColorPanel::GetGammaSliderPos,
                                   ReadRange(camera, &RYSCMOS::getDefaultGamma)));

    // Everything from here on applies only to the special device and overrides parts of the setup
    // above. White balance is forced to global mode, and power is set to 50 Hz.
    if (m_specialDevice) {
        m_activeChromaPanel->SetColorMode(kColorModeColor);
        m_hdmiMiscPanel->SetSharpnessLabel(ShowRange(m_hdmiMiscPanel, &RyHDMIMiscPanel::SetSharpnessValue,
                                                     &RyHDMIMiscPanel::GetSharpnessSliderPos,
                                                     ReadRange(camera, &RYSCMOS::getDefaultSharpness)));
        m_hdmiMiscPanel->SetDenoiseLabel(ShowRange(m_hdmiMiscPanel, &RyHDMIMiscPanel::SetDenoiseValue,
                                                   &RyHDMIMiscPanel::GetDenoiseSliderPos,
                                                   ReadRange(camera, &RYSCMOS::getDefaultDenoise)));
        camera->setWBMode(kWBGlobal);
        // The radio is set to match the global mode just sent to the camera. In global mode the
        // red and blue sliders and the buttons are disabled, as in OnWBMode.
        wb->SetWBMode(WB_RADIO_GLOBAL);
        wb->EnableWBB(false);
        wb->EnableWBR(false);
        wb->EnableBtns(false);
        wb->SetWBRLabel(ShowRange(wb, &RyWBPanel::SetWBRValue, &RyWBPanel::GetWBRSliderPos,
                                  ReadRange(camera, &RYSCMOS::getDefaultWBRed)));
        wb->SetWBBLabel(ShowRange(wb, &RyWBPanel::SetWBBValue, &RyWBPanel::GetWBBSliderPos,
                                  ReadRange(camera, &RYSCMOS::getDefaultWBBlue)));
        const UvcRange target = ReadRange(camera, &RYSCMOS::getDefaultTarget);
        // The target slider has no position getter, so FitRange computes where it stands for the
        // label.
        exp->SetTargetValue(SliderInt(target.def), SliderInt(target.min), SliderInt(target.max));
        exp->SetTargetLabel(FitRange(target));
        // Exposure time is shown again, and gain is shown even when isGainSupported was false
        // above.
        exp->SetExpTimeLabel(unsigned(ShowRange(exp, &RyExpPanel::SetExpTimeValue, &RyExpPanel::GetExpSliderPos,
                                                ReadRange(camera, &RYSCMOS::getDefaultExposureTime))));
        exp->SetGainLabel(ShowRange(exp, &RyExpPanel::SetGainValue, &RyExpPanel::GetGainSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultGain)));
        // Only the box is checked here; the camera itself is switched at the end of this method,
        // and only for models that switch it.
        exp->SetAutoExp(true);
        camera->setPowerFrequency(kPower50Hz);
        // kPowerIndex50Hz is the power panel's radio for the kPower50Hz just sent.
        m_powerPanel->SetChecked(kPowerIndex50Hz, true);
        // Nothing reads the camera's flips: boxes and camera start unflipped together.
        m_flipPanel->SetHFlipChecked(false);
        m_flipPanel->SetVFlipChecked(false);
        camera->setFlipMode(kFlipHorizontal, 0);
        camera->setFlipMode(kFlipVertical, 0);
        m_flipPanel->EnabledHFlip(true);
        m_flipPanel->EnabledVFlip(true);
    }

    // Runs last, after every panel is filled. Fixed-exposure models are never sent the switch.
    if (switchesAutoExp)
        camera->setAutoExposure(true);
}

// Only disables controls. Calling InitKestScamControlState after this would turn them back on
// through its EnableAE and EnableBtns calls.
void MainWindow::ApplyUvcModelLocks()
{
    for (const LockedModel& model : kLockedModels) {
        if (!RYUvcId::hasModel(m_openCamera.uvcId, model.tail))
            continue;
        m_activeExpPanel->EnableAE(false);
        m_activeExpPanel->EnableDefBtn(false);
        if (model.whiteBalance) {
            m_activeWBPanel->EnableAWB(false);
            m_activeWBPanel->EnableBtns(false);
        }
    }
}

// On: the target slider takes over from exposure time and gain. Off: the manual sliders return,
// gain only when supported, and the exposure slider is reset to the camera's default.
void MainWindow::UvcAutoExposureChanged(bool on)
{
    RYSCMOS* const camera = m_uvcCamera;
    RyExpPanel* const exp = m_activeExpPanel;
    if (on) {
        if (UvcSwitchesAutoExposure())
            camera->setAutoExposure(true);
        exp->EnableTarget(true);
        exp->EnableExpTime(false);
        exp->EnableGain(false);
        // Nothing is sent from the sliders while automatic exposure is on.
        return;
    }
    exp->EnableTarget(false);
    exp->EnableExpTime(true);
    // Gain is enabled again only if the camera supports it, matching InitKestScamControlState.
    exp->EnableGain(camera->isGainSupported());
    if (UvcSwitchesAutoExposure())
        camera->setAutoExposure(false);
    exp->SetExpTimeLabel(unsigned(ShowRange(exp, &RyExpPanel::SetExpTimeValue, &RyExpPanel::GetExpSliderPos,
                                            ReadRange(camera, &RYSCMOS::getDefaultExposureTime))));
    // For the special device, the manual values now on the sliders are pushed to the camera. Gain
    // is pushed from its slider position whatever the support flag says.
    if (m_specialDevice) {
        camera->setExposureTime(exp->GetExpSliderPos());
        camera->setGain(exp->GetGainSliderPos());
    }
}

void MainWindow::UvcAutoWhiteBalanceChanged(bool on)
{
    RYSCMOS* const camera = m_uvcCamera;
    // The camera is switched before the panel changes, in both directions.
    camera->setAutoWhiteBalance(on);
    if (on) {
        m_activeWBPanel->EnableTemp(false);
        return;
    }
    const bool temperature = camera->isTemptureSupported();
    m_activeWBPanel->EnableTemp(temperature);
    // Turning automatic white balance off re-sends the temperature on the slider, so the camera
    // matches what the panel shows.
    if (temperature)
        camera->setColorTempture(m_activeWBPanel->GetTempSliderPos());
}

void MainWindow::UvcExposureDefaults()
{
    RYSCMOS* const camera = m_uvcCamera;
    RyExpPanel* const exp = m_activeExpPanel;
    // Automatic exposure is unchecked first, so the default values set next are manual ones.
    exp->SetAutoExp(false);
    // Each new slider position goes to the same value slot a drag would call, rather than only to
    // the label.
    OnValueChangedExpTime(ShowRange(exp, &RyExpPanel::SetExpTimeValue, &RyExpPanel::GetExpSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultExposureTime)));
    if (camera->isGainSupported())
        OnValueChangedExpGain(ShowRange(exp, &RyExpPanel::SetGainValue, &RyExpPanel::GetGainSliderPos,
                                        ReadRange(camera, &RYSCMOS::getDefaultGain)));
    // The target slider has no position getter, so FitRange supplies the value given to the target
    // slot.
    if (m_specialDevice) {
        const UvcRange target = ReadRange(camera, &RYSCMOS::getDefaultTarget);
        exp->SetTargetValue(SliderInt(target.def), SliderInt(target.min), SliderInt(target.max));
        OnValueChangedAETgt(FitRange(target));
    }
}

void MainWindow::UvcWhiteBalanceDefaults()
{
    RYSCMOS* const camera = m_uvcCamera;
    RyWBPanel* const wb = m_activeWBPanel;
    // The special device resets only the red and blue gains and returns. Temperature and the
    // automatic box are left as they are.
    if (m_specialDevice) {
        // The slot of each slider sends its value and writes its label.
        OnValueChangedWBB(ShowRange(wb, &RyWBPanel::SetWBBValue, &RyWBPanel::GetWBBSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultWBBlue)));
        OnValueChangedWBR(ShowRange(wb, &RyWBPanel::SetWBRValue, &RyWBPanel::GetWBRSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultWBRed)));
        return;
    }
    // Other cameras get the default temperature on slider and label, with the automatic box
    // checked when the camera supports it.
    wb->SetTempLabel(ShowRange(wb, &RyWBPanel::SetTempValue, &RyWBPanel::GetTempSliderPos,
                               ReadRange(camera, &RYSCMOS::getDefaultColorTempture)));
    wb->SetAutoWB(camera->isAutoWhiteBalanceSupport());
}

void MainWindow::UvcColourDefaults()
{
    RYSCMOS* const camera = m_uvcCamera;
    RyColorPanel* const color = m_activeColorPanel;
    // The special device's colour panel has no hue and brightness rows.
    if (!m_specialDevice)
        OnValueChangedHSBHue(ShowRange(color, &RyColorPanel::SetHueValue, &RyColorPanel::GetHueSliderPos,
                                       ReadRange(camera, &RYSCMOS::getDefaultHue)));
    OnValueChangedHSBSat(ShowRange(color, &RyColorPanel::SetSatValue, &RyColorPanel::GetSatSliderPos,
                                   ReadRange(camera, &RYSCMOS::getDefaultSaturation)));
    if (!m_specialDevice)
        OnValueChangedHSBBri(ShowRange(color, &RyColorPanel::SetBriValue, &RyColorPanel::GetBriSliderPos,
                                       ReadRange(camera, &RYSCMOS::getDefaultBrightness)));
    OnValueChangedCGContrast(ShowRange(color, &RyColorPanel::SetContValue, &RyColorPanel::GetContSliderPos,
                                       ReadRange(camera, &RYSCMOS::getDefaultContrast)));
    OnValueChangedCGGamma(ShowRange(color, &RyColorPanel::SetGammaValue, &RyColorPanel::GetGammaSliderPos,
                                    ReadRange(camera, &RYSCMOS::getDefaultGamma)));
}

// Mode is a WB_RADIO_ id from the panel's radios. Any other id changes neither the camera nor the
// panel.
void MainWindow::OnWBMode(int mode)
{
    if (!IsSpecialDeviceOpen())
        return;
    RYSCMOS* const camera = m_uvcCamera;
    RyWBPanel* const wb = m_activeWBPanel;
    switch (mode) {
    case WB_RADIO_GLOBAL:
        camera->setWBMode(kWBGlobal);
        wb->EnableWBB(false);
        wb->EnableWBR(false);
        wb->EnableBtns(false);
        break;
    case WB_RADIO_MANUAL:
        // Manual mode sends the current red and blue slider values right after the mode, so the
        // camera does not keep values from before.
        camera->setWBMode(kWBManual);
        wb->EnableWBB(true);
        wb->EnableWBR(true);
        wb->EnableBtnDft(true);
        wb->EnableBtnPush(false);
        camera->setWBBlue(wb->GetWBBSliderPos());
        camera->setWBRed(wb->GetWBRSliderPos());
        break;
    case WB_RADIO_ROI:
        // ROI mode offers only the push button; the gains and the defaults button are disabled.
        camera->setWBMode(kWBRoi);
        wb->EnableWBB(false);
        wb->EnableWBR(false);
        wb->EnableBtnDft(false);
        wb->EnableBtnPush(true);
        break;
    default:
        break;
    }
}

void MainWindow::OnValueSharpnessChanged(int value)
{
    // A value that arrives while no special device is open changes neither camera nor label.
    if (!IsSpecialDeviceOpen())
        return;
    m_uvcCamera->setSharpness(value);
    m_hdmiMiscPanel->SetSharpnessLabel(value);
    qCDebug(lcSpecialDevice, "sharpness: %d", value);
}

void MainWindow::OnValueDenoiseChanged(int value)
{
    if (!IsSpecialDeviceOpen())
        return;
    m_uvcCamera->setDenoise(value);
    m_hdmiMiscPanel->SetDenoiseLabel(value);
    qCDebug(lcSpecialDevice, "denoise: %d", value);
}

// Sends only the defaults: bounds of 0 and 0 go with each default, and the slider's resulting
// position is passed to its slot. That slot sends it to the camera and updates the label.
void MainWindow::OnHDMIMiscDefaultClicked()
{
    if (!IsSpecialDeviceOpen())
        return;
    RYSCMOS* const camera = m_uvcCamera;
    OnValueSharpnessChanged(ShowRange(m_hdmiMiscPanel, &RyHDMIMiscPanel::SetSharpnessValue,
                                      &RyHDMIMiscPanel::GetSharpnessSliderPos,
                                      UvcRange{0, 0, ReadRange(camera, &RYSCMOS::getDefaultSharpness).def}));
    OnValueDenoiseChanged(ShowRange(m_hdmiMiscPanel, &RyHDMIMiscPanel::SetDenoiseValue,
                                    &RyHDMIMiscPanel::GetDenoiseSliderPos,
                                    UvcRange{0, 0, ReadRange(camera, &RYSCMOS::getDefaultDenoise).def}));
}
