// A line edit that, while disabled, shows a text too long for it with an
// ellipsis in its middle instead of only its end, so that a cut folder never
// looks whole. The middle goes: a folder's start and its last folder tell most.
#pragma once

#include <QLineEdit>

class ElidedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ElidedLineEdit(const QString& text, QWidget* parent = nullptr);

    // What the field shows of its text at its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect ContentsRect() const;
    QRect TextRect() const;
};
