#include "rysliderrow.h"

#include "ryelidedlabel.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int kValueColumn = 7;
constexpr int kSliderColumns = 8;

void DeleteIfUnowned(QWidget* widget)
{
    if (widget && !widget->parent())
        delete widget;
}
}

// Where the row is short of room, as at a large font, the name gives way
// and the value, unit and all, shows whole.
RySliderRow::RySliderRow(const QString& name, const QString& initialValue, QObject* owner)
    : QObject(owner)
    , nameLabel(new RyElidedLabel(name))
    , slider(new QSlider(Qt::Horizontal))
    , valueLabel(new QLabel(initialValue))
{
}

RySliderRow::~RySliderRow()
{
    DeleteIfUnowned(nameLabel);
    DeleteIfUnowned(slider);
    DeleteIfUnowned(valueLabel);
}

void RySliderRow::SetValue(int value, int min, int max)
{
    SetSliderValue(slider, value, min, max);
}

void RySliderRow::SetSliderValue(QSlider* target, int value, int min, int max)
{
    if (min != 0 || max != 0) {
        // Widened first, the range clamps nothing on the way: the slider
        // reports only the position it ends at, never one outside the range.
        const int end = std::clamp(value, min, std::max(min, max));
        target->setRange(std::min(min, target->minimum()), std::max(max, target->maximum()));
        target->setValue(end);
        target->setRange(min, max);
    }
    target->setValue(value);
}

void RySliderRow::SetLabel(const QString& text)
{
    valueLabel->setText(text);
}

void RySliderRow::SetLabel(int value)
{
    SetLabel(QString::number(value));
}

int RySliderRow::SliderPos() const
{
    return slider->value();
}

void RySliderRow::KeepUnplaced(QWidget* panel)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{nameLabel, slider, valueLabel}) {
        widget->setParent(panel);
        widget->hide();
    }
}

void RySliderRow::Enable(bool on)
{
    slider->setEnabled(on);
}

void RySliderRow::Place(QGridLayout* grid, int row, int sliderMaxHeight)
{
    grid->addWidget(nameLabel, row, 0, Qt::AlignLeft);
    grid->addWidget(valueLabel, row, kValueColumn, Qt::AlignRight);
    grid->addWidget(slider, row + 1, 0, 1, kSliderColumns);
    if (sliderMaxHeight > 0)
        slider->setMaximumHeight(sliderMaxHeight);
}
