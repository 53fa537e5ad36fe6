// Lengths in markup data ("12", "1.5em", ".5", "10vw"): ASCII digits, an optional "." and fraction
// digits, then the longest run of lower-case letters as the unit. No sign, no exponent. A length
// keeps its unit from the text system's table and converts to pixels under the settings in force
// each time it is applied, so that "em" follows the font size there.
#pragma once

#include <cstdint>
#include <string>

namespace Plinth::Text
{
class LengthUnit;
struct LayoutSettings;

struct LengthReading
{
    float value = 0.0f;
    std::string unit;
    // The first byte not read.
    const char* stop = nullptr;
};

// Reads from text (NUL-terminated) as far as a length goes; an integer part beyond 32 bits saturates.
LengthReading ReadLength(const char* text);

struct Length
{
    float value = 0.0f;
    // Null: pixels.
    const LengthUnit* unit = nullptr;

    float Convert(const LayoutSettings& settings) const;
    bool operator==(const Length& other) const { return value == other.value && unit == other.unit; }
};

// The unit of the text system's table for a suffix; true with null for no suffix, false for an
// unknown one.
bool FindLengthUnit(const std::string& suffix, const LengthUnit*& unit);

// Float to integer with the fraction dropped, held within the integer's range.
int32_t TruncateToInt(float value);
uint32_t TruncateToUnsigned(float value);
}
