#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Writes 24-bit frames (rows padded to 4 bytes, top row first) into a video
// file through GStreamer. The file's extension picks the format: ".mp4" and
// ".mov" hold H.264 in fragments of a second, so that a file cut short (a
// full disk, a killed process) plays up to its last fragment; ".avi" holds
// Motion JPEG. The rate is fixed: frame n is shown at n / fps however late
// it came, so a frame the caller skips shortens the file. One object per
// file; not thread-safe (one writing thread at a time).
class VideoFileWriter
{
public:
    enum class PixelOrder { BGR, RGB };

    // bitrate is in bit/s and steers H.264 only. Null when the size, rate or
    // extension is unusable, the folder does not exist, a needed GStreamer
    // element is missing or refuses the frame size (the containers take no
    // side below 16), or the pipeline will not start. Nothing is written then.
    static std::unique_ptr<VideoFileWriter> open(const std::string& path, int width, int height,
                                                 int fps, int bitrate, PixelOrder order);

    // Bytes of one padded row and of one frame, as write() expects them.
    static int strideFor(int width);
    static size_t frameBytesFor(int width, int height);

    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    // Copies one frame of frameBytesFor(width, height) bytes. Blocks only
    // while the encoder is a few frames behind. False once the pipeline has
    // failed or after finish().
    bool write(const unsigned char* frame);

    // Ends the stream and closes the file. True when the file was completed
    // without error and holds at least one frame; a file that got no frame is
    // removed. Later calls return the same answer and do nothing.
    bool finish();

    int framesWritten() const;

private:
    struct Pipeline;
    explicit VideoFileWriter(std::unique_ptr<Pipeline> pipeline);

    std::unique_ptr<Pipeline> m_pipeline;
};
