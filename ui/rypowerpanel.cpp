/*
 * Builds the power-frequency panel's three radio buttons inside the group box and reports clicks
 * to the main window. RadioAt maps index 0 to 60 Hz, 1 to 50 Hz and 2 to direct current, and both
 * SetChecked and GetCheckedIndex go through it. A click emits only the radio's checked flag, so
 * the receiver calls GetCheckedIndex to learn which one. Collapsing the panel reports the fixed id
 * 7.
 */
#include "rypowerpanel.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kPowerPanelId = 7;

enum PowerIndex { k60Hz = 0, k50Hz = 1, kDirectCurrent = 2, kNoneChosen = -1 };
}

RyPowerPanel::RyPowerPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyPowerPanel::InitNavBar()
{
    MakeNavBar(":/images/light.png", "ids_kestview_camerapane_power", mainWindow);
}

void RyPowerPanel::InitGroupBox()
{
    ac50Radio = new QRadioButton(Text("ac50"));
    ac60Radio = new QRadioButton(Text("ac60"));
    dcRadio = new QRadioButton(Text("dc"));

    // No button group: sharing the body as parent makes them exclusive.
    auto* layout = new QVBoxLayout;
    // All three share one slot, so the emitted signal does not tell which radio was clicked.
    for (QRadioButton* radio : {ac50Radio, ac60Radio, dcRadio}) {
        connect(radio, &QRadioButton::clicked, this, &RyPowerPanel::OnClickedLightFrequency);
        layout->addWidget(radio);
    }
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);
}

void RyPowerPanel::HideStatusChanged()
{
    emit powerPanelHideStatusChanged(kPowerPanelId);
}

QRadioButton* RyPowerPanel::RadioAt(int index) const
{
    switch (index) {
    case k60Hz:
        return ac60Radio;
    case k50Hz:
        return ac50Radio;
    case kDirectCurrent:
        return dcRadio;
    default:
        return nullptr;
    }
}

void RyPowerPanel::SetChecked(int index, bool on)
{
    if (QRadioButton* radio = RadioAt(index))
        radio->setChecked(on);
}

int RyPowerPanel::GetCheckedIndex() const
{
    // RadioAt returns a radio for each of these three indices, so isChecked is never called on
    // null here.
    for (int index : {k50Hz, k60Hz, kDirectCurrent}) {
        if (RadioAt(index)->isChecked())
            return index;
    }
    return kNoneChosen;
}

void RyPowerPanel::EnableRadios(bool on)
{
    for (QRadioButton* radio : {ac50Radio, ac60Radio, dcRadio})
        radio->setEnabled(on);
}

void RyPowerPanel::OnClickedLightFrequency(bool checked)
{
    emit clickedLightFrequency(checked);
}
