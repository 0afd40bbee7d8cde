// One slider row of a panel: a name label and a value label above a
// horizontal slider, with the accessors every panel offers for it.
//
// The slider's signals are never blocked: a position set through SetValue
// emits valueChanged() exactly as a move by the user does, and the value
// label changes only through SetLabel.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSlider>

class QGridLayout;
class QLabel;

class RySliderRow : public QObject
{
public:
    // The widgets start without a parent; Place adopts them into a grid.
    // Widgets of a row that is never placed die with the row.
    RySliderRow(const QString& name, const QString& initialValue, QObject* owner);
    ~RySliderRow() override;

    // Set<X>Value: the range changes only when min and max are not both 0;
    // the position is set in every case. Only the final position is emitted.
    void SetValue(int value, int min, int max);
    static void SetSliderValue(QSlider* slider, int value, int min, int max);

    void SetLabel(const QString& text);
    void SetLabel(int value);
    int SliderPos() const;
    void Enable(bool on);

    // Name label at (row, 0) left, value label at (row, 7) right, slider
    // across eight columns of the next row; 0 leaves the height free.
    void Place(QGridLayout* grid, int row, int sliderMaxHeight);
    // A row an arrangement leaves out: its widgets belong to the panel and
    // stay hidden, so that no show() can open one as a window of its own.
    void KeepUnplaced(QWidget* panel);

    // Value goes to the panel's On<Action> slot; press and release, when
    // given, to its OnSliderPressed/OnSliderReleased.
    template <typename Panel>
    void Connect(Panel* panel, void (Panel::*onValue)(int),
                 void (Panel::*onPressed)() = nullptr, void (Panel::*onReleased)() = nullptr)
    {
        QObject::connect(slider, &QSlider::valueChanged, panel, onValue);
        if (onPressed)
            QObject::connect(slider, &QSlider::sliderPressed, panel, onPressed);
        if (onReleased)
            QObject::connect(slider, &QSlider::sliderReleased, panel, onReleased);
    }

    QLabel* NameLabel() const { return nameLabel; }
    QSlider* Slider() const { return slider; }
    QLabel* ValueLabel() const { return valueLabel; }

private:
    QPointer<QLabel> nameLabel;
    QPointer<QSlider> slider;
    QPointer<QLabel> valueLabel;
};
