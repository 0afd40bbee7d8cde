// A text field that holds one line: the text never wraps, the field is as
// tall as one line needs (and never lower than 28 pixels), and while it is
// disabled a text too long for it shows with an ellipsis in its middle, so
// that a cut value never looks whole.
#pragma once

#include <QPlainTextEdit>

class OneLineTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit OneLineTextEdit(QWidget* parent = nullptr);

    // What the field shows of its text at its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitHeight();
};
