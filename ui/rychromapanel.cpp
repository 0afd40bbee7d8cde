/*
 * Builds three radio buttons in one exclusive QButtonGroup under ids 0, 1 and 2, and relays any
 * click as the group's checked id. The negative radio is created, grouped and connected whether or
 * not negShown lays it out, so SetColorMode and EnableChroma can always reach it.
 */
#include "rychromapanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kChromaPanelId = 5;

enum ColorMode { kColour = 0, kGrey = 1, kNegative = 2 };
}

RyChromaPanel::RyChromaPanel(QMap<QString, QString> table, QWidget* mainWindow, bool negShown)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
    , negShown(negShown)
{
    InitMap(table);
    InitPanel();
}

void RyChromaPanel::InitNavBar()
{
    MakeNavBar(":/images/mode.png", "ids_kestview_camerapane_color", mainWindow);
}

void RyChromaPanel::InitGroupBox()
{
    colorRadio = new QRadioButton(Text("color"));
    grayRadio = new QRadioButton(Text("gray"));
    negRadio = new QRadioButton(Text("neg"));

    // The group, owned by the panel, keeps the radios exclusive and gives each one the id that the
    // click signal carries.
    modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    modeGroup->addButton(colorRadio, kColour);
    modeGroup->addButton(grayRadio, kGrey);
    modeGroup->addButton(negRadio, kNegative);
    // setChecked emits no clicked signal, so this starting choice is reported to nobody.
    colorRadio->setChecked(true);

    auto* layout = new QVBoxLayout;
    for (QRadioButton* radio : {colorRadio, grayRadio, negRadio}) {
        connect(radio, &QRadioButton::clicked, this, &RyChromaPanel::OnClickedColorMode);
        if (radio != negRadio || negShown)
            layout->addWidget(radio);
    }
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);

    if (!negShown) {
        // Kept in the group and owned by the body, but never shown.
        negRadio->setParent(groupBox);
        negRadio->hide();
    }
}

void RyChromaPanel::HideStatusChanged()
{
    emit chromaPanelHideStatusChanged(kChromaPanelId);
}

bool RyChromaPanel::IsPolyMode() const
{
    // Only colour gives true; grey and negative both give false.
    return colorRadio->isChecked();
}

void RyChromaPanel::SetColorModeChecked(bool colour)
{
    (colour ? colorRadio : grayRadio)->setChecked(true);
}

void RyChromaPanel::SetColorMode(int mode)
{
    // Selecting one radio of the exclusive group clears the other two.
    switch (mode) {
    case kNegative:
        negRadio->setChecked(true);
        break;
    case kGrey:
        grayRadio->setChecked(true);
        break;
    // Any mode other than 1 and 2, negative numbers included, falls back to colour.
    default:
        colorRadio->setChecked(true);
        break;
    }
}

void RyChromaPanel::EnableChroma(bool on)
{
    for (QRadioButton* radio : {colorRadio, grayRadio, negRadio})
        radio->setEnabled(on);
}

void RyChromaPanel::OnClickedColorMode()
{
    // The clicked radio is already checked when this runs, so the id names the mode just chosen.
    emit clickedColorMode(modeGroup->checkedId());
}
