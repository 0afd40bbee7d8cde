// The title bar of a collapsible panel: the panel's icon and title at the
// left, the collapse button at the right. A release anywhere on it asks the
// panel to toggle.
#pragma once

#include <QToolBar>

class QPushButton;

class RyNavBar : public QToolBar
{
    Q_OBJECT
public:
    RyNavBar(QIcon icon, QString title, QWidget* parent);

    // Its icon shows whether the panel is collapsed; the panel sets it.
    QPushButton* collapseButton = nullptr;

signals:
    void switchHideStatus();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onMouseEnter();
    void onMouseLeave();
    void onMouseRelease();

private:
    void InitBar(const QIcon& icon, const QString& title);
};
