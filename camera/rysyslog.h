// Diagnostics of the UVC stack go to the system log; the text is always an
// argument, never the format, since it may carry device names.
#pragma once

#include <QString>

#include <syslog.h>

inline void rySysLog(int priority, const QString& text)
{
    syslog(priority, "%s", text.toUtf8().constData());
}
