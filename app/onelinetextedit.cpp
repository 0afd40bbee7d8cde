#include "onelinetextedit.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLeastHeight = 28;
constexpr int kTextMargin = 2;

// The height of a line that holds accented Latin, Cyrillic and CJK, whose
// fallback font sets a line taller than the widget's own font does.
int LineHeight(const QFont& font)
{
    QTextLayout layout(QString::fromUtf8("ÅgЙ图"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return int(std::ceil(line.height()));
}
}

OneLineTextEdit::OneLineTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The margins of a line edit rather than of a page of text, so that one
    // line of the usual font fits the usual height.
    document()->setDocumentMargin(kTextMargin);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitHeight();
}

void OneLineTextEdit::FitHeight()
{
    setFixedHeight(std::max(kLeastHeight, LineHeight(font()) + 2 * kTextMargin + 2 * frameWidth()));
}

QString OneLineTextEdit::ShownText() const
{
    const QString text = toPlainText();
    // Typing scrolls an enabled field along its text.
    if (isEnabled())
        return text;
    const int room = viewport()->width() - 2 * kTextMargin;
    return fontMetrics().elidedText(text, Qt::ElideMiddle, room);
}

void OneLineTextEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = ShownText();
    const QTextBlock block = document()->firstBlock();
    if (shown == toPlainText() || !block.layout() || block.layout()->lineCount() == 0) {
        QPlainTextEdit::paintEvent(event);
        return;
    }
    // On the line and in the colour the whole text would have.
    const QTextLine line = block.layout()->lineAt(0);
    const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    painter.drawText(QPointF(origin.x() + line.x(), origin.y() + line.y() + line.ascent()), shown);
}

void OneLineTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitHeight();
}
