// The tab area of the main window. Every page is a view; a tab closes from
// its close button or by a double-click on it, and closing deletes the view.
#pragma once

#include <QSize>
#include <QTabWidget>

#include <functional>

class MainTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit MainTabWidget(QWidget* parent = nullptr);

    // The area every page is shown in; empty without a page.
    QSize GetPageSize() const;
    // Asked before a tab closes from its close button or a double-click;
    // false keeps the tab.
    void SetCloseCheck(std::function<bool(QWidget* page)> check);

protected slots:
    void closeWidget(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseTab(int index);

    std::function<bool(QWidget*)> m_closeCheck;
};
