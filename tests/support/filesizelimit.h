#pragma once

#include <sys/resource.h>

#include <csignal>

// Stands in for a full disk: while it lives, no file of this process grows
// past the limit, and a write beyond it fails (instead of ending the process).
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
    struct sigaction m_oldAction{};
    bool m_valid = false;
};
