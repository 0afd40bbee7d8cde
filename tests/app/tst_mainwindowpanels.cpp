/*
 * Tests the window's dock of camera panels against simulated Zizozud and Kestnam libraries: which
 * panel variants exist and which are shown, what their controls show after a camera of each kind
 * opens or a read fails, the mapping between exposure time and slider position, and the
 * connections left after reopening. The tests also cover histogram delivery when panels collapse,
 * where the wheel goes, and whether a long label stays inside the column. Each test configures a
 * MainWindowHarness with a JSON scenario before creating the window. Where a Kestnam camera is
 * involved, it waits for that camera to appear in the camera list before clicking it. Describe and
 * its helpers turn a control into a short string, so the data tables can state what a user should
 * see.
 */
#include "camerakinds.h"
#include "histogramcontrol.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "panelprobe.h"
#include "patience.h"
#include "rybitdepthpanel.h"
#include "rycamlistpanel.h"
#include "rycapturepanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "rydfcpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhdmimiscpanel.h"
#include "ryhistpanel.h"
#include "rylabel.h"
#include "rynavbar.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rywbpanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <cstring>

namespace {

const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// The one shown panel of a family; null when none or several are shown.
template <typename Family>
Family* Shown(MainWindow* window)
{
    // isHidden reads the widget's own hide flag, so the search works even while the window itself
    // is not shown.
    Family* shown = nullptr;
    for (Family* panel : window->findChildren<Family*>()) {
        if (panel->isHidden())
            continue;
        // A second shown panel of the same family returns null at once, so a leftover variant
        // makes the comparison fail instead of passing by chance.
        if (shown)
            return nullptr;
        shown = panel;
    }
    return shown;
}

// Each family is looked up by its base class, so whichever variant is shown is found: for "exp"
// that is an RyNExpPanel or an RyLLExpPanel. An unknown key gives null.
QWidget* FamilyPanel(MainWindow* window, const QString& family)
{
    if (family == QLatin1String("exp"))
        return Shown<RyExpPanel>(window);
    if (family == QLatin1String("wb"))
        return Shown<RyWBPanel>(window);
    if (family == QLatin1String("color"))
        return Shown<RyColorPanel>(window);
    if (family == QLatin1String("chroma"))
        return Shown<RyChromaPanel>(window);
    if (family == QLatin1String("capture"))
        return Shown<RyCapturePanel>(window);
    if (family == QLatin1String("power"))
        return Shown<RyPowerPanel>(window);
    if (family == QLatin1String("speed"))
        return Shown<RyFramePanel>(window);
    if (family == QLatin1String("flip"))
        return Shown<RyFlipPanel>(window);
    if (family == QLatin1String("sample"))
        return Shown<RySamplePanel>(window);
    if (family == QLatin1String("bitdepth"))
        return Shown<RyBitdepthPanel>(window);
    if (family == QLatin1String("hist"))
        return Shown<RyHistPanel>(window);
    if (family == QLatin1String("dfc"))
        return Shown<RyDfcPanel>(window);
    return nullptr;
}

// A window listing a Zizozud camera with every panel and a small Kestnam
// camera; the histogram curve, or null when the window did not come so far.
HistogramControl* ListZedAndKes(MainWindowHarness& h)
{
    if (!h.configure(R"({"zizozud": [{"name": "Zed", "model": "Z-Multi"}],
                         "kestnam": [{"name": "Kes", "kind": "I", "width": 96, "height": 72}]})"))
        return nullptr;
    MainWindow* w = h.createWindow();
    // The Kestnam camera may reach the camera list after the window is created, so the wait guards
    // the later clicks on "Kes".
    if (!QTest::qWaitFor([&h] { return h.cameraLineTexts().contains(QStringLiteral("Kes")); }, kPatienceMs))
        return nullptr;
    QWidget* histogram = FamilyPanel(w, QStringLiteral("hist"));
    return histogram ? histogram->findChild<HistogramControl*>() : nullptr;
}

QString OnOff(const QWidget* widget)
{
    return widget->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
}

// "on", "off" or "mixed" over every control in a panel's body.
QString BodyEnabled(QWidget* panel)
{
    // Only buttons, sliders and combo boxes inside the first group box count; labels do not.
    // isVisibleTo judges against the panel, not the screen. A body with none of these controls
    // yields "on", because 0 equals 0 at the size check.
    QList<QWidget*> controls;
    QWidget* body = panel->findChild<QGroupBox*>();
    for (QWidget* w : body->findChildren<QWidget*>()) {
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QComboBox*>(w))
            && w->isVisibleTo(panel))
            controls << w;
    }
    int on = 0;
    for (QWidget* w : controls)
        on += w->isEnabled() ? 1 : 0;
    if (on == controls.size())
        return QStringLiteral("on");
    return on == 0 ? QStringLiteral("off") : QStringLiteral("mixed");
}

