/*
 * Draws the label's text itself only when it has to be cut, and lets QLabel paint it otherwise;
 * minimumSizeHint lets the label shrink down to a lone ellipsis.
 */
#include "ryelidedlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {
const QChar kEllipsis(0x2026);
}

RyElidedLabel::RyElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    // Texts from outside, such as a typed prefix, are never markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QRect RyElidedLabel::TextRect() const
{
    // Measuring and drawing both use this same rect, so the cut text fits exactly where it is
    // painted.
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString RyElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), m_mode, TextRect().width());
}

QSize RyElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // For example, an ellipsis 8 px wide, contents margins of 2 and 2 and a margin of 1 give 8 + 4
    // + 2 = 14; a shorter natural width wins over this.
    const int width = fontMetrics().horizontalAdvance(kEllipsis) + margins.left() + margins.right() + 2 * margin();
    return QSize(std::min(width, sizeHint().width()), QLabel::minimumSizeHint().height());
}

void RyElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // visualAlignment swaps left and right under a right-to-left layout.
    style()->drawItemText(&painter, TextRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}
