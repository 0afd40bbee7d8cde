// Keeps the mouse wheel off the value controls of a panel until the user has
// chosen one: a slider, drop-down list or spin box takes the wheel only while
// it has the focus; otherwise the wheel scrolls the column the panels stand in.
#pragma once

#include <QObject>

class QWidget;

class RyWheelGuard : public QObject
{
public:
    // Guards every value control inside panel; the guard belongs to panel.
    static void Guard(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RyWheelGuard(QObject* owner);
};