// What a user sees of one control: a slider as "min..max @position on|off
// label", a button as "checked|unchecked on|off", the variant as its class.
QString Describe(MainWindow* window, const QString& control)
{
    // "exp:target" splits into the family "exp" and the control "target". For capture the part
    // after the colon is a combo-box index, such as "capture:1".
    const QString family = control.section(QLatin1Char(':'), 0, 0);
    const QByteArray what = control.section(QLatin1Char(':'), 1).toLatin1();
    QWidget* panel = FamilyPanel(window, family);
    if (!panel)
        return QStringLiteral("no single shown panel");
    if (what == "variant")
        return QLatin1String(panel->metaObject()->className());
    if (what == "body")
        return BodyEnabled(panel);
    // The speed panel is described by its first slider, as in "0..3 @3 on".
    if (family == QLatin1String("speed")) {
        auto* slider = panel->findChild<QSlider*>();
        return QStringLiteral("%1..%2 @%3 %4").arg(slider->minimum()).arg(slider->maximum()).arg(slider->value()).arg(OnOff(slider));
    }
    if (family == QLatin1String("power"))
        return QStringLiteral("%1 %2").arg(static_cast<RyPowerPanel*>(panel)->GetCheckedIndex()).arg(BodyEnabled(panel));
    if (family == QLatin1String("bitdepth"))
        return QStringLiteral("%1 %2").arg(static_cast<RyBitdepthPanel*>(panel)->GetBitdepthMode()).arg(BodyEnabled(panel));
    if (family == QLatin1String("sample"))
        return QStringLiteral("%1 %2").arg(static_cast<RySamplePanel*>(panel)->GetSubSampleMode()).arg(BodyEnabled(panel));
    if (family == QLatin1String("capture")) {
        // The capture panel holds more than one combo box, and the number after the colon picks
        // one; value() gives null for an index past the end.
        auto* box = panel->findChildren<QComboBox*>().value(what.toInt());
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return QStringLiteral("[%1] %2").arg(items.join(QLatin1Char('|')), OnOff(box));
    }
    // Sliders are found by their name id and show their value label last, as in "16..220 @120 off
    // 120".
    if (QSlider* slider = PanelSlider(panel, what.constData())) {
        return QStringLiteral("%1..%2 @%3 %4 %5")
            .arg(slider->minimum())
            .arg(slider->maximum())
            .arg(slider->value())
            .arg(OnOff(slider), PanelValueLabel(panel, what.constData())->text());
    }
    if (QAbstractButton* button = PanelButton(panel, what.constData())) {
        // A button hidden inside the panel gets a " hidden" suffix, so a hidden control never
        // passes as a shown one.
        const QString shown = button->isVisibleTo(panel) ? QString() : QStringLiteral(" hidden");
        return QStringLiteral("%1 %2%3")
            .arg(button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"), OnOff(button), shown);
    }
    // An unknown control yields text rather than null, so the mismatch appears in the failure
    // message.
    return QStringLiteral("no control ") + QLatin1String(what);
}

RyPanel* Collapsible(MainWindow* window, const QString& family)
{
    return qobject_cast<RyPanel*>(FamilyPanel(window, family));
}

void Collapse(RyPanel* panel)
{
    // The collapse button toggles the panel, which is why the tests click it twice to collapse and
    // then expand.
    panel->findChild<RyNavBar*>()->collapseButton->click();
}

// How many connections a signal has; the toolkit keeps the count protected.
struct ReceiverCount : QObject {
    // QObject::receivers is protected. The member pointer is taken through a class derived from
    // QObject; its type is still a pointer to a QObject member, so it can be applied to any
    // sender. The signal must be given in SIGNAL() form.
    static int Of(const QObject* sender, const char* signal)
    {
        const auto receivers = &ReceiverCount::receivers;
        return (sender->*receivers)(signal);
    }
};

}  // namespace

class TestMainWindowPanels : public QObject
{
    Q_OBJECT

private slots:
    void dockHoldsEveryPanelInOrder();
    void startUpDisablesEveryCameraControl();
    void panelsAfterOpening_data();
    void panelsAfterOpening();
    void variantsFollowTheNextCamera();
    void aKestnamCameraShowsNothingOfAZizozudCamera();
    void lowLightBoxIsTheNextCamerasOwn();
    void aLateCurveOfAClosedCameraIsNotShown_data();
    void aLateCurveOfAClosedCameraIsNotShown();
    void exposureMapping_data();
    void exposureMapping();
    void positionsSurviveTheWayToATimeAndBack();
    void exposureSliderShowsTheCameraTime_data();
    void exposureSliderShowsTheCameraTime();
    void exposureLabelIsTheNextCameraTime();
    void openingWritesOnlyWhereTheSlidersEnd_data();
    void openingWritesOnlyWhereTheSlidersEnd();
    void capsGroupsStayInsideTheRecord();
    void failingGettersLeaveTheirPresets_data();
    void failingGettersLeaveTheirPresets();
    void reopeningLeavesOneConnectionPerRow();
    void collapsingTheHistogramStopsItsDelivery();
    void collapsingOtherPanelsTouchesNoHistogram_data();
    void collapsingOtherPanelsTouchesNoHistogram();
    void hideStatusOfTheShownVariantsIsConnected_data();
    void hideStatusOfTheShownVariantsIsConnected();
    void wheelScrollsTheColumnUntilAControlIsChosen_data();
    void wheelScrollsTheColumnUntilAControlIsChosen();
    void longValueLabelKeepsWithinTheColumn_data();
    void longValueLabelKeepsWithinTheColumn();
};

void TestMainWindowPanels::dockHoldsEveryPanelInOrder()
{
    MainWindowHarness h;
    QVERIFY(h.configure());
    MainWindow* w = h.createWindow();
    // The window's only QScrollArea holds the dock column, and its widget's layout lists the
    // panels from top to bottom.
    auto* area = w->findChild<QScrollArea*>();
    QVERIFY(area);
    QLayout* layout = area->widget()->layout();
    QStringList order;
    QStringList shown;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* panel = layout->itemAt(i)->widget();
        // Layout items without a widget, such as the closing stretch, are left out of the order.
        if (!panel)
            continue;
        order << QLatin1String(panel->metaObject()->className());
        if (!panel->isHidden())
            shown << order.last();
    }
    // Twenty-one panels in all; the thirteen shown below leave eight hidden: one of the two
    // capture panels, the low-light exposure variant, the AWB panel, both RGB white-balance
    // panels, one of the two colour panels, one of the two chroma panels, and the HDMI panel.
    QCOMPARE(order, QStringList({"RyCamListPanel", "RyCapturePanel", "RyCapturePanel", "RyNExpPanel",
                                 "RyLLExpPanel", "RyTWBPanel", "RyAWBPanel", "RyRGBWBPanel", "RyRGBWBPanel",
                                 "RyColorPanel", "RyColorPanel", "RyPowerPanel", "RyFramePanel",
                                 "RyChromaPanel", "RyChromaPanel", "RyFlipPanel", "RySamplePanel",
                                 "RyBitdepthPanel", "RyHistPanel", "RyDfcPanel", "RyHDMIMiscPanel"}));
    QCOMPARE(shown, QStringList({"RyCamListPanel", "RyCapturePanel", "RyNExpPanel", "RyTWBPanel",
                                 "RyColorPanel", "RyPowerPanel", "RyFramePanel", "RyChromaPanel",
                                 "RyFlipPanel", "RySamplePanel", "RyBitdepthPanel", "RyHistPanel",
                                 "RyDfcPanel"}));
    // The stretch after the last panel keeps them packed at the top.
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
}

