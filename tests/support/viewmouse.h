// Real mouse events on the picture of a view tab, as a user gives them.
#pragma once

#include <QPoint>
#include <QPointF>

class VideoItem;
class VideoView;

// The frame item that shows the view's picture and its rectangles.
VideoItem* FrameItemOf(VideoView* view);
// Where a frame pixel lies on the view's viewport at its current zoom.
QPoint ViewportPointOf(VideoView* view, const QPointF& framePoint);
// Left press at from, a move to to with the button held, release at to;
// both points on the viewport.
void DragOnView(VideoView* view, const QPoint& from, const QPoint& to);
