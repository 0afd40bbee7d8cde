// The title button at the left end of a panel's title bar.
#pragma once

#include <QToolButton>

class RyToolButton : public QToolButton
{
    Q_OBJECT
public:
    RyToolButton(const QIcon& icon, const QString& text, QWidget* parent);

signals:
    void mouseEnter();
    void mouseLeave();
    void mouseRelease();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