void TestMainWindowPanels::startUpDisablesEveryCameraControl()
{
    MainWindowHarness h;
    QVERIFY(h.configure(R"({"zizozud": [{"name": "Zed", "model": "Z-HD"}], "kestnam": []})"));
    MainWindow* w = h.createWindow();
    // The camera is listed but not yet opened, so the body of every family is disabled.
    for (const char* family : {"exp", "wb", "color", "power", "speed", "chroma", "flip", "sample", "bitdepth",
                               "hist"})
        QCOMPARE(Describe(w, QStringLiteral("%1:body").arg(QLatin1String(family))), QStringLiteral("off"));
    // The dark-field panel is checked through its capture button alone.
    QVERIFY(!PanelButton(FamilyPanel(w, "dfc"), "ids_kestview_preferences_capture")->isEnabled());

    // The camera list still opens a camera.
    QVERIFY(h.clickCamera("Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 0));
}

void TestMainWindowPanels::panelsAfterOpening_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");

    // Per control what each kind shows, in the order Z, KI, K!, KX; null where
    // the kind's variant has no such control.
    struct Row {
        const char* control;
        const char* expected[4];
    };
    const Row rows[] = {
        {"exp:variant", {"RyNExpPanel", "RyNExpPanel", "RyLLExpPanel", "RyNExpPanel"}},
        {"exp:autoexposure", {"unchecked on", "unchecked on", "unchecked off", "unchecked on"}},
        {"exp:target", {"16..220 @120 off 120", "16..235 @120 off 120", nullptr, "16..235 @120 off 120"}},
        // The label shows the camera's own time, which the nearest position below cannot.
        {"exp:exposuretime", {"0..1000 @500 on 250.10ms", "0..1000 @99 on 10.00ms", "0..1000 @99 on 10.00ms", "0..1000 @99 on 10.00ms"}},
        {"exp:gain", {"100..500 @100 on 1.0", "50..800 @100 on 1.0", "100..1600 @100 on 100.0", "100..1600 @100 on 1.0"}},
        {"exp:ll", {nullptr, nullptr, "checked off", nullptr}},
        {"exp:ids_defaults", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"wb:variant", {"RyTWBPanel", "RyRGBWBPanel", "RyAWBPanel", "RyTWBPanel"}},
        {"wb:temperature", {"2000..15000 @6503 on 6503", nullptr, "2000..15000 @6503 on 6503", "2000..15000 @6503 on 6503"}},
        {"wb:tint", {"200..2500 @1000 on 1000", nullptr, nullptr, "200..2500 @1000 on 1000"}},
        {"wb:ids_kestview_camerapane_red", {nullptr, "0..255 @128 on 128", nullptr, nullptr}},
        {"wb:ids_kestview_camerapane_green", {nullptr, "0..255 @128 on 128", nullptr, nullptr}},
        {"wb:ids_kestview_camerapane_blue", {nullptr, "0..255 @128 on 128", nullptr, nullptr}},
        {"wb:auto", {nullptr, nullptr, "unchecked on", nullptr}},
        {"wb:white", {"unchecked on", "unchecked on", nullptr, "unchecked on"}},
        {"wb:ids_defaults", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"color:variant", {"RyColorPanel", "RyColorPanel", "RyColorPanel", "RyColorPanel"}},
        {"color:hue", {"-180..180 @0 on 0", "-180..180 @0 on 0", "-180..180 @0 on 0", "-180..180 @0 on 0"}},
        {"color:saturation", {"0..255 @128 on 128", "0..255 @128 on 128", "0..255 @128 on 128", "0..255 @0 off 0"}},
        {"color:brightness", {"-64..64 @0 on 0", "-64..64 @0 on 0", "-64..64 @0 on 0", "-64..64 @0 on 0"}},
        {"color:constrast", {"-100..100 @0 on 0", "-100..100 @0 on 0", "-100..100 @0 on 0", "-100..100 @0 on 0"}},
        {"color:gamma", {"20..180 @100 on 100", "20..180 @100 on 100", "20..180 @100 on 100", "20..180 @100 on 100"}},
        {"color:ids_defaults", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"power:checked", {"2 on", "1 on", "1 on", "1 on"}},
        {"speed:slider", {"0..3 @3 on", "0..3 @0 off", "0..3 @0 off", "0..3 @0 off"}},
        {"chroma:variant", {"RyChromaPanel", "RyChromaPanel", "RyChromaPanel", "RyChromaPanel"}},
        {"chroma:color", {"checked on", "checked on", "checked on", "checked on"}},
        {"chroma:gray", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"flip:horiz", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"flip:vert", {"unchecked on", "unchecked on", "unchecked on", "unchecked on"}},
        {"sample:mode", {"0 on", "0 off", "0 on", "0 on"}},
        // A choice would reach no Kestnam camera.
        {"bitdepth:mode", {"0 on", "-1 off", "-1 off", "-1 off"}},
        {"hist:body", {"on", "off", "off", "off"}},
        // Kestnam frames never reach the dark-field engine.
        {"dfc:ids_kestview_preferences_capture", {"unchecked on", "unchecked off", "unchecked off", "unchecked off"}},
        {"capture:variant", {"RyCapturePanel", "RyCapturePanel", "RyCapturePanel", "RyCapturePanel"}},
        {"capture:0", {"[2048 x 1536|1920 x 1080|1366 x 768|640 x 480] on", "[96 x 72] off", "[96 x 72] off", "[96 x 72] off"}},
        {"capture:1", {"[2048 x 1536|1920 x 1080|1366 x 768|640 x 480] on", "[96 x 72] off", "[96 x 72] off", "[96 x 72] off"}},
    };
    const char* const kinds[4] = {"Z", "KI", "K!", "KX"};
    // Expands the table into one test row per kind and control, named like "KI exp:gain"; null
    // entries add no row.
    for (const Row& row : rows) {
        for (int k = 0; k < 4; ++k) {
            if (row.expected[k])
                QTest::addRow("%s %s", kinds[k], row.control) << kinds[k] << row.control << row.expected[k];
        }
    }
}

void TestMainWindowPanels::panelsAfterOpening()
{
    QFETCH(QString, kind);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    // Each kind also brings a camera of its own: a time half way along the
    // range, a sampling the camera lacks, no automatic exposure, no saturation.
    const QMap<QString, QString> cameras{
        {"Z", R"("exposure": {"min": 100, "max": 1000100, "def": 250100})"},
        {"KI", R"("caps": {"13": [1, 0, 1, 0], "2": [0, 50, 800, 100]})"},
        {"K!", R"("caps": {"11": [1, 0, 1, 0]})"},
        {"KX", R"("caps": {"8": [1, 0, 255, 128]})"},
    };
    MainWindowHarness h;
    // OpenKind configures, creates the window and opens one camera of the given kind, adding the
    // extra JSON to that camera.
    QVERIFY(OpenKind(h, kind, cameras.value(kind)));
    QCOMPARE(Describe(h.window(), control), expected);
}

void TestMainWindowPanels::variantsFollowTheNextCamera()
{
    MainWindowHarness h;
    // A Kestnam camera of kind "!" shows the low-light exposure panel and the AWB panel. Closing
    // its tab and opening a Zizozud camera must bring back the standard variants.
    QVERIFY(h.configure(R"({"zizozud": [{"name": "Zed", "model": "Z-HD"}],
                            "kestnam": [{"name": "Bang", "kind": "!"}]})"));
    MainWindow* w = h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Bang"), kPatienceMs);
    QVERIFY(h.clickCamera("Bang"));
    QCOMPARE(Describe(w, "exp:variant"), QStringLiteral("RyLLExpPanel"));
    QCOMPARE(Describe(w, "wb:variant"), QStringLiteral("RyAWBPanel"));
    QVERIFY(h.closeTab(0));

    QVERIFY(h.clickCamera("Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 0));
    QCOMPARE(Describe(w, "exp:variant"), QStringLiteral("RyNExpPanel"));
    QCOMPARE(Describe(w, "wb:variant"), QStringLiteral("RyTWBPanel"));
    // The panels the Kestnam camera greyed out are the Zizozud camera's again.
    QCOMPARE(Describe(w, "hist:body"), QStringLiteral("on"));
    // section(' ', 2) takes the third word of "0..3 @3 on", that is the on/off state of the
    // slider.
    QCOMPARE(Describe(w, "speed:slider").section(' ', 2), QStringLiteral("on"));
}

void TestMainWindowPanels::aKestnamCameraShowsNothingOfAZizozudCamera()
{
    MainWindowHarness h;
    HistogramControl* curve = ListZedAndKes(h);
    QVERIFY(curve);
    MainWindow* w = h.window();
    // The histogram image and the speed description are taken before any camera has opened, as
    // references for a camera that brings nothing of its own.
    const QImage freshCurve = curve->grab().toImage();
    const QString freshSpeed = Describe(w, "speed:slider");

    // The Zizozud camera at its high depth, with its histogram and its speed.
    QVERIFY(h.clickCamera("Zed"));
    const QImage noCurveYet = curve->grab().toImage();
    // The second bit-depth radio button is the one the following check expects as mode 1.
    FamilyPanel(w, "bitdepth")->findChildren<QRadioButton*>().value(1)->click();
    QCOMPARE(Describe(w, "bitdepth:mode"), QStringLiteral("1 on"));
    QVERIFY(h.stepFrames(Z, 0, 3));
    // The curve is drawn from frames delivered through the event loop, so the test waits until the
    // image differs.
    QTRY_VERIFY_WITH_TIMEOUT(curve->grab().toImage() != noCurveYet, kPatienceMs);
    QVERIFY(Describe(w, "speed:slider") != freshSpeed);
    QVERIFY(h.closeTab(0));

    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    // Neither choice, and none to make: a click would reach no camera.
    QCOMPARE(Describe(w, "bitdepth:mode"), QStringLiteral("-1 off"));
    // After the Kestnam camera opens, the curve and the speed must look exactly as they did before
    // any camera.
    QCOMPARE(curve->grab().toImage(), freshCurve);
    QCOMPARE(Describe(w, "speed:slider"), freshSpeed);
}

void TestMainWindowPanels::lowLightBoxIsTheNextCamerasOwn()
{
    // Both of kind '!', the second without low-light compensation; the
    // window lists one Kestnam camera, so the second takes the first's place.
    MainWindowHarness h;
    QVERIFY(h.configure(R"({"kestnam": [{"name": "Lit", "kind": "!"},
                                        {"name": "Dim", "kind": "!", "plugged": false,
                                         "caps": {"17": [1, 0, 1, 0]}}]})"));
    MainWindow* w = h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Lit"), kPatienceMs);
    QVERIFY(h.clickCamera("Lit"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    QCOMPARE(Describe(w, "exp:ll").section(' ', 0, 0), QStringLiteral("checked"));
    QVERIFY(h.closeTab(0));
    // Lit is unplugged and Dim plugged at the same index, so the single Kestnam line now stands
    // for Dim.
    QVERIFY(h.sdk().plug(K, 0, false));
    QVERIFY(h.sdk().plug(K, 1, true));
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Dim"), kPatienceMs);
    // Clearing the log means the check below sees only the writes made while Dim opens.
    h.sdk().clearCallLog();

    QVERIFY(h.clickCamera("Dim"));
    QVERIFY(h.sdk().isStreaming(K, 1));
    QCOMPARE(Describe(w, "exp:ll"), QStringLiteral("unchecked on"));
    // Cleared unsent: the camera has no such parameter to switch off.
    for (const QString& args : h.sdk().callArgs("Kestnam_put_Para"))
        QVERIFY2(!args.startsWith(QLatin1String("17, ")), qPrintable(args));
}

void TestMainWindowPanels::aLateCurveOfAClosedCameraIsNotShown_data()
{
    QTest::addColumn<bool>("next");  // a Kestnam camera opened before the curve arrives
    QTest::newRow("after closing") << false;
    QTest::newRow("on the next camera's panel") << true;
}

void TestMainWindowPanels::aLateCurveOfAClosedCameraIsNotShown()
{
    QFETCH(bool, next);
    MainWindowHarness h;
    HistogramControl* curve = ListZedAndKes(h);
    QVERIFY(curve);
    MainWindow* w = h.window();
    QVERIFY(h.clickCamera("Zed"));
    const QImage noCurveYet = curve->grab().toImage();
    QVERIFY(h.stepFrames(Z, 0, 3));
    QTRY_VERIFY_WITH_TIMEOUT(curve->grab().toImage() != noCurveYet, kPatienceMs);

    // The camera's thread hands over the curve of a dark frame, which waits
    // for the window while the camera closes.
    QVERIFY(h.sdk().setLensCap(Z, 0, true));
    QVERIFY(h.sdk().step(Z, 0));
    QVERIFY(h.closeTab(0));
    if (next) {
        QVERIFY(h.clickCamera("Kes"));
        QVERIFY(h.sdk().isStreaming(K, 0));
    }
    const QImage shown = curve->grab().toImage();
    // Queued cross-thread calls reach the window as MetaCall events. Delivering them now hands
    // over the late curve, which must leave the shown image unchanged.
    QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
    QCOMPARE(curve->grab().toImage(), shown);
}

void TestMainWindowPanels::exposureMapping_data()
{
    QTest::addColumn<uint>("min");
    QTest::addColumn<uint>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("time");  // what the position gives
    QTest::addColumn<uint>("asked");  // a time asked for
    QTest::addColumn<int>("shown");  // where it puts the slider

    // The rows fit a square law on the position: 100 + 1000000 × (500/1000)² = 250100, and
    // position 10 gives 100 + 1000000 × 0.0001 = 200. Going back, 250 µs lands between positions
    // 12 and 13 and is shown at 12.
    QTest::newRow("half way") << 100u << 1000100u << 500 << 250100u << 250100u << 500;
    QTest::newRow("full") << 100u << 1000100u << 1000 << 1000100u << 1000100u << 1000;
    QTest::newRow("start") << 100u << 1000100u << 0 << 100u << 100u << 0;
    QTest::newRow("between two positions") << 100u << 1000100u << 10 << 200u << 250u << 12;
    // Times outside the range are clamped to its ends, and positions outside 0..1000 likewise.
    QTest::newRow("time below the range") << 100u << 1000100u << 0 << 100u << 5u << 0;
    QTest::newRow("time above the range") << 100u << 1000100u << 1000 << 1000100u << 4000000000u << 1000;
    QTest::newRow("position below 0") << 100u << 1000100u << -3 << 100u << 100u << 0;
    QTest::newRow("position above 1000") << 100u << 1000100u << 1500 << 1000100u << 1000100u << 1000;
    // An empty or reversed range gives its first bound for every position and places any time at
    // 0.
    QTest::newRow("empty range") << 500u << 500u << 700 << 500u << 900u << 0;
    QTest::newRow("reversed range") << 900u << 500u << 700 << 900u << 700u << 0;
    // The full unsigned range reaches its ends exactly at positions 0 and 1000 without
    // overflowing.
    QTest::newRow("whole 32 bits") << 0u << 4294967295u << 1000 << 4294967295u << 4294967295u << 1000;
    // Position 20 of 10..1010 still yields 10 µs, because the rise there is below one microsecond.
    QTest::newRow("narrower than the slider") << 10u << 1010u << 20 << 10u << 10u << 0;
}

void TestMainWindowPanels::exposureMapping()
{
    QFETCH(uint, min);
    QFETCH(uint, max);
    QFETCH(int, position);
    QFETCH(uint, time);
    QFETCH(uint, asked);
    QFETCH(int, shown);
    // Both conversions are static, so no window or camera is needed.
    QCOMPARE(MainWindow::SliderToExpTime(position, min, max), time);
    QCOMPARE(MainWindow::ExpTimeToSlider(asked, min, max), shown);
}

void TestMainWindowPanels::positionsSurviveTheWayToATimeAndBack()
{
    // Ranges whose truncated square roots fall short of the position.
    const QVector<QPair<uint, uint>> ranges{{100, 1000100}, {1, 999}, {32, 1000000}, {64, 2000000},
                                            {100, 333333}, {0, 4294967295u}, {10, 1010}};
    for (const auto& range : ranges) {
        // previous starts with position 0's time; the pos > 0 test keeps position 0 itself out of
        // the shared-time branch.
        unsigned previous = MainWindow::SliderToExpTime(0, range.first, range.second);
        for (int pos = 0; pos <= 1000; ++pos) {
            const unsigned time = MainWindow::SliderToExpTime(pos, range.first, range.second);
            const int back = MainWindow::ExpTimeToSlider(time, range.first, range.second);
            // Where positions share a time the first of them stands for it.
            if (pos > 0 && time == previous)
                QVERIFY(back < pos);
            else
                QVERIFY2(back == pos, qPrintable(QStringLiteral("%1..%2: %3 -> %4 -> %5")
                                                     .arg(range.first).arg(range.second).arg(pos).arg(time).arg(back)));
            // Whatever position comes back, it must give the same time again.
            QCOMPARE(MainWindow::SliderToExpTime(back, range.first, range.second), time);
            previous = time;
        }
    }
}

void TestMainWindowPanels::exposureSliderShowsTheCameraTime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");

    const char* const half = R"("exposure": {"min": 100, "max": 1000100, "def": 250100})";
    const char* const least = R"("exposure": {"min": 100, "max": 1000100, "def": 100})";
    // The label shows the camera's default time in milliseconds with two decimals: 250100 µs reads
    // 250.10ms and 500 µs reads 0.50ms.
    QTest::newRow("Zizozud half way") << "Z" << half << 500 << "250.10ms";
    QTest::newRow("Kestnam half way") << "KX" << half << 500 << "250.10ms";
    QTest::newRow("Kestnam at the maximum")
        << "KI" << R"("exposure": {"min": 100, "max": 1000100, "def": 1000100})" << 1000 << "1000.10ms";
    QTest::newRow("Kestnam with an empty range")
        << "K!" << R"("exposure": {"min": 500, "max": 500, "def": 500})" << 0 << "0.50ms";
    // The slider stays where the panel starts, and still shows the camera's time.
    QTest::newRow("Zizozud at the minimum") << "Z" << least << 0 << "0.10ms";
    QTest::newRow("Kestnam at the minimum") << "KI" << least << 0 << "0.10ms";
}

void TestMainWindowPanels::exposureSliderShowsTheCameraTime()
{
    QFETCH(QString, kind);
    QFETCH(QString, exposure);
    QFETCH(int, position);
    QFETCH(QString, label);
    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind, exposure));
    QSlider* slider = PanelSlider(FamilyPanel(h.window(), "exp"), "exposuretime");
    QVERIFY(slider);
    // Whatever the camera's range, the slider keeps 0 to 1000.
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 1000);
    QCOMPARE(slider->value(), position);
    QCOMPARE(PanelValueLabel(FamilyPanel(h.window(), "exp"), "exposuretime")->text(), label);
}

