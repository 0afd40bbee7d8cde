/*
 * Lowers the soft file-size limit for the object's lifetime with SIGXFSZ ignored, so an oversized
 * write fails instead of killing the process; only a fully successful setup is undone.
 */
#include "filesizelimit.h"

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    if (getrlimit(RLIMIT_FSIZE, &m_old) != 0 || sigaction(SIGXFSZ, &ignore, &m_oldAction) != 0)
        return;
    rlimit capped = m_old;
    capped.rlim_cur = bytes;
    m_valid = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    if (!m_valid)
        sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_valid)
        return;
    setrlimit(RLIMIT_FSIZE, &m_old);
    sigaction(SIGXFSZ, &m_oldAction, nullptr);
}
