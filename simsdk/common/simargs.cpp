/*
 * Writes four level pairs as low..high joined by commas; a null array falls back to text().
 */
#include "simargs.h"

std::string SimArgs::levels(const unsigned short low[4], const unsigned short high[4])
{
    if (!low || !high)
        return text(low, high);
    std::string s;
    for (int c = 0; c < 4; ++c)
        s += (c ? ", " : "") + std::to_string(low[c]) + ".." + std::to_string(high[c]);
    return s;
}
