#include "rywheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

bool TakesValueFromWheel(const QWidget* widget)
{
    // A scroll bar scrolls; it changes no value of the camera.
    if (qobject_cast<const QAbstractSlider*>(widget))
        return !qobject_cast<const QScrollBar*>(widget);
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

QAbstractScrollArea* EnclosingScrollArea(QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area;
    }
    return nullptr;
}

}  // namespace

RyWheelGuard::RyWheelGuard(QObject* owner)
    : QObject(owner)
{
}

void RyWheelGuard::Guard(QWidget* panel)
{
    auto* guard = new RyWheelGuard(panel);
    for (QWidget* control : panel->findChildren<QWidget*>()) {
        if (!TakesValueFromWheel(control))
            continue;
        // A click or the tab key chooses the control; the wheel does not.
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(guard);
    }
}

bool RyWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::Wheel || control->hasFocus())
        return false;
    event->ignore();
    // Handed on here, not left to the parents: a wheel event sent by the
    // program itself would go no further than the control.
    if (QAbstractScrollArea* area = EnclosingScrollArea(control))
        QCoreApplication::sendEvent(area->viewport(), event);
    return true;
}
