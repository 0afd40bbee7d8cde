/*
 * Builds the capture body: a snap and a record button above a grid holding the live and still
 * resolution lists, and relays every widget signal unchanged to the panel's own signals. Both
 * buttons start disabled; EnableUI switches buttons and lists in groups, and the main window fills
 * the lists through the Append calls. Still sizes are offered or greyed out through the flags kept
 * in each item's model data.
 */
#include "rycapturepanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kCapturePanelId = 0;
// The role under which the list's item model keeps each item's flags.
constexpr int kItemFlagsRole = Qt::UserRole - 1;
constexpr int kNoUserData = -1;

constexpr int kButtonHeight = 60;
constexpr int kButtonIconSide = 45;
constexpr int kButtonSpacing = 5;
constexpr int kGridSpacing = 10;
constexpr int kBoxColumns = 5;
constexpr int kBodyMargin = 5;

enum EnableGroup { kButtons = 0, kBoxes = 1, kPreviewBox = 2 };

const char* const kRecordStartImage = ":/images/record_start.png";
const char* const kRecordStopImage = ":/images/record_stop.png";
}

RyCapturePanel::RyCapturePanel(QMap<QString, QString> table, QWidget* mainWindow, bool)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyCapturePanel::InitNavBar()
{
    MakeNavBar(":/images/res.png", "ids_kestview_camerapane_resolution", mainWindow);
}

void RyCapturePanel::InitGroupBox()
{
    snapButton = MakeBigButton(":/images/capture.png", "snap");
    connect(snapButton, &QPushButton::clicked, this, &RyCapturePanel::OnClickedBtnCapture);
    recordButton = MakeBigButton(kRecordStartImage, "record");
    connect(recordButton, &QPushButton::clicked, this, &RyCapturePanel::OnClickedBtnRecord);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kButtonSpacing);
    buttonRow->addWidget(snapButton);
    buttonRow->addWidget(recordButton);

    previewBox = new QComboBox;
    // QOverload picks the int form of the overloaded currentIndexChanged signal; the plain member
    // pointer would be ambiguous.
    connect(previewBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RyCapturePanel::OnCurrentIndexChangedPreviewResolution);
    snapBox = new QComboBox;
    connect(snapBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RyCapturePanel::OnCurrentIndexChangedSnapResolution);

    auto* grid = new QGridLayout;
    grid->setSpacing(kGridSpacing);
    // Each label sits in column 0 and its list spans the five columns to its right.
    grid->addWidget(MakeBoxLabel("live"), 0, 0);
    grid->addWidget(previewBox, 0, 1, 1, kBoxColumns);
    grid->addWidget(MakeBoxLabel("snap2"), 1, 0);
    grid->addWidget(snapBox, 1, 1, 1, kBoxColumns);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    body->setSpacing(0);
    body->addLayout(buttonRow);
    body->addLayout(grid);
    groupBox = new QGroupBox;
    groupBox->setLayout(body);
}

QPushButton* RyCapturePanel::MakeBigButton(const QString& image, const QString& textId)
{
    // Disabled until a camera is open.
    auto* button = new QPushButton(QIcon(image), Text(textId), mainWindow);
    button->setEnabled(false);
    button->setFixedHeight(kButtonHeight);
    button->setIconSize(QSize(kButtonIconSide, kButtonIconSide));
    return button;
}

QLabel* RyCapturePanel::MakeBoxLabel(const QString& textId)
{
    auto* label = new QLabel(Text(textId));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void RyCapturePanel::HideStatusChanged()
{
    emit capturePanelHideStatusChanged(kCapturePanelId);
}

void RyCapturePanel::EnableUI(int what, bool on)
{
    switch (what) {
    case kButtons:
        snapButton->setEnabled(on);
        recordButton->setEnabled(on);
        break;
    case kBoxes:
        // An empty list offers nothing to choose.
        previewBox->setEnabled(on && previewBox->count() > 0);
        snapBox->setEnabled(on && snapBox->count() > 0);
        break;
    case kPreviewBox:
        previewBox->setEnabled(on);
        break;
    default:
        break;
    }
}

void RyCapturePanel::ClearComBox()
{
    // Clearing a list that has a current item emits currentIndexChanged with -1, so receivers of
    // both index signals see -1.
    previewBox->clear();
    snapBox->clear();
}

void RyCapturePanel::Append(QComboBox* box, const QString& text)
{
    // Appending to an empty list makes item 0 current and so emits currentIndexChanged(0) through
    // the relays.
    box->insertItem(box->count(), text, kNoUserData);
}

void RyCapturePanel::AppendPreviewRes(QString text)
{
    Append(previewBox, text);
}

void RyCapturePanel::AppendSnapRes(QString text)
{
    Append(snapBox, text);
}

void RyCapturePanel::SetSnapBoxItem(int index, QVariant value)
{
    // The value replaces the item's flags: 33 is Qt::ItemIsSelectable (1) plus Qt::ItemIsEnabled
    // (32), while 0 clears both.
    snapBox->setItemData(index, value, kItemFlagsRole);
}

QVariant RyCapturePanel::GetSnapBoxItem(int index)
{
    // The model answers an index outside the list with its root item's
    // flags, which would read as an offered size.
    if (index < 0 || index >= snapBox->count())
        return QVariant();
    return snapBox->itemData(index, kItemFlagsRole);
}

void RyCapturePanel::SetSnapBoxIndex(int index)
{
    // The index signal fires only when the index really changes; -1 leaves no item current.
    snapBox->setCurrentIndex(index);
}

void RyCapturePanel::SetPreviewBoxIndex(int index)
{
    previewBox->setCurrentIndex(index);
}

void RyCapturePanel::SetRecordState(bool idle)
{
    // Icon and text change together, so the button never pairs the start icon with the stop text.
    recordButton->setIcon(QIcon(idle ? kRecordStartImage : kRecordStopImage));
    recordButton->setText(Text(idle ? "record" : "ids_stop"));
}

void RyCapturePanel::OnCurrentIndexChangedPreviewResolution(int index)
{
    emit currentPreviewIndexChanged(index);
}

void RyCapturePanel::OnCurrentIndexChangedSnapResolution(int index)
{
    emit currentSnapIndexChanged(index);
}

void RyCapturePanel::OnClickedBtnCapture(bool checked)
{
    emit clickedBtnCapture(checked);
}

void RyCapturePanel::OnClickedBtnRecord(bool checked)
{
    emit clickedBtnRecord(checked);
}
