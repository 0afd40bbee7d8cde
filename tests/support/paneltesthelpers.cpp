/*
 * Stateless readers for panel tests. One turns the emissions a QSignalSpy recorded into their
 * first arguments as ints. The other fills a QStyleOptionSlider from the slider's current
 * orientation, range, position and value, then asks the slider's own style for the handle's
 * rectangle, whose centre is where a press grabs it.
 */
#include "paneltesthelpers.h"

#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

QList<int> SpyInts(const QSignalSpy& spy)
{
    QList<int> seen;
    for (const QList<QVariant>& arguments : spy)
        seen << arguments.at(0).toInt();
    return seen;
}

QPoint SliderHandleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}