void TestMainWindowPanels::exposureLabelIsTheNextCameraTime()
{
    // Both times lie at position 500 of their cameras' ranges.
    MainWindowHarness h;
    // Worked check: 100 + 2000000 × (500/1000)² = 500100, so Kes sits at position 500 just as Zed
    // does. With the same position, only a label taken from the new camera's own time shows
    // 500.10ms.
    QVERIFY(h.configure(R"({"zizozud": [{"name": "Zed", "model": "Z-HD",
                                         "exposure": {"min": 100, "max": 1000100, "def": 250100}}],
                            "kestnam": [{"name": "Kes", "kind": "I",
                                         "exposure": {"min": 100, "max": 2000100, "def": 500100}}]})"));
    MainWindow* w = h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Kes"), kPatienceMs);
    QVERIFY(h.clickCamera("Zed"));
    QCOMPARE(Describe(w, "exp:exposuretime"), QStringLiteral("0..1000 @500 on 250.10ms"));
    QVERIFY(h.closeTab(0));
    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    QCOMPARE(Describe(w, "exp:exposuretime"), QStringLiteral("0..1000 @500 on 500.10ms"));
}

void TestMainWindowPanels::openingWritesOnlyWhereTheSlidersEnd_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("writes");  // of that parameter, while the camera opens

    // The gain sliders start below the camera's range; on the way to the
    // camera's value none may pass its lower end.
    QTest::newRow("KI red") << "KI" << QString() << 19 << QStringList{"19, 128"};
    QTest::newRow("KI green") << "KI" << QString() << 20 << QStringList{"20, 128"};
    QTest::newRow("KI blue") << "KI" << QString() << 21 << QStringList{"21, 128"};
    // The time the slider stands for is not the camera's own: it stays unsent.
    QTest::newRow("KI exposure") << "KI" << QString() << 1 << QStringList{};
    QTest::newRow("KI exposure in steps") << "KI" << QStringLiteral(R"("exposureStep": 997)") << 1 << QStringList{};
}

