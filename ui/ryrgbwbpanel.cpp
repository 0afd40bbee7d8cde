/*
 * Builds the RGB white-balance controls in one of two arrangements chosen at construction.
 * InitGroupBox creates every control: three gain sliders over -128..128, the one-push and defaults
 * buttons, and three exclusive mode radios. PlaceControls then puts a subset into the grid, either
 * all three sliders with no radios, or the global and manual radios above the red and blue
 * sliders. Controls left out stay owned by the panel but hidden, so every setter and getter still
 * has a widget to act on. Slots re-emit user actions as panel signals, and a mode click sends the
 * checked radio's id.
 */
#include "ryrgbwbpanel.h"

#include "rysliderrow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kSliderMaxHeight = 16;
constexpr int kGainMin = -128;
constexpr int kGainMax = 128;
// Initial slider positions, also shown as each row's first label text.
constexpr int kRedStart = -101;
constexpr int kGreenStart = -112;
constexpr int kBlueStart = -95;

// Button ids in modeGroup: SetWBMode selects by them and OnRadioClickedWB reports them.
constexpr int kGlobalMode = 0;
constexpr int kManualMode = 1;
constexpr int kRoiMode = 2;

// Grid rows of the full and of the reduced arrangement; row 0 stays empty.
constexpr int kRedRow = 1;
constexpr int kGreenRow = 3;
constexpr int kBlueRow = 5;
// In the reduced arrangement the radios take rows 1 and 2, so red moves to row 3 and blue to row
// 5.
constexpr int kReducedGlobalRow = 1;
constexpr int kReducedManualRow = 2;
constexpr int kReducedRedRow = 3;
constexpr int kReducedBlueRow = 5;
}

RyRGBWBPanel::RyRGBWBPanel(QMap<QString, QString> table, QWidget* mainWindow, bool reduced)
    : mainWindow(mainWindow)
    , reduced(reduced)
{
    InitMap(table);
    InitPanel();
}

void RyRGBWBPanel::InitNavBar()
{
    MakeNavBar(":/images/wb.png", "white", mainWindow);
}

