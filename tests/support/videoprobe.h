#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// What a video file decodes to, frame by frame, through GStreamer.
struct VideoProbeResult
{
    bool ok = false;
    int frames = 0;
    int width = 0;
    int height = 0;
    QVector<QImage> images;  // RGB888, one per frame, only when asked for
    QVector<qint64> timestampsNs;  // presentation time of each frame
    QString error;
};

// Decodes the whole file before returning.
VideoProbeResult probeVideo(const QString& path, bool keepImages);
