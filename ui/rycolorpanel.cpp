/*
 * Builds five slider rows, hue, saturation, brightness, contrast and gamma, from one table and
 * adds a defaults button below them, then relays every slider and button signal unchanged to the
 * panel's own signals. Each table entry names the member field that receives its row, so the
 * setters, label updates, position reads and enables all reach the rows through those fields. With
 * reducedLayout, hue and brightness are still built, stored and connected but kept out of the
 * grid, so calls on them still work on rows that are never shown.
 */
#include "rycolorpanel.h"

#include "rysliderrow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kColorPanelId = 3;
constexpr int kSliderMaxHeight = 16;
// Row 0 of the grid stays empty.
constexpr int kFirstGridRow = 1;

// The main window hands negative bounds over as their bit pattern.
int AsInt(unsigned int value)
{
    // A bound of -180 handed over as 4294967116 converts back to -180 under two's-complement
    // wrapping.
    return static_cast<int>(value);
}
}

RyColorPanel::RyColorPanel(QMap<QString, QString> table, QWidget* mainWindow, bool reducedLayout)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
    , reducedLayout(reducedLayout)
{
    InitMap(table);
    InitPanel();
}

void RyColorPanel::InitNavBar()
{
    MakeNavBar(":/images/color.png", "ids_kestview_camerapane_coloradjust", mainWindow);
}

void RyColorPanel::InitGroupBox()
{
    dftButton = new QPushButton(Text("ids_defaults"));
    connect(dftButton, &QPushButton::clicked, this, &RyColorPanel::OnClickedColorDft);

    struct RowSpec
    {
        // A pointer to member: the loop stores each new row into this field of the panel.
        RySliderRow* RyColorPanel::*row;
        const char* textId;
        int min;
        int max;
        int initial;
        // Each row has its own value slot; press and release go to the two shared slots.
        void (RyColorPanel::*onValue)(int);
        bool inReducedLayout;
    };
    // Each starting value lies inside its row's range, for example saturation 128 in 0..255 and
    // gamma 100 in 20..180.
    const RowSpec rows[] = {
        {&RyColorPanel::hueRow, "hue", -180, 180, 0, &RyColorPanel::OnValueChangedHue, false},
        {&RyColorPanel::satRow, "saturation", 0, 255, 128, &RyColorPanel::OnValueChangedSat, true},
        {&RyColorPanel::briRow, "brightness", -64, 64, 0, &RyColorPanel::OnValueChangedBri, false},
        {&RyColorPanel::conRow, "constrast", -100, 100, 0, &RyColorPanel::OnValueChangedContrast, true},
        {&RyColorPanel::gamRow, "gamma", 20, 180, 100, &RyColorPanel::OnValueChangedGamma, true},
    };

    auto* grid = new QGridLayout;
    // Placed rows step by two: the full layout uses grid rows 1, 3, 5, 7 and 9, while the reduced
    // layout puts saturation, contrast and gamma at 1, 3 and 5.
    int gridRow = kFirstGridRow;
    for (const RowSpec& spec : rows) {
        auto* row = new RySliderRow(Text(spec.textId), QString::number(spec.initial), this);
        // Set before connecting, so building emits nothing.
        row->SetValue(spec.initial, spec.min, spec.max);
        row->Connect(this, spec.onValue, &RyColorPanel::OnSliderPressed, &RyColorPanel::OnSliderReleased);
        // The field is set before the layout choice, so every field holds a row, placed or not.
        this->*spec.row = row;
        if (reducedLayout && !spec.inReducedLayout) {
            // An unplaced row gets the same height cap that placed rows receive through Place.
            row->Slider()->setMaximumHeight(kSliderMaxHeight);
            row->KeepUnplaced(this);
            continue;
        }
        row->Place(grid, gridRow, kSliderMaxHeight);
        gridRow += 2;
    }

    auto* layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addWidget(dftButton);
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);
}

void RyColorPanel::HideStatusChanged()
{
    emit colorPanelHideStatusChanged(kColorPanelId);
}

void RyColorPanel::SetHueValue(unsigned int value, unsigned int min, unsigned int max)
{
    hueRow->SetValue(AsInt(value), AsInt(min), AsInt(max));
}

void RyColorPanel::SetSatValue(unsigned int value, unsigned int min, unsigned int max)
{
    satRow->SetValue(AsInt(value), AsInt(min), AsInt(max));
}

void RyColorPanel::SetBriValue(unsigned int value, unsigned int min, unsigned int max)
{
    briRow->SetValue(AsInt(value), AsInt(min), AsInt(max));
}

void RyColorPanel::SetContValue(unsigned int value, unsigned int min, unsigned int max)
{
    conRow->SetValue(AsInt(value), AsInt(min), AsInt(max));
}

void RyColorPanel::SetGammaValue(unsigned int value, unsigned int min, unsigned int max)
{
    gamRow->SetValue(AsInt(value), AsInt(min), AsInt(max));
}

void RyColorPanel::SetHueLabel(int value)
{
    hueRow->SetLabel(value);
}

void RyColorPanel::SetSatLabel(int value)
{
    satRow->SetLabel(value);
}

void RyColorPanel::SetBriLabel(int value)
{
    briRow->SetLabel(value);
}

void RyColorPanel::SetContLabel(int value)
{
    conRow->SetLabel(value);
}

void RyColorPanel::SetGammaLabel(int value)
{
    gamRow->SetLabel(value);
}

int RyColorPanel::GetHueSliderPos() const
{
    return hueRow->SliderPos();
}

int RyColorPanel::GetSatSliderPos() const
{
    return satRow->SliderPos();
}

int RyColorPanel::GetBriSliderPos() const
{
    return briRow->SliderPos();
}

int RyColorPanel::GetContSliderPos() const
{
    return conRow->SliderPos();
}

int RyColorPanel::GetGammaSliderPos() const
{
    return gamRow->SliderPos();
}

void RyColorPanel::EnableHue(bool on)
{
    hueRow->Enable(on);
}

void RyColorPanel::EnableSat(bool on)
{
    satRow->Enable(on);
}

void RyColorPanel::EnableBri(bool on)
{
    briRow->Enable(on);
}

void RyColorPanel::EnableCont(bool on)
{
    conRow->Enable(on);
}

void RyColorPanel::EnableGamma(bool on)
{
    gamRow->Enable(on);
}

void RyColorPanel::EnableDefBtn(bool on)
{
    dftButton->setEnabled(on);
}

// All five rows share this slot and the release slot, so these signals do not say which slider was
// pressed.
void RyColorPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyColorPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyColorPanel::OnClickedColorDft(bool checked)
{
    emit clickedColorDft(checked);
}

void RyColorPanel::OnValueChangedHue(int value)
{
    emit valueHueChanged(value);
}

void RyColorPanel::OnValueChangedSat(int value)
{
    emit valueSatChanged(value);
}

void RyColorPanel::OnValueChangedBri(int value)
{
    emit valueBriChanged(value);
}

void RyColorPanel::OnValueChangedContrast(int value)
{
    emit valueConChanged(value);
}

void RyColorPanel::OnValueChangedGamma(int value)
{
    emit valueGamChanged(value);
}
