#include "maintabwidget.h"

#include "videoview.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>

MainTabWidget::MainTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::tabCloseRequested, this, &MainTabWidget::closeWidget);
}

QSize MainTabWidget::GetPageSize() const
{
    // All pages share the stack that holds them. The tab widget sizes the
    // stack as soon as a tab is added, while a page just added gets its own
    // geometry only when the stack lays it out later.
    const QWidget* page = widget(0);
    return page ? page->parentWidget()->contentsRect().size() : QSize();
}

void MainTabWidget::closeWidget(int index)
{
    CloseTab(index);
}

bool MainTabWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        CloseTab(tabBar()->tabAt(mouse->localPos().toPoint()));
        // Also a double-click beside the tabs stops here.
        return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

void MainTabWidget::SetCloseCheck(std::function<bool(QWidget*)> check)
{
    m_closeCheck = std::move(check);
}

void MainTabWidget::CloseTab(int index)
{
    if (index < 0)
        return;
    const QPointer<QWidget> page = widget(index);
    if (m_closeCheck && !m_closeCheck(page))
        return;
    // The check may have run a dialog, while which tabs came or went.
    index = page ? indexOf(page) : -1;
    if (index < 0)
        return;
    // Removing the tab first lets the window switch to the next tab before
    // the view reports its closing.
    auto* view = qobject_cast<VideoView*>(page);
    removeTab(index);
    delete view;
}
