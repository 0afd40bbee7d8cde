/*
 * Builds the camera sampling panel, whose body offers binning or skipping as two radio buttons.
 * InitGroupBox wires both buttons to one slot, which forwards each user click as clickedSubSample.
 * The main window sets the choice with SetSubSampleMode and reads it back with GetSubSampleMode,
 * using 0 for binning, 1 for skipping and -1 for neither. A change in the panel's hidden state is
 * reported as id 8.
 */
#include "rysamplepanel.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kSamplePanelId = 8;

enum SampleMode { kBinning = 0, kSkipping = 1, kNoneChosen = -1 };
}

RySamplePanel::RySamplePanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RySamplePanel::InitNavBar()
{
    MakeNavBar(":/images/sample.png", "ids_kestview_camerapane_sampling", mainWindow);
}

void RySamplePanel::InitGroupBox()
{
    binRadio = new QRadioButton(Text("bin"));
    skipRadio = new QRadioButton(Text("skip"));

    // No button group: sharing the body as parent makes them exclusive.
    auto* layout = new QVBoxLayout;
    for (QRadioButton* radio : {binRadio, skipRadio}) {
        connect(radio, &QRadioButton::clicked, this, &RySamplePanel::OnClickedSubsample);
        layout->addWidget(radio);
    }
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);
}

void RySamplePanel::HideStatusChanged()
{
    // Id 8 tells the main window which panel changed its hidden state.
    emit samplePanelHideStatusChanged(kSamplePanelId);
}

// For example, mode 1 with on true checks skip and unchecks bin.
void RySamplePanel::SetSubSampleMode(int mode, bool on)
{
    switch (mode) {
    case kBinning:
        binRadio->setChecked(on);
        skipRadio->setChecked(!on);
        break;
    case kSkipping:
        skipRadio->setChecked(on);
        binRadio->setChecked(!on);
        break;
    default:
        // A mode the camera lacks: nothing to choose from.
        EnableSubSample(false);
        break;
    }
}

int RySamplePanel::GetSubSampleMode() const
{
    if (binRadio->isChecked())
        return kBinning;
    if (skipRadio->isChecked())
        return kSkipping;
    // Neither button is checked before the first SetSubSampleMode or after an unknown mode.
    return kNoneChosen;
}

void RySamplePanel::EnableSubSample(bool on)
{
    groupBox->setEnabled(on);
    binRadio->setEnabled(on);
    skipRadio->setEnabled(on);
}

void RySamplePanel::OnClickedSubsample(bool checked)
{
    // clicked fires only on user clicks, never on setChecked, so SetSubSampleMode raises no
    // signal.
    emit clickedSubSample(checked);
}
