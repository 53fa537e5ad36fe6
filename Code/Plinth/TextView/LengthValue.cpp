// The length reader shared by the markup's length-valued tags.
#include "Plinth/TextView/LengthValue.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/LengthUnits.h"
#include "Plinth/TextView/TextSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Plinth::Text
{
namespace
{
// Splits markup text into a number and a unit suffix, looks the suffix up in the text system's
// table and converts the result to pixels, with helpers that bring floats into integer range.
// ReadLength accepts any lower-case suffix; only FindLengthUnit tells whether it is known.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
}

LengthReading ReadLength(const char* text)
{
    LengthReading reading;
    const char* p = text;
    uint64_t integer = 0;
    // Clamping after each digit keeps the next integer * 10 + 9 far inside 64 bits, however many
    // digits follow.
    for (; IsDigit(*p); ++p)
        integer = std::min<uint64_t>(integer * 10 + static_cast<uint64_t>(*p - '0'), UINT32_MAX);
    double value = static_cast<double>(integer);
    // Reached without integer digits too, so ".5em" reads as 0.5 with unit "em".
    if (*p == '.') {
        double scale = 1.0;
        for (++p; IsDigit(*p); ++p) {
            scale /= 10.0;
            value += scale * (*p - '0');
        }
    }
    reading.value = static_cast<float>(value);
    const char* unit = p;
    while (*p >= 'a' && *p <= 'z')
        ++p;
    reading.unit.assign(unit, p);
    reading.stop = p;
    return reading;
}

float Length::Convert(const LayoutSettings& settings) const
{
    return unit != nullptr ? unit->Convert(settings, value) : value;
}

bool FindLengthUnit(const std::string& suffix, const LengthUnit*& unit)
{
    // Stays null for an unknown suffix as well, so only the return value tells that from plain
    // pixels.
    unit = nullptr;
    if (suffix.empty())
        return true;
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    return system->GetLengthUnits()->Find(suffix, unit);
}

int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds to 2147483648, the first value whose cast would be
    // undefined.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t TruncateToUnsigned(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 4294967295.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}
}