void TestMainWindowPanels::openingWritesOnlyWhereTheSlidersEnd()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(int, id);
    QFETCH(QStringList, writes);
    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind, extra));
    QStringList seen;
    for (const QString& args : h.sdk().callArgs("Kestnam_put_Para")) {
        // Keeps only the writes whose first field equals the parameter id of this row.
        if (args.section(QStringLiteral(", "), 0, 0).toInt() == id)
            seen << args;
    }
    QCOMPARE(seen, writes);
}

void TestMainWindowPanels::capsGroupsStayInsideTheRecord()
{
    KestnamCaps caps;
    // Every byte is filled with a nonzero value, so anything read outside the record would appear
    // in the returned fields instead of zeros.
    std::memset(&caps, 0x7f, sizeof caps);
    // Index 31 is the last group of para, and its values must come back unchanged.
    caps.para[31] = {0, -5, 5, 1};
    const KestnamParaCaps last = MainWindow::CapsGroup(caps, 31);
    QCOMPARE(last.min, -5);
    QCOMPARE(last.def, 1);
    // The flip and colour-mode ids have no group: unavailable, nothing read.
    for (unsigned id : {32u, unsigned(KESTNAM_PARA_CHROME), unsigned(KESTNAM_PARA_HFLIP), 0xffffffffu}) {
        const KestnamParaCaps none = MainWindow::CapsGroup(caps, id);
        QCOMPARE(none.unavailable, 1);
        QCOMPARE(none.min, 0);
        QCOMPARE(none.max, 0);
        QCOMPARE(none.def, 0);
    }
}

