#pragma once

#include <string>
#include <type_traits>

// How the call log writes arguments: numbers in decimal, strings quoted,
// out-pointers as "&" (null as "null"), several joined by ", ".
class SimArgs
{
public:
    static std::string text() { return std::string(); }

    template <typename T, typename... More>
    static std::string text(const T& first, const More&... more)
    {
        std::string s = one(first);
        if constexpr (sizeof...(more) > 0)
            s += ", " + text(more...);
        return s;
    }

    static std::string levels(const unsigned short low[4], const unsigned short high[4]);

private:
    static std::string one(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }
    static std::string one(char* s) { return one(static_cast<const char*>(s)); }
    template <typename T>
    static std::string one(const T& v)
    {
        if constexpr (std::is_pointer_v<T>)
            return v ? "&" : "null";
        else
            return std::to_string(v);
    }
};
