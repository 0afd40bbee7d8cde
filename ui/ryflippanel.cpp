/*
 * Holds two mirroring check boxes and reports only the user's clicks, as clickedHFlip() and
 * clickedVFlip(). The main window sets and reads the boxes through the setters and queries, and a
 * collapse change reports panel id 6.
 */
#include "ryflippanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
constexpr int kFlipPanelId = 6;
}

RyFlipPanel::RyFlipPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    // InitPanel runs in this derived constructor, so any virtual calls it makes reach this class's
    // overrides.
    InitMap(table);
    InitPanel();
}

void RyFlipPanel::InitNavBar()
{
    MakeNavBar(":/images/flip.png", "ids_kestview_camerapane_flip", mainWindow);
}

void RyFlipPanel::InitGroupBox()
{
    hFlipBox = new QCheckBox(Text("horiz"));
    // QCheckBox::clicked fires on user clicks but not on setChecked, so a state the main window
    // sets is never echoed back as a click.
    connect(hFlipBox, &QCheckBox::clicked, this, &RyFlipPanel::OnClickedHFlip);
    vFlipBox = new QCheckBox(Text("vert"));
    connect(vFlipBox, &QCheckBox::clicked, this, &RyFlipPanel::OnClickedVFlip);

    auto* layout = new QVBoxLayout;
    layout->addWidget(hFlipBox);
    layout->addWidget(vFlipBox);
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);
}

void RyFlipPanel::HideStatusChanged()
{
    emit flipPanelHideStatusChanged(kFlipPanelId);
}

void RyFlipPanel::SetHFlipChecked(bool on)
{
    hFlipBox->setChecked(on);
}

void RyFlipPanel::SetVFlipChecked(bool on)
{
    vFlipBox->setChecked(on);
}

bool RyFlipPanel::IsHFlipChecked() const
{
    return hFlipBox->isChecked();
}

bool RyFlipPanel::IsVFlipChecked() const
{
    return vFlipBox->isChecked();
}

void RyFlipPanel::EnabledHFlip(bool on)
{
    hFlipBox->setEnabled(on);
}

void RyFlipPanel::EnabledVFlip(bool on)
{
    vFlipBox->setEnabled(on);
}

void RyFlipPanel::OnClickedHFlip(bool checked)
{
    // checked is the box's state after the click.
    emit clickedHFlip(checked);
}

void RyFlipPanel::OnClickedVFlip(bool checked)
{
    emit clickedVFlip(checked);
}
