// Readers of the Unicode Character Database files that the Unicode tests check against, read from
// the installed database at test time.
#pragma once

#include "Plinth/Unicode/Unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace UcdFiles
{
inline std::string PathOf(const std::string& name)
{
    return std::string(SKYHAUL_UCD_DIR) + name;
}

// One data line: its number in the file, the fields before the comment (trimmed) and the comment.
struct Line
{
    int number = 0;
    std::vector<std::string> fields;
    std::string comment;
};

inline std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The data lines of the file, split at ';'. A file that cannot be read fails the test.
inline std::vector<Line> Read(const std::string& name)
{
    std::ifstream file(PathOf(name));
    EXPECT_TRUE(file.is_open()) << "cannot read " << PathOf(name) << " (package unicode-data)";
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(file, text)) {
        ++number;
        Line line;
        line.number = number;
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            line.comment = text.substr(hash + 1);
            text.erase(hash);
        }
        if (Trim(text).empty())
            continue;
        size_t start = 0;
        for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
            line.fields.push_back(Trim(text.substr(start, end - start)));
        line.fields.push_back(Trim(text.substr(start)));
        lines.push_back(line);
    }
    return lines;
}

inline std::string FirstLine(const std::string& name)
{
    std::ifstream file(PathOf(name));
    std::string text;
    std::getline(file, text);
    return text;
}

// Space-separated hexadecimal code points.
inline std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> result;
    std::stringstream words(text);
    std::string word;
    while (words >> word)
        result.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    return result;
}

inline std::string Utf8(const std::vector<uint32_t>& codePoints)
{
    std::string text;
    for (const uint32_t codePoint : codePoints) {
        char bytes[Plinth::Unicode::kMaxSequenceLength];
        text.append(bytes, Plinth::Unicode::EncodeUtf8(bytes, sizeof(bytes), codePoint));
    }
    return text;
}

// The value of a property file for every code point, "" where none is given.
inline std::vector<std::string> PropertyValues(const std::string& name)
{
    std::vector<std::string> values(Plinth::Unicode::kLastCodePoint + 1);
    for (const Line& line : Read(name)) {
        const std::string& range = line.fields.at(0);
        const size_t dots = range.find("..");
        const uint32_t first = static_cast<uint32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
        const uint32_t last = dots == std::string::npos
                                  ? first
                                  : static_cast<uint32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
        for (uint32_t c = first; c <= last; ++c)
            values[c] = line.fields.at(1);
    }
    return values;
}
}
