// The tab area of the main window. Every page is a view; a tab closes from
// its close button or by a double-click on it, and closing deletes the view.
#pragma once

#include <QSize>
#include <QTabWidget>

class MainTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit MainTabWidget(QWidget* parent = nullptr);

    // The area every page is shown in; empty without a page.
    QSize GetPageSize() const;

protected slots:
    void closeWidget(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseTab(int index);
};