void TestMainWindowPanels::failingGettersLeaveTheirPresets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("failures");  // the first calls of the opening that fail
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");

    // failures counts the first calls of that entry during the opening that fail; later calls
    // succeed. For the saturation row, the slider then keeps its preset position 0 while staying
    // enabled.
    QTest::newRow("saturation") << "Z" << "Zizozud_get_Saturation" << 1 << "color:saturation" << "0..255 @0 on 0";
    QTest::newRow("mains frequency") << "Z" << "Zizozud_get_HZ" << 1 << "power:checked" << "0 on";
    QTest::newRow("target") << "Z" << "Zizozud_get_AutoExpoTarget" << 1 << "exp:target" << "16..220 @16 off 16";
    // An empty range leaves the slider at its start, untouched. The stored
    // settings read the range before the panel does.
    QTest::newRow("exposure range") << "Z" << "Zizozud_get_ExpTimeRange" << 2 << "exp:exposuretime"
                                    << "0..1000 @0 on 10.00ms";
    QTest::newRow("frame speed") << "Z" << "Zizozud_get_Speed" << 1 << "speed:slider" << "0..3 @0 on";
    // A failing maximum is an error code, not a range: the panel keeps its own.
    // The stored settings read the maximum first, and clamp the level to it.
    QTest::newRow("most frame speed") << "Z" << "Zizozud_get_MaxSpeed" << 2 << "speed:slider" << "0..3 @0 on";
    QTest::newRow("Kestnam caps") << "KX" << "Kestnam_get_Inst" << 2 << "exp:exposuretime" << "0..1000 @0 on 10.00ms";
    // The first read is the gain's, whose slider starts outside the camera's range.
    QTest::newRow("Kestnam target") << "KX" << "Kestnam_get_Para" << 2 << "exp:target" << "16..235 @16 off 16";
}

