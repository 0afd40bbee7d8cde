#include "rybitdepthpanel.h"

#include "boundedformat.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kBitdepthPanelId = 8;
constexpr int kEightBits = 8;
// The label of the high choice before a camera tells its depth.
constexpr int kDefaultHighBits = 16;
// A label fits a 64-byte text buffer with its terminating zero.
constexpr int kLabelMaxBytes = 63;

enum Mode { kNoMode = -1, kEightBitMode = 0, kHighBitMode = 1 };

bool IsHighDepth(int bits)
{
    return bits == 10 || bits == 12 || bits == 14 || bits == 16;
}
}

RyBitdepthPanel::RyBitdepthPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyBitdepthPanel::InitNavBar()
{
    MakeNavBar(":/images/bitdepth.png", "ids_kestview_camerapane_bitdepth", mainWindow);
}

void RyBitdepthPanel::InitGroupBox()
{
    eightBitButton = MakeButton(kEightBits);
    highBitButton = MakeButton(kDefaultHighBits);

    // Children of one group box exclude one another.
    auto* column = new QVBoxLayout;
    column->addWidget(eightBitButton);
    column->addWidget(highBitButton);
    groupBox = new QGroupBox;
    groupBox->setLayout(column);
}

QRadioButton* RyBitdepthPanel::MakeButton(int bits)
{
    auto* button = new QRadioButton(BitsLabel(bits));
    connect(button, &QRadioButton::clicked, this, &RyBitdepthPanel::OnClickedBitdepth);
    return button;
}

QString RyBitdepthPanel::BitsLabel(int bits) const
{
    // The pattern is a language text: only its integer placeholder is filled.
    return BoundedFormat::Fill(Text("ids_bits"), {"%d", "%i", "%u"}, {QString::number(bits)},
                               kLabelMaxBytes);
}

void RyBitdepthPanel::HideStatusChanged()
{
    emit bitdepthPanelHideStatusChanged(kBitdepthPanelId);
}

int RyBitdepthPanel::GetBitdepthMode()
{
    if (eightBitButton->isChecked())
        return kEightBitMode;
    if (highBitButton->isChecked())
        return kHighBitMode;
    return kNoMode;
}

void RyBitdepthPanel::EnableBitdepth(bool on)
{
    groupBox->setEnabled(on);
    eightBitButton->setEnabled(on);
    highBitButton->setEnabled(on);
}

void RyBitdepthPanel::SetBitdepthMode(int maxBits, int mode, bool on)
{
    if (maxBits == kEightBits) {
        eightBitButton->setEnabled(true);
        highBitButton->setEnabled(false);
        highBitButton->setText(BitsLabel(kDefaultHighBits));
    } else if (IsHighDepth(maxBits)) {
        eightBitButton->setEnabled(true);
        highBitButton->setEnabled(true);
        highBitButton->setText(BitsLabel(maxBits));
    }

    // The button asked for is set first; an exclusive button refuses to be
    // unchecked directly, so checking the other one is what clears it.
    switch (mode) {
    case kHighBitMode:
        highBitButton->setChecked(on);
        eightBitButton->setChecked(!on);
        break;
    case kEightBitMode:
        eightBitButton->setChecked(on);
        highBitButton->setChecked(!on);
        break;
    default:
        EnableBitdepth(false);
        break;
    }
}

void RyBitdepthPanel::ClearBitdepthMode()
{
    // An exclusive button refuses to be unchecked directly.
    for (QRadioButton* button : {eightBitButton, highBitButton}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void RyBitdepthPanel::OnClickedBitdepth(bool checked)
{
    emit clickedBitdepth(checked);
}
