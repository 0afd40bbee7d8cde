#pragma once

#include <sys/resource.h>

#include <csignal>

// A full disk for this process: while it lives, no file can grow beyond
// `bytes`, and a write past it fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isValid() const { return m_valid; }

private:
    struct rlimit m_old {};
    struct sigaction m_oldAction {};
    bool m_valid = false;
};
