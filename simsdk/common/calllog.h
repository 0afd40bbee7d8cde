#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

// What the program called, for tests to read back, and the one-shot failures
// they arm ("the next n calls of this entry fail").
class CallLog
{
public:
    void record(const char* entry, const std::string& args, long long result);
    // One line per call, oldest first: "entry(args) = result\n".
    std::string text() const;
    void clear();

    void failNext(const std::string& entry, int count);
    // True when a failure was armed for this entry; uses one of them up.
    bool consumeFailure(const char* entry);
    void clearFailures();

private:
    struct Call {
        std::string entry;
        std::string args;
        long long result;
    };
    static constexpr size_t MaxCalls = 50000;

    mutable std::mutex m_mutex;
    std::deque<Call> m_calls;
    std::map<std::string, int> m_failures;
};
