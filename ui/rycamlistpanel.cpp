/*
 * Keeps the camera entries in camList and one clickable line per entry in a vertical layout, each
 * line followed by a separator. A line reports its position in camList, and OnCamClicked turns
 * that position back into the entry. Clearing takes every line out through Retire, which holds
 * deletion back while a click report is on the stack; DeleteRetired frees the held lines once the
 * outermost report returns.
 */
#include "rycamlistpanel.h"

#include "rylabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
constexpr int kCamListPanelId = 10;

QFrame* MakeSeparator()
{
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}
}

RyCamListPanel::RyCamListPanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    qRegisterMetaType<RYCamList>();
    InitMap(table);
    InitPanel();
}

void RyCamListPanel::InitNavBar()
{
    MakeNavBar(":/images/camera.png", "ids_kestview_camerapane_cameralist", mainWindow);
}

void RyCamListPanel::InitGroupBox()
{
    listLayout = new QVBoxLayout;
    QFrame* separator = MakeSeparator();
    groupBox = new QGroupBox;
    listLayout->addWidget(separator);
    groupBox->setLayout(listLayout);
}

void RyCamListPanel::HideStatusChanged()
{
    emit camListPanelHideStatusChanged(kCamListPanelId);
}

void RyCamListPanel::addCam(const QString& name, int type, int index)
{
    // The line gets the entry's position in camList, not the camera's own index, so cameras of two
    // kinds that share an index stay apart.
    camList.append(RYCamList{type, name, index});
    auto* label = new RyLabel(name, type, camList.size() - 1, nullptr);
    QFrame* separator = MakeSeparator();
    listLayout->addWidget(label);
    listLayout->addWidget(separator);
    connect(label, &RyLabel::onCamClicked, this, &RyCamListPanel::OnCamClicked);
}

void RyCamListPanel::clearCamList()
{
    EmptyLayout(listLayout);
    listLayout->addWidget(MakeSeparator());
    camList.clear();
}

QList<RYCamList> RyCamListPanel::getCurrentCamList() const
{
    return camList;
}

void RyCamListPanel::OnCamClicked(int index)
{
    // The counter allows a camClicked receiver to clear the list, or to trigger another report,
    // before this one returns.
    ++clickDepth;
    emit camClicked(camList.at(index));
    if (--clickDepth == 0)
        DeleteRetired();
}

void RyCamListPanel::EmptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            EmptyLayout(inner);
            delete inner;
            continue;
        }
        if (QWidget* widget = item->widget())
            Retire(widget);
        delete item;
    }
}

void RyCamListPanel::Retire(QWidget* widget)
{
    // The clicked line may be the one going away, with its release handler
    // still on the stack: never delete a line in place.
    widget->hide();
    // A retired line can no longer reach OnCamClicked, so a position from a cleared list is never
    // looked up in the new camList.
    disconnect(widget, nullptr, this, nullptr);
    if (clickDepth > 0)
        retired.append(widget);
    else
        widget->deleteLater();
}

void RyCamListPanel::DeleteRetired()
{
    // QPointer reads null for a line already deleted elsewhere, and that line is skipped.
    for (const QPointer<QWidget>& widget : qAsConst(retired)) {
        if (widget)
            widget->deleteLater();
    }
    retired.clear();
}
