/*
 * Builds the Scenario from JSON text, from the file named in LUMVARN_SIM_SCENARIO, or as a fixed
 * default of one Zizozud and one Kestnam camera. fromJson reads the scenario-wide rate, step mode
 * and write delay, then each camera entry through readCommon, with readKestnam adding the
 * Kestnam-only keys. Most absent keys keep the config structs' defaults. fromEnvironment falls
 * back to builtIn with a warning when the file cannot be read or parsed.
 */
#include "scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <algorithm>

namespace {

uint32_t fourccFromText(const QString& text)
{
    // The text is cut or padded with spaces to four Latin-1 bytes, first character lowest: "ab"
    // gives 'a', 'b', ' ', ' ' from low byte to high.
    const QByteArray b = text.toLatin1().leftJustified(4, ' ', true);
    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
           uint32_t(uint8_t(b[3])) << 24;
}

void readCommon(const QJsonObject& o, int index, const char* prefix, SimCameraConfig* c)
{
    // Unnamed entries are numbered from one by position: the second Kestnam entry becomes "Kestnam
    // 2" with id "Kestnam-2".
    c->name = o.value("name").toString(QString("%1 %2").arg(prefix).arg(index + 1)).toStdString();
    c->id = o.value("id").toString(QString("%1-%2").arg(prefix).arg(index + 1)).toStdString();
    c->plugged = o.value("plugged").toBool(true);
    c->frameRate = o.value("frameRate").toDouble(0);
    const QJsonObject e = o.value("exposure").toObject();
    c->exposure.min = uint32_t(e.value("min").toDouble(c->exposure.min));
    c->exposure.max = uint32_t(e.value("max").toDouble(c->exposure.max));
    c->exposure.def = uint32_t(e.value("def").toDouble(c->exposure.def));
    c->lensCap = o.value("lensCap").toBool(false);
    for (const QJsonValue& v : o.value("hotPixels").toArray()) {
        const QJsonArray p = v.toArray();
        // Each hot pixel is a two-number array; a missing element reads as 0.
        c->hotPixels.emplace_back(p.at(0).toInt(), p.at(1).toInt());
    }
    c->sceneTemperature = o.value("sceneTemperature").toInt(c->sceneTemperature);
    c->sceneTint = o.value("sceneTint").toInt(c->sceneTint);
    const QJsonObject f = o.value("faults").toObject();
    c->faults.openFails = f.value("openFails").toBool(false);
    c->faults.startFails = f.value("startFails").toBool(false);
    c->faults.pullFails = f.value("pullFails").toBool(false);
    c->faults.errorAfter = f.value("errorAfter").toInt(0);
    c->faults.removalAfter = f.value("removalAfter").toInt(0);
    c->faults.eventInStart = unsigned(f.value("eventInStart").toInt(0));
    c->faults.eventInClose = f.value("eventInClose").toBool(false);
}

void readKestnam(const QJsonObject& o, SimKestnamConfig* k)
{
    const QJsonValue kind = o.value("kind");
    // A string gives its first character and a number gives the code itself. An empty string or a
    // missing key keeps 'I'.
    if (kind.isString() && !kind.toString().isEmpty())
        k->kind = kind.toString().at(0).toLatin1();
    else if (kind.isDouble())
        k->kind = kind.toInt();
    k->width = o.value("width").toInt(k->width);
    k->height = o.value("height").toInt(k->height);
    // This is read after width and height because it defaults to twice them: width 640 gives
    // sensorWidth 1280.
    k->sensorWidth = o.value("sensorWidth").toInt(2 * k->width);
    k->sensorHeight = o.value("sensorHeight").toInt(2 * k->height);
    const QJsonValue fourcc = o.value("fourcc");
    // The string "fail" sets fourccFails and leaves fourcc at its default.
    if (fourcc.isString() && fourcc.toString() == "fail")
        k->fourccFails = true;
    else if (fourcc.isString())
        k->fourcc = fourccFromText(fourcc.toString());
    else if (fourcc.isDouble())
        k->fourcc = uint32_t(fourcc.toDouble());
    k->echo = o.value("echo").toBool(false);
    k->exposureStep = std::max(0, o.value("exposureStep").toInt(0));
    const QJsonObject caps = o.value("caps").toObject();
    for (auto it = caps.begin(); it != caps.end(); ++it) {
        std::vector<int> group;
        for (const QJsonValue& v : it.value().toArray())
            group.push_back(v.toInt());
        // Each group is padded with zeros or cut to four values: unavailable, min, max, default.
        group.resize(4, 0);
        // Keys are parsed in base 0, so "0x10" and "16" name one id, and two keys naming one id
        // leave one group. A key that does not parse becomes 0.
        k->caps[it.key().toInt(nullptr, 0)] = group;
    }
}

}  // namespace

Scenario Scenario::builtIn()
{
    Scenario s;
    SimZizozudConfig z;
    z.name = "Zizozud Z-Multi";
    z.id = "zizozud-1";
    s.zizozud.push_back(z);
    SimKestnamConfig k;
    k.name = "Kestnam K-1280";
    k.id = "kestnam-1";
    s.kestnam.push_back(k);
    return s;
}

bool Scenario::fromJson(const std::string& json, Scenario* out, std::string* error)
{
    // Empty text yields the built-in scenario, not a parse error.
    if (json.empty()) {
        *out = builtIn();
        return true;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // Anything but a top-level object is rejected, with the parser's message in error.
    if (!doc.isObject()) {
        *error = parseError.errorString().toStdString();
        return false;
    }
    const QJsonObject root = doc.object();
    Scenario s;
    s.frameRate = root.value("frameRate").toDouble(25);
    s.stepMode = root.value("step").toBool(false);
    s.videoWriteMs = std::max(0, root.value("videoWriteMs").toInt(0));
    const QJsonArray zs = root.value("zizozud").toArray();
    for (int i = 0; i < zs.size(); ++i) {
        SimZizozudConfig z;
        readCommon(zs.at(i).toObject(), i, "Zizozud", &z);
        z.model = zs.at(i).toObject().value("model").toString("Z-Multi").toStdString();
        s.zizozud.push_back(z);
    }
    const QJsonArray ks = root.value("kestnam").toArray();
    for (int i = 0; i < ks.size(); ++i) {
        SimKestnamConfig k;
        readCommon(ks.at(i).toObject(), i, "Kestnam", &k);
        readKestnam(ks.at(i).toObject(), &k);
        s.kestnam.push_back(k);
    }
    *out = s;
    return true;
}

Scenario Scenario::fromEnvironment()
{
    const QString path = qEnvironmentVariable("LUMVARN_SIM_SCENARIO");
    if (path.isEmpty())
        return builtIn();
    QFile file(path);
    Scenario s;
    // Preset for a file that cannot be opened; fromJson replaces it only on a parse failure.
    std::string error = "cannot read the file";
    // An empty file takes fromJson's empty-text path and yields the built-in scenario, without a
    // warning.
    if (file.open(QIODevice::ReadOnly) && fromJson(file.readAll().toStdString(), &s, &error))
        return s;
    qWarning("simulated cameras: scenario %s unusable (%s); using the built-in one", qPrintable(path),
             error.c_str());
    return builtIn();
}
