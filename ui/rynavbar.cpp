#include "rynavbar.h"

#include "rytoolbutton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr int kTitleHeight = 32;
constexpr int kTitleWidth = 300;
constexpr int kRowMargin = 2;
}

RyNavBar::RyNavBar(QIcon icon, QString title, QWidget* parent)
    : QToolBar(parent)
{
    InitBar(icon, title);
    setMouseTracking(true);
}

void RyNavBar::InitBar(const QIcon& icon, const QString& title)
{
    auto* titleButton = new RyToolButton(icon, title, this);
    // The column is laid out for 300 x 32; a larger font gets what its
    // title needs, so that no title is ever cut.
    titleButton->setFixedSize(titleButton->sizeHint().expandedTo(QSize(kTitleWidth, kTitleHeight)));
    connect(titleButton, &RyToolButton::mouseEnter, this, &RyNavBar::onMouseEnter);
    connect(titleButton, &RyToolButton::mouseLeave, this, &RyNavBar::onMouseLeave);
    connect(titleButton, &RyToolButton::mouseRelease, this, &RyNavBar::onMouseRelease);

    collapseButton = new QPushButton(QIcon(":/images/collapse.png"), QString());
    collapseButton->setFlat(true);
    collapseButton->setStyleSheet("QPushButton{border:0px;}");
    collapseButton->setMouseTracking(true);

    // The tool bar's own layout hides what does not fit behind an extension
    // button; one row widget keeps title and button where they belong.
    auto* row = new QWidget;
    row->setMouseTracking(true);
    // Across the whole bar, so that the collapse buttons of titles of
    // different widths line up at the right end.
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
    rowLayout->addWidget(titleButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    rowLayout->addWidget(collapseButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    addWidget(row);

    // As high as the row with its margins, so that the title keeps its full height.
    setFixedHeight(sizeHint().height());
    setAutoFillBackground(true);
}

void RyNavBar::enterEvent(QEvent* event)
{
    onMouseEnter();
    QToolBar::enterEvent(event);
}

void RyNavBar::leaveEvent(QEvent* event)
{
    onMouseLeave();
    QToolBar::leaveEvent(event);
}

void RyNavBar::mouseMoveEvent(QMouseEvent* event)
{
    onMouseEnter();
    QToolBar::mouseMoveEvent(event);
}

void RyNavBar::mouseReleaseEvent(QMouseEvent*)
{
    // Every button toggles, not only the left one.
    emit switchHideStatus();
}

void RyNavBar::onMouseEnter()
{
    setCursor(Qt::PointingHandCursor);
}

void RyNavBar::onMouseLeave()
{
    setCursor(Qt::ArrowCursor);
}

void RyNavBar::onMouseRelease()
{
    emit switchHideStatus();
}