void RyRGBWBPanel::InitGroupBox()
{
    onePushButton = new QPushButton(Text("white"));
    connect(onePushButton, &QPushButton::clicked, this, &RyRGBWBPanel::OnClickedWBOnePush);
    defaultsButton = new QPushButton(Text("ids_defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &RyRGBWBPanel::OnClickedWBDft);

    redRow = MakeGainRow("ids_kestview_camerapane_red", kRedStart, &RyRGBWBPanel::OnValueChangedWBR);
    greenRow = MakeGainRow("ids_kestview_camerapane_green", kGreenStart, &RyRGBWBPanel::OnValueChangedWBG);
    blueRow = MakeGainRow("ids_kestview_camerapane_blue", kBlueStart, &RyRGBWBPanel::OnValueChangedWBB);
    MakeModeRadios();

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    PlaceControls(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(onePushButton);
    buttons->addWidget(defaultsButton);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addLayout(buttons);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

RySliderRow* RyRGBWBPanel::MakeGainRow(const QString& nameId, int start,
                                       void (RyRGBWBPanel::*onValue)(int))
{
    // The label text is the start value, for example "-101" for red, so it matches the slider
    // until the first update.
    auto* row = new RySliderRow(Text(nameId), QString::number(start), this);
    row->Slider()->setRange(kGainMin, kGainMax);
    row->Slider()->setValue(start);
    row->Connect(this, onValue, &RyRGBWBPanel::OnSliderPressed, &RyRGBWBPanel::OnSliderReleased);
    return row;
}

void RyRGBWBPanel::MakeModeRadios()
{
    globalRadio = new QRadioButton(Text("gl"));
    manualRadio = new QRadioButton(Text("m"));
    roiRadio = new QRadioButton(Text("roi"));
    modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    modeGroup->addButton(globalRadio, kGlobalMode);
    modeGroup->addButton(manualRadio, kManualMode);
    modeGroup->addButton(roiRadio, kRoiMode);
    // Global is checked from the start and the group is exclusive, so one mode stays checked and
    // checkedId reports 0, 1 or 2.
    globalRadio->setChecked(true);
    for (QAbstractButton* radio : modeGroup->buttons())
        connect(radio, &QAbstractButton::clicked, this, &RyRGBWBPanel::OnRadioClickedWB);
}

void RyRGBWBPanel::PlaceControls(QGridLayout* grid)
{
    if (reduced) {
        grid->addWidget(globalRadio, kReducedGlobalRow, 0, Qt::AlignLeft);
        grid->addWidget(manualRadio, kReducedManualRow, 0, Qt::AlignLeft);
        redRow->Place(grid, kReducedRedRow, kSliderMaxHeight);
        blueRow->Place(grid, kReducedBlueRow, kSliderMaxHeight);
        // Green and ROI are left out of the reduced grid but are still created, so their setters
        // and getters act on hidden widgets.
        greenRow->KeepUnplaced(this);
        KeepUnplaced(roiRadio);
        return;
    }
    redRow->Place(grid, kRedRow, kSliderMaxHeight);
    greenRow->Place(grid, kGreenRow, kSliderMaxHeight);
    blueRow->Place(grid, kBlueRow, kSliderMaxHeight);
    // The full arrangement shows no mode radios, but they stay in modeGroup, so SetWBMode and
    // IsManual still track the mode.
    KeepUnplaced(globalRadio);
    KeepUnplaced(manualRadio);
    KeepUnplaced(roiRadio);
}

// A control the arrangement leaves out still belongs to the panel, so that
// it is released with it, but it is never shown.
void RyRGBWBPanel::KeepUnplaced(QWidget* widget)
{
    widget->setParent(this);
    // Hiding explicitly means showing the panel does not show the widget at the panel's corner
    // outside any layout.
    widget->hide();
}

void RyRGBWBPanel::EnableBtns(bool on)
{
    defaultsButton->setEnabled(on);
    onePushButton->setEnabled(on);
}

void RyRGBWBPanel::EnableBtnPush(bool on)
{
    onePushButton->setEnabled(on);
}

void RyRGBWBPanel::EnableBtnDft(bool on)
{
    defaultsButton->setEnabled(on);
}

void RyRGBWBPanel::EnableWBR(bool on)
{
    redRow->Enable(on);
}

void RyRGBWBPanel::EnableWBG(bool on)
{
    greenRow->Enable(on);
}

void RyRGBWBPanel::EnableWBB(bool on)
{
    blueRow->Enable(on);
}

void RyRGBWBPanel::EnableWBMode(bool on)
{
    // Covers all three radios, whether or not the arrangement shows them.
    for (QAbstractButton* radio : modeGroup->buttons())
        radio->setEnabled(on);
}

void RyRGBWBPanel::SetWBRValue(unsigned int value, unsigned int min, unsigned int max)
{
    redRow->SetValue(int(value), int(min), int(max));
}

void RyRGBWBPanel::SetWBGValue(unsigned int value, unsigned int min, unsigned int max)
{
    greenRow->SetValue(int(value), int(min), int(max));
}

void RyRGBWBPanel::SetWBBValue(unsigned int value, unsigned int min, unsigned int max)
{
    blueRow->SetValue(int(value), int(min), int(max));
}

bool RyRGBWBPanel::IsManual()
{
    // In the full arrangement the manual radio is hidden and cannot be clicked, so only SetWBMode
    // changes this result.
    return manualRadio->isChecked();
}

void RyRGBWBPanel::SetWBMode(int mode)
{
    // A mode with no button, such as 3 or -1, changes nothing.
    if (QAbstractButton* radio = modeGroup->button(mode))
        radio->setChecked(true);
}

int RyRGBWBPanel::GetWBRSliderPos()
{
    return redRow->SliderPos();
}

int RyRGBWBPanel::GetWBGSliderPos()
{
    return greenRow->SliderPos();
}

int RyRGBWBPanel::GetWBBSliderPos()
{
    return blueRow->SliderPos();
}

void RyRGBWBPanel::SetWBRLabel(int value)
{
    redRow->SetLabel(value);
}

void RyRGBWBPanel::SetWBGLabel(int value)
{
    greenRow->SetLabel(value);
}

void RyRGBWBPanel::SetWBBLabel(int value)
{
    blueRow->SetLabel(value);
}

void RyRGBWBPanel::OnSliderPressed()
{
    emit sliderPressed();
}

void RyRGBWBPanel::OnSliderReleased()
{
    emit sliderReleased();
}

void RyRGBWBPanel::OnClickedWBOnePush(bool checked)
{
    emit clickedWB(checked);
}

void RyRGBWBPanel::OnClickedWBDft(bool checked)
{
    emit clickedWBDft(checked);
}

void RyRGBWBPanel::OnValueChangedWBR(int value)
{
    emit valueWBRChanged(value);
}

void RyRGBWBPanel::OnValueChangedWBG(int value)
{
    emit valueWBGChanged(value);
}

void RyRGBWBPanel::OnValueChangedWBB(int value)
{
    emit valueWBBChanged(value);
}

void RyRGBWBPanel::OnRadioClickedWB()
{
    // The group has already applied the click, so checkedId is the newly chosen mode.
    emit WBMode(modeGroup->checkedId());
}
