// Small readers shared by the panel tests.
#pragma once

#include <QList>
#include <QPoint>

class QSignalSpy;
class QSlider;

// The first argument of every emission the spy saw, as ints.
QList<int> SpyInts(const QSignalSpy& spy);
// Where a user would press to grab the slider's handle.
QPoint SliderHandleCentre(QSlider* slider);
