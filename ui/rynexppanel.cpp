/*
 * Builds the exposure controls for a camera that has an auto-exposure target. These are a
 * checkbox, three slider rows for target, exposure time and gain, and a defaults button under the
 * grid. The constructor stores the language table and runs the base set-up, which calls InitNavBar
 * and then InitGroupBox. Every setter, enabler and getter works on widgets created there, so none
 * may run before construction ends. Each slot re-emits a user action as the panel's own signal for
 * the main window to handle.
 */
#include "rynexppanel.h"

#include "rysliderrow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kSliderMaxHeight = 16;
constexpr int kBoxColumns = 8;
// The target slider runs from 16 to 220 and starts at 120, the same number its label first shows.
constexpr int kTargetMin = 16;
constexpr int kTargetMax = 220;
constexpr int kTargetStart = 120;
// Grid rows of the three slider rows, below the auto-exposure box that spans row 0.
constexpr int kTargetRow = 2;
constexpr int kExpTimeRow = 4;
constexpr int kGainRow = 6;

// Milliseconds per unit, used by ExpTimeText to split a time into hours, minutes and seconds.
constexpr quint32 kMsPerHour = 3600000;
constexpr quint32 kMsPerMinute = 60000;
constexpr quint32 kMsPerSecond = 1000;
// Outside raw units a gain of 100 reads as 1.0.
constexpr double kGainScale = 100.0;
}

RyNExpPanel::RyNExpPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyNExpPanel::InitNavBar()
{
    MakeNavBar(":/images/exposure.png", "ids_kestview_camerapane_exposureandgain", mainWindow);
}

