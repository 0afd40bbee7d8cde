/*
 * Reaches the QGraphicsView inside a VideoView to find its frame item, to map frame coordinates to
 * viewport pixels and to send a left-button drag to the viewport. Each function gives null, an
 * empty point or does nothing when the view or its graphics view is absent.
 */
#include "viewmouse.h"

#include "videoitem.h"
#include "videoview.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest>

namespace {

QGraphicsView* GraphicsViewOf(VideoView* view)
{
    // findChild searches every descendant, so the graphics view need not be a direct child.
    return view ? view->findChild<QGraphicsView*>() : nullptr;
}

}  // namespace

VideoItem* FrameItemOf(VideoView* view)
{
    QGraphicsView* graphics = GraphicsViewOf(view);
    if (!graphics || !graphics->scene())
        return nullptr;
    // items() lists in descending stacking order, so the topmost VideoItem is returned when there
    // are several.
    for (QGraphicsItem* item : graphics->scene()->items()) {
        if (auto* videoItem = dynamic_cast<VideoItem*>(item))
            return videoItem;
    }
    return nullptr;
}

QPoint ViewportPointOf(VideoView* view, const QPointF& framePoint)
{
    QGraphicsView* graphics = GraphicsViewOf(view);
    // The frame point is mapped as a scene coordinate through the view's current transform, so the
    // result follows zoom and scrolling.
    return graphics ? graphics->mapFromScene(framePoint) : QPoint();
}

void DragOnView(VideoView* view, const QPoint& from, const QPoint& to)
{
    QGraphicsView* graphics = GraphicsViewOf(view);
    if (!graphics)
        return;
    QWidget* viewport = graphics->viewport();
    // The press, move and release all go to the viewport, where QGraphicsView receives its mouse
    // input.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // QTest's move carries no buttons on widgets; a drag needs the held one.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}
