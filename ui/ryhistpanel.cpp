/*
 * Builds the histogram control, a channel box and buttons for default and automatic levels, and
 * forwards what they report. Level drags become levelChanged(), a change of the box's current item
 * becomes currentIndexChanged(), and the clicks become clickedHisDft() and clickedHisAuto(). In
 * colour mode the item index equals the histogram channel. SetHistMode rebuilds the box for colour
 * or grey, and a collapse change reports panel id 9.
 */
#include "ryhistpanel.h"

#include "histogramcontrol.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {
constexpr int kHistPanelId = 9;
constexpr int kHistogramHeight = 120;
// Channel 3 matches the RGB item at index 3 of kColourItems; grey uses channel 4, past the colour
// items.
constexpr unsigned char kRgbChannel = 3;
constexpr unsigned char kGreyChannel = 4;
constexpr int kRgbItem = 3;

enum Mode { kColourMode = 0, kGreyMode = 1 };

// In channel order: the item index is the histogram channel.
const char* const kColourItems[] = {
    "ids_kestview_camerapane_red",
    "ids_kestview_camerapane_green",
    "ids_kestview_camerapane_blue",
    "ids_kestview_camerapane_rgb",
};
}

RyHistPanel::RyHistPanel(QMap<QString, QString> table, QWidget* parent)
    : RyPanel(nullptr)
    , mainWindow(parent)
{
    InitMap(table);
    InitPanel();
}

void RyHistPanel::InitNavBar()
{
    MakeNavBar(":/images/histogram.png", "ids_kestview_camerapane_histogram", mainWindow);
}

void RyHistPanel::InitGroupBox()
{
    histControl = new HistogramControl;
    histControl->setFixedHeight(kHistogramHeight);
    connect(histControl, &HistogramControl::LevelChanged, this, &RyHistPanel::OnLevelChanged);

    // The box starts on RGB before its signal is connected, so building
    // reports no choice.
    channelBox = new QComboBox;
    AddColourItems();
    channelBox->setCurrentIndex(kRgbItem);
    histControl->SetHistogramChannel(kRgbChannel);
    connect(channelBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RyHistPanel::OnCurrentIndexChangedHistogramChannel);

    dftButton = MakeButton("ids_defaults", &RyHistPanel::OnClickedHistogramDft);
    autoButton = MakeButton("ids_auto", &RyHistPanel::OnClickedHistogramAuto);

    auto* grid = new QGridLayout;
    // The histogram fills rows 0 to 6 across all eight columns; row 7 holds the box in columns 0
    // and 1 and the two buttons in three columns each.
    grid->addWidget(histControl, 0, 0, 7, 8);
    grid->addWidget(channelBox, 7, 0, 1, 2);
    grid->addWidget(dftButton, 7, 2, 1, 3);
    grid->addWidget(autoButton, 7, 5, 1, 3);
    groupBox = new QGroupBox;
    groupBox->setLayout(grid);
}

QPushButton* RyHistPanel::MakeButton(const QString& textId, void (RyHistPanel::*onClicked)(bool))
{
    auto* button = new QPushButton(Text(textId));
    connect(button, &QPushButton::clicked, this, onClicked);
    return button;
}

void RyHistPanel::AddColourItems()
{
    // Items are added in kColourItems order, which keeps each item's index equal to its channel.
    for (const char* id : kColourItems)
        channelBox->addItem(Text(id));
}

void RyHistPanel::HideStatusChanged()
{
    emit histPanelHideStatusChanged(kHistPanelId);
}

void RyHistPanel::SetHistogram(const float (*hist)[256])
{
    histControl->SetHistogram(hist);
}

void RyHistPanel::SetLevel(const ushort* low, const ushort* high)
{
    histControl->SetLevel(low, high);
}

void RyHistPanel::SetHistogramChannel(unsigned char channel)
{
    histControl->SetHistogramChannel(channel);
}

void RyHistPanel::EnableHist(bool on)
{
    histControl->setEnabled(on);
    channelBox->setEnabled(on);
    dftButton->setEnabled(on);
    autoButton->setEnabled(on);
}

void RyHistPanel::SetHistMode(int mode)
{
    // Trace for colour mode starting from a filled box: clear emits currentIndexChanged(-1), the
    // first added item becomes current and emits 0, and setCurrentIndex emits 3, so three choices
    // are reported. Grey mode reports -1 and 0.
    channelBox->clear();
    switch (mode) {
    case kColourMode:
        AddColourItems();
        channelBox->setCurrentIndex(kRgbItem);
        histControl->SetHistogramChannel(kRgbChannel);
        break;
    case kGreyMode:
        channelBox->addItem(Text("ids_kestview_camerapane_gray"));
        histControl->SetHistogramChannel(kGreyChannel);
        break;
    // An unknown mode leaves the box empty and the control on its previous channel.
    default:
        break;
    }
}

void RyHistPanel::OnClickedHistogramDft(bool checked)
{
    emit clickedHisDft(checked);
}

void RyHistPanel::OnClickedHistogramAuto(bool checked)
{
    emit clickedHisAuto(checked);
}

void RyHistPanel::OnCurrentIndexChangedHistogramChannel(int index)
{
    emit currentIndexChanged(index);
}

void RyHistPanel::OnLevelChanged(ushort* low, ushort* high)
{
    // The control's pointers are passed on as they are; nothing is copied here.
    emit levelChanged(low, high);
}
