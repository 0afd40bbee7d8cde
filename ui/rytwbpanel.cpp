/*
 * Builds the white-balance panel for temperature and tint. InitGroupBox makes two RySliderRow
 * objects, a one-push button, a defaults button and a wrapped note, and lays them out in the group
 * box. Each slot only re-emits the panel's own signal. Press and release from both sliders share
 * one pair of signals. The main window sets positions through SetTempValue and SetTintValue and
 * sets the labels separately through SetTempLabel and SetTintLabel. The hidden-state id comes from
 * RyWBPanel.
 */
#include "rytwbpanel.h"

#include "rysliderrow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// Caps each slider's height in the grid.
constexpr int kSliderMaxHeight = 16;
constexpr int kTempMin = 2000;
constexpr int kTempMax = 15000;
constexpr int kTempStart = 6503;
constexpr int kTintMin = 200;
constexpr int kTintMax = 2500;
constexpr int kTintStart = 1000;
// Rows 1 and 3 hold the name and value labels, and Place puts each slider in the next row, 2 and
// 4.
constexpr int kTempRow = 1;
constexpr int kTintRow = 3;
}

RyTWBPanel::RyTWBPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyTWBPanel::InitNavBar()
{
    MakeNavBar(":/images/wb.png", "white", mainWindow);
}

void RyTWBPanel::InitGroupBox()
{
    onePushButton = new QPushButton(Text("white"));
    connect(onePushButton, &QPushButton::clicked, this, &RyTWBPanel::OnClickedWBOnePush);
    defaultsButton = new QPushButton(Text("ids_defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &RyTWBPanel::OnClickedWBDft);

    // The value label starts with the same number the slider is set to below.
    tempRow = new RySliderRow(Text("temperature"), QString::number(kTempStart), this);
    // The range is set before the value because QSlider clamps setValue to its current range. With
    // the default 0..99, 6503 would become 99.
    tempRow->Slider()->setRange(kTempMin, kTempMax);
    tempRow->Slider()->setValue(kTempStart);
    // Pressing or releasing either slider raises the same sliderPressed or sliderReleased signal.
    tempRow->Connect(this, &RyTWBPanel::OnValueChangedWBTemp, &RyTWBPanel::OnSliderPressed,
                     &RyTWBPanel::OnSliderReleased);
    tintRow = new RySliderRow(Text("tint"), QString::number(kTintStart), this);
    tintRow->Slider()->setRange(kTintMin, kTintMax);
    tintRow->Slider()->setValue(kTintStart);
    tintRow->Connect(this, &RyTWBPanel::OnValueChangedWBTint, &RyTWBPanel::OnSliderPressed,
                     &RyTWBPanel::OnSliderReleased);

    commentLabel = new QLabel(Text("comment_awb"));
    commentLabel->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    tempRow->Place(grid, kTempRow, kSliderMaxHeight);
    tintRow->Place(grid, kTintRow, kSliderMaxHeight);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(onePushButton);
    buttons->addWidget(defaultsButton);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addLayout(buttons);
    body->addWidget(commentLabel);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

void RyTWBPanel::EnableTemp(bool on)
{
    tempRow->Enable(on);
}

void RyTWBPanel::EnableTint(bool on)
{
    tintRow->Enable(on);
}

void RyTWBPanel::EnableBtns(bool on)
{
    defaultsButton->setEnabled(on);
    onePushButton->setEnabled(on);
}

void RyTWBPanel::SetTempValue(unsigned int value, unsigned int min, unsigned int max)
{
    // Passing 0 for both min and max keeps the current range and only moves the position. The
    // casts are bit for bit, so values above INT_MAX become negative.
    tempRow->SetValue(int(value), int(min), int(max));
}

void RyTWBPanel::SetTintValue(unsigned int value, unsigned int min, unsigned int max)
{
    tintRow->SetValue(int(value), int(min), int(max));
}

int RyTWBPanel::GetTempSliderPos()
{
    // Returns the slider position, which can differ from the label, because the label changes only
    // through SetTempLabel.
    return tempRow->SliderPos();
}

int RyTWBPanel::GetTintSliderPos()
{
    return tintRow->SliderPos();
}

void RyTWBPanel::SetTempLabel(int value)
{
    tempRow->SetLabel(value);
}

void RyTWBPanel::SetTintLabel(int value)
{
    tintRow->SetLabel(value);
}

void RyTWBPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyTWBPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyTWBPanel::OnClickedWBOnePush(bool checked)
{
    emit clickedWB(checked);
}

void RyTWBPanel::OnClickedWBDft(bool checked)
{
    emit clickedWBDft(checked);
}

// This also fires when SetTempValue moves the slider, since the row never blocks its signals.
void RyTWBPanel::OnValueChangedWBTemp(int value)
{
    emit valueWBTempChanged(value);
}

void RyTWBPanel::OnValueChangedWBTint(int value)
{
    emit valueWBTintChanged(value);
}
