// Owning handles for libudev objects and file descriptors.
#pragma once

#include <libudev.h>
#include <unistd.h>

#include <memory>

// One overload per libudev type, so each alias below drops its reference with the matching unref
// call when it goes out of scope.
struct RYUdevDeleter {
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
    void operator()(udev_monitor* p) const { udev_monitor_unref(p); }
};

using RYUdev = std::unique_ptr<udev, RYUdevDeleter>;
using RYUdevEnumerate = std::unique_ptr<udev_enumerate, RYUdevDeleter>;
using RYUdevDevice = std::unique_ptr<udev_device, RYUdevDeleter>;
using RYUdevMonitor = std::unique_ptr<udev_monitor, RYUdevDeleter>;

// Move-only owner of a file descriptor. -1 means none, and any descriptor still held is closed on
// destruction or reset.
class RYFd
{
public:
    RYFd() = default;
    explicit RYFd(int fd)
        : fd(fd)
    {
    }
    ~RYFd() { reset(); }
    RYFd(RYFd&& other) noexcept
        : fd(other.release())
    {
    }
    // Without the self check, reset would close the descriptor before release could take it back.
    RYFd& operator=(RYFd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd = other.release();
        }
        return *this;
    }
    RYFd(const RYFd&) = delete;
    RYFd& operator=(const RYFd&) = delete;

    int get() const { return fd; }
    bool isValid() const { return fd >= 0; }
    // Hands the descriptor over without closing it, leaving this object empty. The caller must
    // then close it.
    int release()
    {
        const int taken = fd;
        fd = -1;
        return taken;
    }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};
