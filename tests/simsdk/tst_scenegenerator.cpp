/*
 * Checks that a SceneGenerator kept across frames renders each frame byte for byte as a freshly
 * built one does, while one image parameter is switched on, held and switched off again. Changes()
 * holds one edit per parameter and drives one data row each. Generator gives the kept and the
 * fresh generator the same setup, and Render gives both renders the same starting buffer, so any
 * difference comes from what the kept generator carried over from earlier frames.
 */
#include "common/scenegenerator.h"

#include <QtTest>

#include <functional>
#include <vector>

namespace {

const int W = 64, H = 48;

// Returns a new frame of frameBytes(W, H) bytes filled with 0xAA before rendering, so the two
// renders compared in a step start from identical contents.
std::vector<uint8_t> Render(const SceneGenerator& generator, const ImageParams& p, uint32_t sequence, bool still)
{
    std::vector<uint8_t> frame(SceneGenerator::frameBytes(W, H), 0xAA);
    generator.render(p, sequence, still, frame.data());
    return frame;
}

using Change = std::function<void(ImageParams&)>;

// One change of every image parameter.
const std::vector<std::pair<const char*, Change>>& Changes()
{
    // Built once on first use; the data function and the test both index this same vector, so a
    // row number always names the same change.
    static const std::vector<std::pair<const char*, Change>> changes = {
        {"exposure", [](ImageParams& p) { p.exposureMicros = 20000; }},
        {"gain", [](ImageParams& p) { p.gainPercent = 150; }},
        {"temperature", [](ImageParams& p) { p.temperature = 4000; }},
        {"tint", [](ImageParams& p) { p.tint = 700; }},
        {"blue gain", [](ImageParams& p) { p.rgbGain[2] = 200; }},
        {"hue", [](ImageParams& p) { p.hue = 90; }},
        {"saturation", [](ImageParams& p) { p.saturation = 40; }},
        {"brightness", [](ImageParams& p) { p.brightness = 30; }},
        {"contrast", [](ImageParams& p) { p.contrast = -50; }},
        {"gamma", [](ImageParams& p) { p.gamma = 180; }},
        {"grey", [](ImageParams& p) { p.grey = true; }},
        {"horizontal flip", [](ImageParams& p) { p.hflip = true; }},
        {"vertical flip", [](ImageParams& p) { p.vflip = true; }},
        {"lens cap", [](ImageParams& p) { p.lensCap = true; }},
        {"byte order", [](ImageParams& p) { p.rgbOrder = true; }},
        {"green low level", [](ImageParams& p) { p.levelLow[1] = 60; }},
        {"red high level", [](ImageParams& p) { p.levelHigh[0] = 120; }},
        {"scene light", [](ImageParams& p) { p.sceneTemperature = 3000; }},
        {"scene tint", [](ImageParams& p) { p.sceneTint = 1300; }},
    };
    return changes;
}

// The common setup: constructor arguments W, H, 4 * W, 4 * H and false, plus the same two hot
// pixels, so a fresh one differs from the kept one only in the frames it has already rendered.
struct Generator : SceneGenerator {
    Generator()
        : SceneGenerator(W, H, 4 * W, 4 * H, false)
    {
        setHotPixels({{3, 5}, {40, 30}});
    }
};

}  // namespace

class TstSceneGenerator : public QObject
{
    Q_OBJECT

private slots:
    void keptFramesMatchFreshRenders_data();
    void keptFramesMatchFreshRenders();
};

void TstSceneGenerator::keptFramesMatchFreshRenders_data()
{
    QTest::addColumn<int>("row");
    // One row per change, named after it; the row carries only the index back into Changes().
    for (size_t i = 0; i < Changes().size(); ++i)
        QTest::newRow(Changes()[i].first) << int(i);
}

void TstSceneGenerator::keptFramesMatchFreshRenders()
{
    QFETCH(int, row);
    // A frame must follow every parameter at once, the disc must leave no
    // trail and the marks must carry each frame's own number.
    const Generator kept;
    const ImageParams base;
    ImageParams changed = base;
    Changes()[size_t(row)].second(changed);
    // Six frames: base twice, the change arriving, the change with still set, the change again,
    // then back to base, so the kept generator must follow a parameter coming, staying and going.
    const struct {
        const ImageParams& params;
        bool still;
    } steps[] = {{base, false}, {base, false}, {changed, false}, {changed, true}, {changed, false}, {base, false}};
    std::vector<uint8_t> previous;
    uint32_t sequence = 0;
    for (const auto& step : steps) {
        // Incremented first, so the frames are numbered 1 to 6.
        ++sequence;
        const std::vector<uint8_t> frame = Render(kept, step.params, sequence, step.still);
        // The fresh Generator has rendered nothing before, so equality means nothing the kept one
        // remembers alters the output.
        QVERIFY2(frame == Render(Generator(), step.params, sequence, step.still),
                 qPrintable(QStringLiteral("frame %1").arg(sequence)));
        // Every step has its own sequence number, so even steps with the same parameters must give
        // different bytes; the first frame is compared with an empty vector.
        QVERIFY(frame != previous);
        previous = frame;
    }
}

QTEST_APPLESS_MAIN(TstSceneGenerator)
#include "tst_scenegenerator.moc"
