/*
 * Builds the dark-field panel's widgets and turns the user's actions into signals. A change of the
 * check box becomes enableDfc() with its checked state, a click of the capture button becomes
 * clickedDfcCapture(), and a collapse change reports panel id 3. The main window drives the rest
 * through the setters: it enables the check box, which starts disabled, and reads the frame count
 * from the spin box.
 */
#include "rydfcpanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Shared with the colour-adjustment panel.
constexpr int kDfcPanelId = 3;
// The frame counts the spin box offers; QSpinBox clamps any value set outside 1 to 99 into this
// range.
constexpr int kMinFrames = 1;
constexpr int kMaxFrames = 99;
constexpr int kDefaultFrames = 10;
}

RyDfcPanel::RyDfcPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyDfcPanel::InitNavBar()
{
    MakeNavBar(":/images/dfc.png", "ids_kestview_camerapane_dfc", mainWindow);
}

void RyDfcPanel::InitGroupBox()
{
    enableBox = new QCheckBox(Text("en"));
    // Stays disabled until SetCheckBoxEnabled(true).
    enableBox->setEnabled(false);
    connect(enableBox, &QCheckBox::stateChanged, this, &RyDfcPanel::OnStatusChanged);

    progressLabel = new QLabel;

    captureButton = new QPushButton(Text("ids_kestview_preferences_capture"));
    connect(captureButton, &QPushButton::clicked, this, &RyDfcPanel::OnClickedDfcCapture);

    auto* countCaption = new QLabel(Text("qu"));
    countSpin = new QSpinBox;
    countSpin->setRange(kMinFrames, kMaxFrames);
    countSpin->setValue(kDefaultFrames);

    auto* tip = new QLabel(Text("tip"));
    tip->setWordWrap(true);

    auto* countLayout = new QHBoxLayout;
    countLayout->addWidget(countCaption);
    countLayout->addWidget(countSpin);

    auto* grid = new QGridLayout;
    grid->addWidget(enableBox, 0, 0, 1, 7, Qt::AlignLeft);
    grid->addWidget(progressLabel, 0, 7, 1, 1, Qt::AlignRight);
    // The capture button spans columns 0 to 3 and the count row starts at column 5, so column 4 is
    // left as a gap between them.
    grid->addWidget(captureButton, 1, 0, 1, 4, Qt::AlignLeft);
    grid->addLayout(countLayout, 1, 5, 1, 4, Qt::AlignRight);

    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(tip);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

void RyDfcPanel::HideStatusChanged()
{
    emit dfcPanelHideStatusChanged(kDfcPanelId);
}

void RyDfcPanel::SetCheckBoxEnabled(bool on)
{
    enableBox->setEnabled(on);
}

void RyDfcPanel::SetCheckBoxChecked(bool on)
{
    // Setting the state the box already has changes nothing and emits nothing.
    enableBox->setChecked(on);
}

int RyDfcPanel::GetCurrentNums() const
{
    return countSpin->value();
}

void RyDfcPanel::SetProgressInfo(QString text)
{
    progressLabel->setText(text);
}

void RyDfcPanel::SetBtnText(QString text)
{
    captureButton->setText(text);
}

void RyDfcPanel::EnableDfc(bool on)
{
    captureButton->setEnabled(on);
    countSpin->setEnabled(on);
}

void RyDfcPanel::OnClickedDfcCapture(bool)
{
    emit clickedDfcCapture();
}

void RyDfcPanel::OnStatusChanged(int)
{
    // The state argument is dropped and isChecked is read instead, so the signal carries a bool.
    emit enableDfc(enableBox->isChecked());
}
