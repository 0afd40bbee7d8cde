#include "elidedlineedit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The room the toolkit's line edit keeps between its frame and its text.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;
}

ElidedLineEdit::ElidedLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
}

QRect ElidedLineEdit::ContentsRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
}

QRect ElidedLineEdit::TextRect() const
{
    return ContentsRect().adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY);
}

QString ElidedLineEdit::ShownText() const
{
    // Typing scrolls an enabled field along its text.
    if (isEnabled())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
}

void ElidedLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    const QString shown = ShownText();
    if (shown == text())
        return;
    // Over the end of the text the line edit drew, in its own colours.
    QPainter painter(this);
    painter.fillRect(ContentsRect(), palette().base());
    painter.setPen(palette().text().color());
    painter.drawText(TextRect(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}
