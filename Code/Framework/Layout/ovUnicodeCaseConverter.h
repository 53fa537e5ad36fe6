// Upper and lower case of text one code point at a time, through two fixed tables of one-to-one
// pairs (no context such as a final sigma, no code point that becomes several). Code points the
// tables lack, those above U+FFFF among them, stay as they are. One converter serves the whole
// process; it is read-only once built, so any thread may use it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
class UnicodeCaseConverter
{
public:
    UnicodeCaseConverter();
    virtual ~UnicodeCaseConverter();

    // Changes the text in place.
    void ToUpper(std::u32string& text) const;
    void ToLower(std::u32string& text) const;
    uint32_t ToUpper(uint32_t codePoint) const;
    uint32_t ToLower(uint32_t codePoint) const;

    // Pairs (from, to), ascending by from.
    const std::vector<std::pair<uint32_t, uint32_t>>& GetUpperTable() const { return m_Upper; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetLowerTable() const { return m_Lower; }

    static const UnicodeCaseConverter& Instance();

private:
    std::vector<std::pair<uint32_t, uint32_t>> m_Upper;
    std::vector<std::pair<uint32_t, uint32_t>> m_Lower;
};
}
