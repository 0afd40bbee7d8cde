#include "filesizelimit.h"

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
        return;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = m_old;
    capped.rlim_cur = bytes;
    m_valid = setrlimit(RLIMIT_FSIZE, &capped) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_valid)
        setrlimit(RLIMIT_FSIZE, &m_old);
    if (m_oldHandler != SIG_ERR)
        std::signal(SIGXFSZ, m_oldHandler);
}
