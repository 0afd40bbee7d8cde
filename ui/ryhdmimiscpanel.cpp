/*
 * Builds two slider rows, sharpness and denoise, above a defaults button, and forwards each row's
 * value changes and the button's click as signals. The setters pass straight to the rows, which
 * hold the range rule and the label text. There is no HideStatusChanged override.
 */
#include "ryhdmimiscpanel.h"

#include "rysliderrow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The grid rows handed to Place for the two slider rows.
constexpr int kSharpRow = 1;
constexpr int kDenoiseRow = 3;
// These sliders keep their natural height.
constexpr int kFreeHeight = 0;
// The label text both rows show until the main window writes a value.
const char* const kInitialValue = "0";
}

RyHDMIMiscPanel::RyHDMIMiscPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyHDMIMiscPanel::InitNavBar()
{
    MakeNavBar(":/images/misc.png", "ids_kestview_preferences_misc", mainWindow);
}

void RyHDMIMiscPanel::InitGroupBox()
{
    dftButton = new QPushButton(Text("ids_defaults"));
    sharpRow = new RySliderRow(Text("sharpness"), kInitialValue, this);
    denoiseRow = new RySliderRow(Text("de"), kInitialValue, this);

    auto* grid = new QGridLayout;
    sharpRow->Place(grid, kSharpRow, kFreeHeight);
    denoiseRow->Place(grid, kDenoiseRow, kFreeHeight);

    auto* column = new QVBoxLayout;
    column->addLayout(grid);
    column->addWidget(dftButton);
    groupBox = new QGroupBox;
    groupBox->setLayout(column);

    // Only value slots are connected here; unlike the exposure rows, these rows get no press and
    // release slots.
    sharpRow->Connect(this, &RyHDMIMiscPanel::OnValueSharpnessChanged);
    denoiseRow->Connect(this, &RyHDMIMiscPanel::OnValueDenoiseChanged);
    connect(dftButton, &QPushButton::clicked, this, &RyHDMIMiscPanel::OnDefaultBtn);
}

void RyHDMIMiscPanel::SetSharpnessValue(int value, int min, int max)
{
    sharpRow->SetValue(value, min, max);
}

void RyHDMIMiscPanel::SetDenoiseValue(int value, int min, int max)
{
    denoiseRow->SetValue(value, min, max);
}

void RyHDMIMiscPanel::SetSharpnessLabel(int value)
{
    sharpRow->SetLabel(value);
}

void RyHDMIMiscPanel::SetDenoiseLabel(int value)
{
    denoiseRow->SetLabel(value);
}

void RyHDMIMiscPanel::EnableSharpness(bool on)
{
    sharpRow->Enable(on);
}

void RyHDMIMiscPanel::EnableDenoise(bool on)
{
    denoiseRow->Enable(on);
}

// Read from the row, so a position set through SetSharpnessValue comes back as well.
int RyHDMIMiscPanel::GetSharpnessSliderPos()
{
    return sharpRow->SliderPos();
}

int RyHDMIMiscPanel::GetDenoiseSliderPos()
{
    return denoiseRow->SliderPos();
}

void RyHDMIMiscPanel::OnValueSharpnessChanged(int value)
{
    emit valueSharpnessChanged(value);
}

void RyHDMIMiscPanel::OnValueDenoiseChanged(int value)
{
    emit valueDenoiseChanged(value);
}

void RyHDMIMiscPanel::OnDefaultBtn()
{
    // The click's checked flag is dropped, so the signal carries nothing.
    emit hdmiMiscDefault();
}
