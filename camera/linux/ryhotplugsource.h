// Tells the hot-plug watcher that a USB device arrived or left.
#pragma once

#include <QObject>

class RYHotplugSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void deviceArrivedOrLeft();
};

// Reports only when told to, for tests and simulated cameras.
class RYFakeHotplugSource : public RYHotplugSource
{
    Q_OBJECT

public:
    using RYHotplugSource::RYHotplugSource;
    void report() { emit deviceArrivedOrLeft(); }
};
