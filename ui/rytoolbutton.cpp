#include "rytoolbutton.h"

#include <QEvent>

RyToolButton::RyToolButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QToolButton(parent)
{
    // Disabled so that it never reacts to a click itself, yet drawn in black
    // so that it looks enabled.
    QPalette pal = palette();
    const QBrush black(QColor(0, 0, 0, 255), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::ButtonText, black);
    setPalette(pal);
    setStyleSheet("QToolButton{border:0px;}");
    setIcon(icon);
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setEnabled(false);
    setMouseTracking(true);
    installEventFilter(this);
}

bool RyToolButton::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled button swallows the release, so the bar hears of it only
    // through this signal: one click on the title, one toggle.
    if (watched == this && event->type() == QEvent::MouseButtonRelease)
        emit mouseRelease();
    return QToolButton::eventFilter(watched, event);
}

void RyToolButton::enterEvent(QEvent* event)
{
    emit mouseEnter();
    QToolButton::enterEvent(event);
}

void RyToolButton::leaveEvent(QEvent* event)
{
    emit mouseLeave();
    QToolButton::leaveEvent(event);
}
