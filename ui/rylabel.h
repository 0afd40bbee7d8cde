// One line of the camera list, styled as a link unless it is the no-device
// line, which ignores the pointer and every click.
#pragma once

#include <QLabel>

class RyLabel : public QLabel
{
    Q_OBJECT
public:
    RyLabel(const QString& text, int type, int index, QWidget* parent);

signals:
    void onCamClicked(int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsCamera() const;

    int type;
    int index;
};
