// Draws a disabled slider faded. The toolkit's own look tells a disabled
// slider from an enabled one only by the coloured groove left of the handle,
// so a slider at its start, and with it a greyed panel, looked usable.
#pragma once

#include <QProxyStyle>

class QWidget;

class RySliderStyle : public QProxyStyle
{
public:
    // Gives every slider inside panel the faded disabled look.
    static void Apply(QWidget* panel);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    explicit RySliderStyle(const QString& baseKey);
    static RySliderStyle* Shared();
};
