// A one-line label that shows its whole text where it has the room and the
// text cut with an ellipsis where it has not, so that a cut text never looks
// whole. In a layout it gives way to its neighbours down to the ellipsis.
#pragma once

#include <QLabel>

class RyElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RyElidedLabel(const QString& text, Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    // What the label shows at its present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;

    Qt::TextElideMode m_mode;
};
