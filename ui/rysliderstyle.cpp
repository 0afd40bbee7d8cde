#include "rysliderstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStyleOptionComplex>

namespace {
// Enough to read the position, little enough to look out of use.
constexpr qreal kDisabledOpacity = 0.4;
}

RySliderStyle::RySliderStyle(const QString& baseKey)
    : QProxyStyle(baseKey)
{
}

RySliderStyle* RySliderStyle::Shared()
{
    // One for all sliders, of the application's own style, gone with the application.
    static QPointer<RySliderStyle> shared;
    if (!shared) {
        shared = new RySliderStyle(QApplication::style()->objectName());
        shared->setParent(qApp);
    }
    return shared;
}

void RySliderStyle::Apply(QWidget* panel)
{
    for (QSlider* slider : panel->findChildren<QSlider*>())
        slider->setStyle(Shared());
}

void RySliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
    if (control != CC_Slider || (option->state & State_Enabled)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setOpacity(painter->opacity() * kDisabledOpacity);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    painter->restore();
}
