/*
 * ShownPanel maps a family name to a finder that returns the first panel of that class that is not
 * hidden. ActOnPanel carries out one action on a panel's widget, located through the text-based
 * lookups in panelprobe or, for any other action, through a signal of that name found in the
 * meta-object. Actions change the widgets directly, so the window reacts through its connections
 * to their signals.
 */
#include "panelactions.h"

#include "mainwindow.h"
#include "panelprobe.h"
#include "rybitdepthpanel.h"
#include "rycapturepanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhdmimiscpanel.h"
#include "ryhistpanel.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rywbpanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMap>
#include <QMetaMethod>
#include <QRadioButton>
#include <QSlider>

namespace {

template <typename Panel>
QWidget* ShownOf(MainWindow* window)
{
    // isHidden, unlike isVisible, ignores hidden ancestors, so only panels hidden themselves are
    // skipped.
    for (Panel* panel : window->findChildren<Panel*>()) {
        if (!panel->isHidden())
            return panel;
    }
    return nullptr;
}

bool EmitPanelSignal(QWidget* panel, const QString& name, int value)
{
    const QMetaObject* meta = panel->metaObject();
    // methodCount includes inherited methods. The first signal with the name wins whatever its
    // overloads, and its first parameter picks the argument: none, false for a bool, otherwise
    // value as an int.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != name.toLatin1())
            continue;
        if (method.parameterCount() == 0)
            return method.invoke(panel, Qt::DirectConnection);
        if (method.parameterType(0) == QMetaType::Bool)
            return method.invoke(panel, Qt::DirectConnection, Q_ARG(bool, false));
        return method.invoke(panel, Qt::DirectConnection, Q_ARG(int, value));
    }
    return false;
}

}  // namespace

QWidget* ShownPanel(MainWindow* window, const QString& family)
{
    // The table is built on the first call; an unknown family gives a null function pointer from
    // value, and so a null panel.
    static const QMap<QString, QWidget* (*)(MainWindow*)> families{
        {"exp", &ShownOf<RyExpPanel>},         {"wb", &ShownOf<RyWBPanel>},
        {"color", &ShownOf<RyColorPanel>},     {"chroma", &ShownOf<RyChromaPanel>},
        {"power", &ShownOf<RyPowerPanel>},     {"flip", &ShownOf<RyFlipPanel>},
        {"sample", &ShownOf<RySamplePanel>},   {"bitdepth", &ShownOf<RyBitdepthPanel>},
        {"frame", &ShownOf<RyFramePanel>},     {"hist", &ShownOf<RyHistPanel>},
        {"capture", &ShownOf<RyCapturePanel>}, {"hdmi", &ShownOf<RyHDMIMiscPanel>},
    };
    const auto find = families.value(family);
    return find ? find(window) : nullptr;
}

bool ActOnPanel(QWidget* panel, const QString& action, const QString& control, int value)
{
    const QByteArray id = control.toLatin1();
    if (action == QLatin1String("slider")) {
        QSlider* slider = PanelSlider(panel, id.constData());
        if (!slider)
            return false;
        slider->setValue(value);
    } else if (action == QLatin1String("only slider")) {
        auto* slider = panel->findChild<QSlider*>();
        if (!slider)
            return false;
        slider->setValue(value);
    } else if (action == QLatin1String("check")) {
        auto* box = qobject_cast<QCheckBox*>(PanelButton(panel, id.constData()));
        if (!box)
            return false;
        // value is cast directly, so 0 unchecks, 1 sets partially checked and 2 checks.
        box->setCheckState(Qt::CheckState(value));
    } else if (action == QLatin1String("click")) {
        QAbstractButton* button = PanelButton(panel, id.constData());
        if (!button)
            return false;
        button->click();
    } else if (action == QLatin1String("nth radio")) {
        const QList<QRadioButton*> radios = panel->findChildren<QRadioButton*>();
        // value counts radios in findChildren order across the whole panel, not within one group.
        if (value >= radios.size())
            return false;
        radios.at(value)->click();
    } else {
        // control is not used here, and false comes back when no signal has that name.
        return EmitPanelSignal(panel, action, value);
    }
    return true;
}