void TestMainWindowPanels::failingGettersLeaveTheirPresets()
{
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(int, failures);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    MainWindowHarness h;
    QVERIFY(h.configure(KindScenario(kind)));
    h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(KindCameraName(kind)), kPatienceMs);
    // The failures are armed after the camera is listed and before it is clicked, so they hit the
    // reads made while it opens.
    QVERIFY(h.sdk().failNext(entry, failures));
    QVERIFY(h.clickCamera(KindCameraName(kind)));
    QVERIFY(h.sdk().isStreaming(KindLibrary(kind), 0));
    QCOMPARE(Describe(h.window(), control), expected);
}

void TestMainWindowPanels::reopeningLeavesOneConnectionPerRow()
{
    MainWindowHarness h;
    QVERIFY(OpenKind(h, "KI"));
    // Three close-and-reopen cycles. Any connection that a reopening added without removing the
    // old one would multiply the writes below.
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVERIFY(h.closeTab(0));
        QVERIFY(h.clickLine(0));
        QVERIFY(h.sdk().isStreaming(K, 0));
    }
    QSlider* red = PanelSlider(FamilyPanel(h.window(), "wb"), "ids_kestview_camerapane_red");
    QVERIFY(red);
    h.sdk().clearCallLog();
    // A single move of the red slider must produce exactly one write of parameter 19.
    red->setValue(red->value() + 7);
    QStringList puts;
    for (const QString& args : h.sdk().calls("Kestnam_put_Para")) {
        if (args.contains(", 19, "))
            puts << args;
    }
    QCOMPARE(puts.size(), 1);
}

void TestMainWindowPanels::collapsingTheHistogramStopsItsDelivery()
{
    MainWindowHarness h;
    QVERIFY(h.configure(KindScenario("Z")));
    MainWindow* w = h.createWindow();
    RyPanel* hist = Collapsible(w, "hist");
    // Before any camera has opened, collapsing and expanding must not touch the histogram entry at
    // all.
    Collapse(hist);
    Collapse(hist);
    QVERIFY(h.sdk().calls("Zizozud_GetHistogram").isEmpty());

    QVERIFY(h.clickCamera("Zed"));
    // The log is cleared after opening, so only the calls caused by the clicks are counted.
    h.sdk().clearCallLog();
    Collapse(hist);
    QCOMPARE(h.sdk().calls("Zizozud_GetHistogram").size(), 1);
    // Collapsing with a camera open calls GetHistogram once, with null for its last two arguments;
    // expanding calls it again with none null.
    QVERIFY(h.sdk().calls("Zizozud_GetHistogram").at(0).endsWith("null, null"));
    Collapse(hist);
    QCOMPARE(h.sdk().calls("Zizozud_GetHistogram").size(), 2);
    QVERIFY(!h.sdk().calls("Zizozud_GetHistogram").at(1).contains("null"));
}

void TestMainWindowPanels::collapsingOtherPanelsTouchesNoHistogram_data()
{
    QTest::addColumn<QString>("family");
    for (const char* family : {"exp", "wb", "color", "chroma", "speed", "flip", "power", "sample", "bitdepth", "dfc",
                               "capture"})
        QTest::newRow(family) << family;
}

void TestMainWindowPanels::collapsingOtherPanelsTouchesNoHistogram()
{
    QFETCH(QString, family);
    MainWindowHarness h;
    QVERIFY(OpenKind(h, "Z"));
    h.sdk().clearCallLog();
    RyPanel* panel = Collapsible(h.window(), family);
    Collapse(panel);
    // The first click collapses the panel and the second expands it again; neither may call
    // GetHistogram.
    QVERIFY(panel->isPanelHidden());
    Collapse(panel);
    QVERIFY(h.sdk().calls("Zizozud_GetHistogram").isEmpty());
}

void TestMainWindowPanels::hideStatusOfTheShownVariantsIsConnected_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"Z", "KI", "K!"})
        QTest::newRow(kind) << kind;
}

void TestMainWindowPanels::hideStatusOfTheShownVariantsIsConnected()
{
    // The exposure and white-balance ids move the rectangles, which show no
    // change yet; their signals must reach the window once, after reopening too.
    QFETCH(QString, kind);
    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind));
    QVERIFY(h.closeTab(0));
    QVERIFY(h.clickLine(0));
    auto* exp = Shown<RyExpPanel>(h.window());
    auto* wb = Shown<RyWBPanel>(h.window());
    QVERIFY(exp && wb);
    // After a close and a reopen, each of the three signals must still have exactly one receiver.
    QCOMPARE(ReceiverCount::Of(exp, SIGNAL(expPanelHideStatusChanged(int))), 1);
    QCOMPARE(ReceiverCount::Of(wb, SIGNAL(wbPanelHideStatusChanged(int))), 1);
    QCOMPARE(ReceiverCount::Of(Shown<RyHistPanel>(h.window()), SIGNAL(histPanelHideStatusChanged(int))), 1);
}