void RyNExpPanel::InitGroupBox()
{
    autoExpBox = new QCheckBox(Text("autoexposure"));
    connect(autoExpBox, &QCheckBox::stateChanged, this, &RyNExpPanel::OnStateChangedAutoExp);
    defaultsButton = new QPushButton(Text("ids_defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &RyNExpPanel::OnClickedExpDft);

    // The label text is the start value, so label and slider agree before the first update.
    targetRow = new RySliderRow(Text("target"), QString::number(kTargetStart), this);
    targetRow->Slider()->setRange(kTargetMin, kTargetMax);
    targetRow->Slider()->setValue(kTargetStart);
    targetRow->Connect(this, &RyNExpPanel::OnValueChangedAETgt, &RyNExpPanel::OnSliderPressed,
                       &RyNExpPanel::OnSliderReleased);
    // No range is set here for the exposure-time and gain rows; in this file only SetExpTimeValue
    // and SetGainValue pass them one.
    expTimeRow = new RySliderRow(Text("exposuretime"), "10ms", this);
    expTimeRow->Connect(this, &RyNExpPanel::OnValueChangedExpTime, &RyNExpPanel::OnSliderPressed,
                        &RyNExpPanel::OnSliderReleased);
    gainRow = new RySliderRow(Text("gain"), "1.00", this);
    gainRow->Connect(this, &RyNExpPanel::OnValueChangedExpGain, &RyNExpPanel::OnSliderPressed,
                     &RyNExpPanel::OnSliderReleased);

    auto* grid = new QGridLayout;
    grid->addWidget(autoExpBox, 0, 0, 1, kBoxColumns, Qt::AlignLeft);
    targetRow->Place(grid, kTargetRow, kSliderMaxHeight);
    expTimeRow->Place(grid, kExpTimeRow, kSliderMaxHeight);
    gainRow->Place(grid, kGainRow, kSliderMaxHeight);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(defaultsButton);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

void RyNExpPanel::EnableTarget(bool on)
{
    targetRow->Enable(on);
}

void RyNExpPanel::EnableExpTime(bool on)
{
    expTimeRow->Enable(on);
}

void RyNExpPanel::EnableGain(bool on)
{
    gainRow->Enable(on);
}

void RyNExpPanel::EnableAE(bool on)
{
    autoExpBox->setEnabled(on);
}

void RyNExpPanel::EnableDefBtn(bool on)
{
    defaultsButton->setEnabled(on);
}

void RyNExpPanel::SetAutoExp(bool on)
{
    autoExpBox->setChecked(on);
}

bool RyNExpPanel::IsAutoExp()
{
    return autoExpBox->isChecked();
}

void RyNExpPanel::SetTargetValue(int value, int min, int max)
{
    targetRow->SetValue(value, min, max);
}

void RyNExpPanel::SetGainValue(int value, int min, int max)
{
    gainRow->SetValue(value, min, max);
}

void RyNExpPanel::SetExpTimeValue(int value, int min, int max)
{
    expTimeRow->SetValue(value, min, max);
}

int RyNExpPanel::GetExpSliderPos()
{
    return expTimeRow->SliderPos();
}

int RyNExpPanel::GetGainSliderPos()
{
    return gainRow->SliderPos();
}

void RyNExpPanel::SetTargetLabel(int value)
{
    targetRow->SetLabel(value);
}

void RyNExpPanel::SetExpTimeLabel(unsigned int value)
{
    // In raw units the value is taken as whole milliseconds. Otherwise it is read as microseconds:
    // the integer division gives whole milliseconds for the hour and minute fields and the double
    // division the exact fraction. For example, 90500250 gives ms 90500 and exact 90500.25.
    if (rawUnits)
        expTimeRow->SetLabel(ExpTimeText(value, value));
    else
        expTimeRow->SetLabel(ExpTimeText(value / kMsPerSecond, value / double(kMsPerSecond)));
}

void RyNExpPanel::SetGainLabel(int value)
{
    // Raw units print the value itself, so 150 shows as "150.0"; otherwise it is divided by 100,
    // so 150 shows as "1.5".
    gainRow->SetLabel(GainText(rawUnits ? value : value / kGainScale));
}

QString RyNExpPanel::ExpTimeText(quint32 ms, double exact)
{
    // For ms 90500: h is 0, r is 90500, m is 1, and s is (90500 - 60000) / 1000 = 30 by integer
    // division.
    const quint32 h = ms / kMsPerHour;
    const quint32 r = ms - h * kMsPerHour;
    const quint32 m = r / kMsPerMinute;
    const quint32 s = (r - m * kMsPerMinute) / kMsPerSecond;
    // The fraction is shown at single precision.
    const float f = float(exact - double(h) * kMsPerHour - double(m) * kMsPerMinute - double(s) * kMsPerSecond);
    // The hour form is chosen on whole milliseconds, and %.2u pads each field to two digits. For
    // example, 3725000 ms gives "01h02m05s0.00ms".
    if (ms >= kMsPerHour)
        return QString::asprintf("%.2uh%.2um%.2us%.2fms", h, m, s, double(f));
    // Below an hour r equals ms, so ms 90500 with exact 90500.25 gives "01m30s500.25ms".
    if (r >= kMsPerMinute)
        return QString::asprintf("%.2um%.2us%.2fms", m, s, double(f));
    // Under a minute only the exact value is printed, so 3725.5 shows as "3725.50ms" rather than
    // as seconds.
    return QString::asprintf("%.2fms", exact);
}

QString RyNExpPanel::GainText(double gain)
{
    // The field width of 2 is always exceeded by a number with one decimal ("d.d" is three
    // characters), so the space padding never appears.
    return QString("%1").arg(gain, 2, 'f', 1, QChar(' '));
}

void RyNExpPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyNExpPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyNExpPanel::OnStateChangedAutoExp(int state)
{
    // The int is the checkbox's Qt::CheckState, passed on unchanged.
    emit stateAEChanged(state);
}

void RyNExpPanel::OnClickedExpDft(bool checked)
{
    emit clickedExpDft(checked);
}

void RyNExpPanel::OnValueChangedAETgt(int value)
{
    emit valueAETgtChanged(value);
}

void RyNExpPanel::OnValueChangedExpTime(int value)
{
    emit valueExpTimeChanged(value);
}

void RyNExpPanel::OnValueChangedExpGain(int value)
{
    emit valueExpGainChanged(value);
}
