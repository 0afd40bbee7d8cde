// A disabled slider looks disabled in every panel that has sliders: it is
// drawn fainter than the same slider enabled, also at the start of its range,
// where an enabled slider shows no coloured groove either.
#include "patience.h"
#include "ryawbpanel.h"
#include "rycolorpanel.h"
#include "ryframepanel.h"
#include "ryhdmimiscpanel.h"
#include "ryllexppanel.h"
#include "rynexppanel.h"
#include "ryrgbwbpanel.h"
#include "rytwbpanel.h"

#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Make = std::function<RyPanel*(QWidget* window)>;

// One maker per panel that has sliders. The name labels the data rows, and each maker builds its
// panel with the test's window as main window.
const struct {
    const char* name;
    Make make;
} kPanels[] = {
    {"colour adjustment", [](QWidget* w) { return new RyColorPanel({}, w, false); }},
    {"exposure", [](QWidget* w) { return new RyNExpPanel({}, w); }},
    {"exposure with low-light compensation", [](QWidget* w) { return new RyLLExpPanel({}, w); }},
    {"temperature and tint", [](QWidget* w) { return new RyTWBPanel({}, w); }},
    {"automatic white balance", [](QWidget* w) { return new RyAWBPanel({}, w); }},
    {"red, green and blue", [](QWidget* w) { return new RyRGBWBPanel({}, w, false); }},
    {"frame speed", [](QWidget* w) { return new RyFramePanel({}, w); }},
    {"sharpness and denoise", [](QWidget* w) { return new RyHDMIMiscPanel({}, w); }},
};

// The lightness of the darkest pixel: the outline of groove and handle.
int Darkest(QSlider* slider)
{
    // Renders the slider as shown. Lightness runs 0..255, so 255 starts the search and any drawn
    // outline lowers it.
    const QImage image = slider->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    }
    return darkest;
}

}  // namespace

class TestRySliderStyle : public QObject
{
    Q_OBJECT

private slots:
    void disabledSliderLooksFaded_data();
    void disabledSliderLooksFaded();
};

void TestRySliderStyle::disabledSliderLooksFaded_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("atStart");
    // Every panel is tested twice: with its sliders at the minimum and in the middle of their
    // range.
    for (int i = 0; i < int(std::size(kPanels)); ++i) {
        QTest::addRow("%s, at the start", kPanels[i].name) << i << true;
        QTest::addRow("%s, in the middle", kPanels[i].name) << i << false;
    }
}

void TestRySliderStyle::disabledSliderLooksFaded()
{
    QFETCH(int, panel);
    QFETCH(bool, atStart);
    QWidget window;
    // The test owns the panel; the window is only handed to the panel's constructor.
    std::unique_ptr<RyPanel> shown(kPanels[panel].make(&window));
    // Every panel gets the same width and its own preferred height before being shown.
    shown->resize(320, shown->sizeHint().height());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get(), kPatienceMs));

    const QList<QSlider*> sliders = shown->findChildren<QSlider*>();
    QVERIFY(!sliders.isEmpty());
    QStringList alike;
    for (QSlider* slider : sliders) {
        // Sliders the panel keeps but does not show are skipped.
        if (!slider->isVisible())
            continue;
        // The middle is (minimum + maximum) / 2; for example -128..128 gives 0.
        slider->setValue(atStart ? slider->minimum() : (slider->minimum() + slider->maximum()) / 2);
        slider->setEnabled(true);
        const int enabled = Darkest(slider);
        slider->setEnabled(false);
        const int disabled = Darkest(slider);
        // A disabled slider must have its darkest pixel at least 20 lighter than when enabled.
        // Every failing slider is collected, so one report lists them all.
        if (disabled < enabled + 20)
            alike << QStringLiteral("%1 enabled, %2 disabled").arg(enabled).arg(disabled);
    }
    QVERIFY2(alike.isEmpty(), qPrintable(alike.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestRySliderStyle)
#include "tst_rysliderstyle.moc"