void TestMainWindowPanels::wheelScrollsTheColumnUntilAControlIsChosen_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("control");  // a slider's name id, or the kind of box
    QTest::newRow("saturation") << "color" << "saturation";
    QTest::newRow("white balance") << "wb" << "temperature";
    QTest::newRow("live size") << "capture" << "list";
    QTest::newRow("dark-field frames") << "dfc" << "spin";
}

void TestMainWindowPanels::wheelScrollsTheColumnUntilAControlIsChosen()
{
    QFETCH(QString, family);
    QFETCH(QString, control);
    MainWindowHarness h;
    QVERIFY(OpenKind(h, "Z"));
    MainWindow* w = h.window();
    // Short enough for the column to scroll.
    w->resize(1000, 400);
    QWidget* panel = FamilyPanel(w, family);
    QWidget* target = nullptr;
    if (control == QLatin1String("list"))
        target = panel->findChild<QComboBox*>();
    else if (control == QLatin1String("spin"))
        target = panel->findChild<QSpinBox*>();
    else
        target = PanelSlider(panel, control.toLatin1().constData());
    QVERIFY(target);
    // Reads the current value of whichever kind of control the row names.
    const auto value = [target] {
        if (auto* box = qobject_cast<QComboBox*>(target))
            return box->currentIndex();
        if (auto* spin = qobject_cast<QSpinBox*>(target))
            return spin->value();
        return static_cast<QSlider*>(target)->value();
    };
    QScrollBar* column = w->findChild<QScrollArea*>()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(column->maximum() > 0, kPatienceMs);
    // Starting half way lets the column scroll in either direction.
    column->setValue(column->maximum() / 2);
    const auto notch = [target] {
        // An angle delta of -120 is one wheel notch downward; the event is sent straight to the
        // control at its point (4, 4).
        QWheelEvent wheel(QPointF(4, 4), target->mapToGlobal(QPoint(4, 4)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    const int before = value();
    const int top = column->value();
    h.sdk().clearCallLog();

    // An unfocused control must pass the wheel on: its value stays, the column scrolls down, and
    // no put entry reaches the Zizozud library.
    notch();
    QCOMPARE(value(), before);
    QVERIFY(column->value() > top);
    for (const SimSdkControl::Call& call : h.sdk().callLog(Z))
        QVERIFY2(!call.entry.contains(QLatin1String("_put_")), qPrintable(call.entry));

    // Chosen, the control takes the wheel and the column stays.
    w->activateWindow();
    // Focus needs an active window, so the test waits for activation before giving the control
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(w, kPatienceMs));
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(target->hasFocus(), kPatienceMs);
    const int scrolled = column->value();
    notch();
    // With focus, the control takes the notch and the column stays where it was.
    QVERIFY(value() != before);
    QCOMPARE(column->value(), scrolled);
}

void TestMainWindowPanels::longValueLabelKeepsWithinTheColumn_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<uint>("exposureUs");
    // The times are in microseconds: 70000000 is 70 s and 3723456789 is a little over an hour.
    QTest::newRow("German, 70 s") << int(LANG_GERMAN) << 70000000u;
    QTest::newRow("German, over an hour") << int(LANG_GERMAN) << 3723456789u;
    QTest::newRow("Russian, over an hour") << int(LANG_RUSSIAN) << 3723456789u;
}

void TestMainWindowPanels::longValueLabelKeepsWithinTheColumn()
{
    QFETCH(int, lang);
    QFETCH(uint, exposureUs);
    MainWindowHarness h;
    QVERIFY(h.configure());
    // The language is written before the window is created, so the panels are built with its
    // texts.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
              QStringLiteral("LumvarnX"))
        .setValue(QStringLiteral("SettingLang"), lang);
    MainWindow* w = h.createWindow();
    w->resize(1280, 900);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, kPatienceMs));
    auto* area = w->findChild<QScrollArea*>();
    RyExpPanel* exp = Shown<RyExpPanel>(w);
    // A snapshot of every label's text lets the test find the value label that SetExpTimeLabel
    // changes; if several change, the last one found is used.
    QHash<QLabel*, QString> textsBefore;
    for (QLabel* label : exp->findChildren<QLabel*>())
        textsBefore.insert(label, label->text());
    exp->SetExpTimeLabel(exposureUs);
    QLabel* value = nullptr;
    for (QLabel* label : exp->findChildren<QLabel*>()) {
        if (label->text() != textsBefore.value(label))
            value = label;
    }
    QVERIFY(value);
    // Each layout that grows asks its parent's anew; the value has its room
    // once the last of them has answered.
    QTRY_VERIFY_WITH_TIMEOUT(value->width() >= value->sizeHint().width(), kPatienceMs);

    // The column keeps the dock's width, and so every panel its right edge.
    const int column = area->viewport()->width();
    // The panels must fit the viewport's width, leaving no horizontal overflow.
    QVERIFY2(area->widget()->width() <= column,
                 qPrintable(QStringLiteral("%1 px of panels in a column of %2 px")
                                .arg(area->widget()->width()).arg(column)));
    for (QLabel* label : exp->findChildren<QLabel*>()) {
        // Each label's rectangle, mapped into the exposure panel, must lie inside the panel, so no
        // text reaches past its right edge.
        const QRect inPanel(label->mapTo(exp, QPoint(0, 0)), label->size());
        QVERIFY2(exp->rect().contains(inPanel), qPrintable(label->text()));
    }
}

QTEST_MAIN(TestMainWindowPanels)
#include "tst_mainwindowpanels.moc"
