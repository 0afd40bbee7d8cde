/*
 * Builds the low-light exposure variant: check boxes for auto exposure and low-light compensation,
 * slider rows for exposure time and gain, and a defaults button. It overrides the interface's
 * enable, set and query members for these controls and forwards their signals. Presses and
 * releases of both sliders are merged into sliderPressed() and sliderReleased(). The exposure
 * label is computed from a time in microseconds, either taken as given or, in sCMOS mode, derived
 * from an exponent by SCmosMicroseconds.
 */
#include "ryllexppanel.h"

#include "rynexppanel.h"
#include "rysliderrow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
// Handed to Place for both slider rows.
constexpr int kSliderMaxHeight = 16;
constexpr int kBoxColumns = 8;
// The check boxes take grid rows 0 and 1 across eight columns, and the slider rows are placed at
// rows 4 and 6.
constexpr int kAutoExpRow = 0;
constexpr int kLowLightRow = 1;
constexpr int kExpTimeRow = 4;
constexpr int kGainRow = 6;

constexpr unsigned kMsPerSecond = 1000;
// An sCMOS exposure exponent t lasts 2^t * 1000 / 8.188 microseconds.
constexpr double kSCmosUnitsPerMs = 8.188;
}

RyLLExpPanel::RyLLExpPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyLLExpPanel::InitNavBar()
{
    MakeNavBar(":/images/exposure.png", "ids_kestview_camerapane_exposureandgain", mainWindow);
}

void RyLLExpPanel::InitGroupBox()
{
    autoExpBox = new QCheckBox(Text("autoexposure"));
    // stateChanged fires on setChecked too, so SetAutoExp and SetLLC emit stateAEChanged() and
    // stateLLCChanged() whenever they change the state.
    connect(autoExpBox, &QCheckBox::stateChanged, this, &RyLLExpPanel::OnStateChangedAutoExp);
    lowLightBox = new QCheckBox(Text("ll"));
    connect(lowLightBox, &QCheckBox::stateChanged, this, &RyLLExpPanel::OnStateChangedLowLightComp);
    // Enabled only for cameras that offer the compensation.
    lowLightBox->setEnabled(false);
    defaultsButton = new QPushButton(Text("ids_defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &RyLLExpPanel::OnClickedExpDft);

    // The initial label texts, shown until SetExpTimeLabel and SetGainLabel run.
    expTimeRow = new RySliderRow(Text("exposuretime"), "10ms", this);
    // Both rows share the press and release slots, so a receiver cannot tell which slider was
    // grabbed.
    expTimeRow->Connect(this, &RyLLExpPanel::OnValueChangedExpTime, &RyLLExpPanel::OnSliderPressed,
                        &RyLLExpPanel::OnSliderReleased);
    gainRow = new RySliderRow(Text("gain"), "1.00", this);
    gainRow->Connect(this, &RyLLExpPanel::OnValueChangedExpGain, &RyLLExpPanel::OnSliderPressed,
                     &RyLLExpPanel::OnSliderReleased);

    auto* grid = new QGridLayout;
    grid->addWidget(autoExpBox, kAutoExpRow, 0, 1, kBoxColumns, Qt::AlignLeft);
    grid->addWidget(lowLightBox, kLowLightRow, 0, 1, kBoxColumns, Qt::AlignLeft);
    expTimeRow->Place(grid, kExpTimeRow, kSliderMaxHeight);
    gainRow->Place(grid, kGainRow, kSliderMaxHeight);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(defaultsButton);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

void RyLLExpPanel::EnableExpTime(bool on)
{
    expTimeRow->Enable(on);
}

void RyLLExpPanel::EnableGain(bool on)
{
    gainRow->Enable(on);
}

void RyLLExpPanel::EnableLLC(bool on)
{
    lowLightBox->setEnabled(on);
}

void RyLLExpPanel::EnableAE(bool on)
{
    autoExpBox->setEnabled(on);
}

void RyLLExpPanel::EnableDefBtn(bool on)
{
    defaultsButton->setEnabled(on);
}

void RyLLExpPanel::SetAutoExp(bool on)
{
    autoExpBox->setChecked(on);
}

void RyLLExpPanel::SetLLC(bool on)
{
    lowLightBox->setChecked(on);
}

bool RyLLExpPanel::IsAutoExp()
{
    return autoExpBox->isChecked();
}

void RyLLExpPanel::SetGainValue(int value, int min, int max)
{
    gainRow->SetValue(value, min, max);
}

void RyLLExpPanel::SetExpTimeValue(int value, int min, int max)
{
    expTimeRow->SetValue(value, min, max);
}

int RyLLExpPanel::GetExpSliderPos()
{
    return expTimeRow->SliderPos();
}

int RyLLExpPanel::GetGainSliderPos()
{
    return gainRow->SliderPos();
}

quint32 RyLLExpPanel::SCmosMicroseconds(unsigned int exponent)
{
    // For example, exponent 0 gives 1000 / 8.188 = 122.13, truncated to 122 µs; exponent 3 gives
    // 8000 / 8.188 = 977.04, so 977 µs.
    const double us = std::trunc(std::ldexp(1.0, static_cast<qint32>(exponent)) * 1000.0 / kSCmosUnitsPerMs);
    // A huge exponent shows the longest time the label can carry, not a
    // wrapped-around short one.
    constexpr double kMaxUs = std::numeric_limits<quint32>::max();
    // Exponent 25 still fits at about 4098 million µs; from exponent 26 up the result reaches the
    // quint32 maximum and is clamped to it.
    return us >= kMaxUs ? std::numeric_limits<quint32>::max() : static_cast<quint32>(us);
}

void RyLLExpPanel::SetExpTimeLabel(unsigned int value)
{
    // Outside sCMOS mode the value is already in microseconds. ExpTimeText receives the whole
    // milliseconds and the exact millisecond value, so 977 µs gives 0 and 0.977.
    const quint32 us = sCmosMode ? SCmosMicroseconds(value) : value;
    expTimeRow->SetLabel(RyNExpPanel::ExpTimeText(us / kMsPerSecond, us / double(kMsPerSecond)));
}

void RyLLExpPanel::SetGainLabel(int value)
{
    gainRow->SetLabel(RyNExpPanel::GainText(value));
}

void RyLLExpPanel::SetSCmosMode(bool on)
{
    // Only later SetExpTimeLabel calls use the new mode; the label already shown is not rewritten.
    sCmosMode = on;
}

void RyLLExpPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyLLExpPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyLLExpPanel::OnStateChangedAutoExp(int state)
{
    // state is the Qt::CheckState value passed as an int.
    emit stateAEChanged(state);
}

void RyLLExpPanel::OnStateChangedLowLightComp(int state)
{
    emit stateLLCChanged(state);
}

void RyLLExpPanel::OnClickedExpDft(bool checked)
{
    emit clickedExpDft(checked);
}

void RyLLExpPanel::OnValueChangedExpTime(int value)
{
    emit valueExpTimeChanged(value);
}

void RyLLExpPanel::OnValueChangedExpGain(int value)
{
    emit valueExpGainChanged(value);
}
