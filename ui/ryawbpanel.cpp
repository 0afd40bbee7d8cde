/*
 * Builds the white-balance body from an automatic check box, a colour-temperature slider row and a
 * defaults button, and relays each widget's signal unchanged through a private slot to the panel's
 * own signal. The overridden setters and getters act on those widgets directly or through the
 * slider row, so the main window drives the panel without touching its widgets.
 */
#include "ryawbpanel.h"

#include "rysliderrow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kSliderMaxHeight = 16;
constexpr int kBoxColumns = 8;
constexpr int kTempMin = 2000;
constexpr int kTempMax = 15000;
constexpr int kTempStart = 6503;
constexpr int kTempRow = 1;
}

RyAWBPanel::RyAWBPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyAWBPanel::InitNavBar()
{
    MakeNavBar(":/images/wb.png", "white", mainWindow);
}

void RyAWBPanel::InitGroupBox()
{
    defaultsButton = new QPushButton(Text("ids_defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &RyAWBPanel::OnClickedWBDft);
    // Stays off until the main window knows the camera can balance itself.
    autoBox = new QCheckBox(Text("auto"));
    connect(autoBox, &QCheckBox::stateChanged, this, &RyAWBPanel::OnStateChangedAutoWB);
    autoBox->setEnabled(false);

    // The label starts with the slider's starting number, so both show 6503 before a camera
    // reports its own value.
    tempRow = new RySliderRow(Text("temperature"), QString::number(kTempStart), this);
    // Range comes first: a slider's default range is 0 to 99, so setting 6503 before widening it
    // would clamp the value to 99.
    tempRow->Slider()->setRange(kTempMin, kTempMax);
    tempRow->Slider()->setValue(kTempStart);
    tempRow->Connect(this, &RyAWBPanel::OnValueChangedWBTemp, &RyAWBPanel::OnSliderPressed,
                     &RyAWBPanel::OnSliderReleased);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    // The check box spans all eight columns of row 0, above the temperature row placed in row 1.
    grid->addWidget(autoBox, 0, 0, 1, kBoxColumns, Qt::AlignLeft);
    tempRow->Place(grid, kTempRow, kSliderMaxHeight);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaultsButton);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addLayout(buttons);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

void RyAWBPanel::EnableTemp(bool on)
{
    tempRow->Enable(on);
}

void RyAWBPanel::EnableAWB(bool on)
{
    autoBox->setEnabled(on);
}

void RyAWBPanel::EnableBtns(bool on)
{
    defaultsButton->setEnabled(on);
}

void RyAWBPanel::SetAutoWB(bool on)
{
    autoBox->setChecked(on);
}

void RyAWBPanel::SetTempValue(unsigned int value, unsigned int min, unsigned int max)
{
    // Camera values arrive unsigned and are converted to int for the slider row; a temperature of
    // 6503 passes through unchanged.
    tempRow->SetValue(int(value), int(min), int(max));
}

bool RyAWBPanel::IsAutoWB()
{
    return autoBox->isChecked();
}

int RyAWBPanel::GetTempSliderPos()
{
    return tempRow->SliderPos();
}

void RyAWBPanel::SetTempLabel(int value)
{
    tempRow->SetLabel(value);
}

void RyAWBPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyAWBPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyAWBPanel::OnClickedWBDft(bool checked)
{
    emit clickedWBDft(checked);
}

void RyAWBPanel::OnStateChangedAutoWB(int state)
{
    emit stateAutoWBChanged(state);
}

void RyAWBPanel::OnValueChangedWBTemp(int value)
{
    emit valueWBTempChanged(value);
}
