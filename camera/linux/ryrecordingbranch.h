// One recording of a running capture pipeline: a branch from its tee,
// queue ! videoconvert ! I420 ! x264enc ! qtmux ! filesink in a bin of its
// own, added while the picture goes on and ended by an end of stream sent
// into the branch alone.
#pragma once

#include "rygstptr.h"

#include <QString>

#include <atomic>
#include <memory>

class RYRecordingBranch : public std::enable_shared_from_this<RYRecordingBranch>
{
public:
    // Built in the pipeline but not yet linked; null when it cannot be built.
    static std::shared_ptr<RYRecordingBranch> build(GstBin* pipeline, GstElement* tee, const QString& path);
    RYRecordingBranch(const RYRecordingBranch&) = delete;
    RYRecordingBranch& operator=(const RYRecordingBranch&) = delete;

    const QString& path() const { return file; }
    // The element posted a message from inside the branch.
    bool holds(GstObject* origin) const;
    // The message is the file writer's end of stream.
    bool isEndOfFile(GstMessage* message) const;
    // Frames have reached the file: a movie without any does not play.
    bool holdsFrames() const { return encoded > 0; }

    // Starts writing; false when the file cannot be opened.
    bool play();
    // Unhooks the branch from the tee once the tee does not push into it,
    // then sends it the end of stream; returns at once.
    void finish();
    // Takes the branch out of the pipeline; the tee goes on without it.
    void remove();

private:
    RYRecordingBranch() = default;

    RYElementPtr pipeline;
    RYElementPtr tee;
    RYElementPtr bin;
    RYElementPtr writer;
    RYPadPtr input;
    RYPadPtr teePad;
    QString file;
    std::atomic<int> encoded{0};
};
