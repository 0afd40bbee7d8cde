/*
 * Holds a list of calls capped at MaxCalls, and a map from entry name to the armed failures left.
 * Every method takes the one mutex, so the program's threads and a test can use it at once.
 */
#include "calllog.h"

void CallLog::record(const char* entry, const std::string& args, long long result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At the cap the oldest call is dropped, so the newest are kept.
    if (m_calls.size() >= MaxCalls)
        m_calls.pop_front();
    m_calls.push_back({entry, args, result});
}

std::string CallLog::text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (const Call& c : m_calls)
        out += c.entry + "(" + c.args + ") = " + std::to_string(c.result) + "\n";
    return out;
}

void CallLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void CallLog::failNext(const std::string& entry, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A count of zero or less disarms the entry.
    if (count > 0)
        m_failures[entry] = count;
    else
        m_failures.erase(entry);
}

bool CallLog::consumeFailure(const char* entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_failures.find(entry);
    if (it == m_failures.end())
        return false;
    // Using up the last armed failure removes the entry, so the following call succeeds.
    if (--it->second <= 0)
        m_failures.erase(it);
    return true;
}

void CallLog::clearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}
