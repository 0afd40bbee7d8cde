#pragma once

#include <QtGlobal>

// What this process holds right now, from /proc/self; -1 where it cannot be read.
struct ProcessFigures
{
    int descriptors = -1;
    qint64 residentKiB = -1;
    int threads = -1;

    static ProcessFigures now();
};
