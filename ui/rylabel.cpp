/*
 * Shows one camera-list line as plain text. For any type but CAMTYPE_NODEVICE it shows a pointing
 * hand, turns blue and underlined while hovered, and reports a left-button release as
 * onCamClicked() with its index.
 */
#include "rylabel.h"

#include "rycamlist.h"

#include <QMouseEvent>

RyLabel::RyLabel(const QString& text, int type, int index, QWidget* parent)
    : QLabel(parent)
    , type(type)
    , index(index)
{
    // Device names come from outside and must not be taken for markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    if (IsCamera())
        setCursor(Qt::PointingHandCursor);
}

bool RyLabel::IsCamera() const
{
    return type != CAMTYPE_NODEVICE;
}

void RyLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!IsCamera()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Qt delivers the release to the widget that got the press, so letting go outside the label
    // still counts; releases of other buttons are swallowed.
    if (event->button() == Qt::LeftButton)
        emit onCamClicked(index);
}

void RyLabel::enterEvent(QEvent* event)
{
    if (IsCamera())
        setStyleSheet("QLabel{color:blue;text-decoration: underline}");
    QLabel::enterEvent(event);
}

void RyLabel::leaveEvent(QEvent* event)
{
    if (IsCamera())
        setStyleSheet("QLabel{color:black}");
    QLabel::leaveEvent(event);
}
