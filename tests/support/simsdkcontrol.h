#pragma once

#include "patience.h"
#include "simcontrol.h"

#include <QImage>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// An entry point of a loaded stand-in; a missing one ends the test run.
template <typename F>
F ResolveEntry(QLibrary& lib, const char* name)
{
    auto f = reinterpret_cast<F>(lib.resolve(name));
    if (!f)
        qFatal("missing entry %s", name);
    return f;
}

// The test controls of both stand-in camera libraries, loaded from the
// executable's folder (the same files, so the same state, the program uses).
// Entry names decide the library: "Zizozud_..." darirido, "Kestnam_..." vevovadu.
class SimSdkControl
{
public:
    enum Library { Zizozud, Kestnam };

    struct Call {
        QString entry;
        QString args;
        qint64 result;
    };

    SimSdkControl();
    ~SimSdkControl();
    SimSdkControl(const SimSdkControl&) = delete;
    SimSdkControl& operator=(const SimSdkControl&) = delete;

    bool isValid() const;
    QString errorString() const { return m_error; }

    // Gives both libraries the scenario (an empty text: the built-in one).
    bool configure(const QString& json);
    bool setStepMode(bool on);
    // Renders frames on a streaming camera and waits until their callbacks returned.
    bool step(Library lib, int camera, int frames = 1, int timeoutMs = kPatienceMs);
    // The same one frame at a time, handling this thread's posted events after
    // each, so a program under test deals with every frame before the next.
    bool stepAndDeliver(Library lib, int camera, int frames = 1);
    qint64 framesDelivered(Library lib, int camera) const;
    bool isOpen(Library lib, int camera) const;
    bool isStreaming(Library lib, int camera) const;
    bool plug(Library lib, int camera, bool plugged);
    bool failNext(const QString& entry, int count = 1);
    bool setFault(Library lib, int camera, const QString& fault, int value);
    bool setLensCap(Library lib, int camera, bool on);
    // Every later stream start of the camera fires event (0: none) through its
    // callback on the calling thread, before the start call returns.
    bool setEventInStart(Library lib, int camera, uint event);
    // The camera's close, when it streams, fires one image event more
    // through its callback on the calling thread.
    bool setEventInClose(Library lib, int camera, bool on);
    bool setEcho(int camera, bool on);
    // Zizozud only: a size change leaves the old size's last frame to pull.
    bool setKeepFrameOnResize(int camera, bool on);

    QVector<Call> callLog(Library lib) const;
    // The argument texts of every logged call of entry, oldest first.
    QStringList calls(const QString& entry) const;
    // The same without the camera handle that leads them.
    QStringList callArgs(const QString& entry) const;
    void clearCallLog();

    // Marks of a pulled frame (24-bit, rows padded to four bytes).
    static quint32 sequenceOf(const uchar* frame);
    static bool hasMarker(const uchar* frame, bool rgbOrder, bool still);
    // The sequence number from the blocks along the bottom edge, -1 when
    // they cannot be read (decoded video frames are RGB888 images).
    static int sequenceFromBlocks(const QImage& image);

private:
    struct Api;
    static Library libraryOf(const QString& entry);

    std::unique_ptr<Api> m_api[2];
    QString m_error;
};
