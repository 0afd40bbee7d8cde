#pragma once

#include <csignal>

#include <sys/resource.h>

// Caps the size of every file the process writes, as a full disk would stop
// it: a write past the cap fails (EFBIG) instead of raising SIGXFSZ. The old
// cap and signal handling come back with the object.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isValid() const { return m_valid; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_ERR;
    bool m_valid = false;
};
