// Text, binary and date conversions of layout values.
#include "Framework/Layout/ovPropertyConversion.h"

#include "Plinth/PxVFS/PxVFS.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvane::Layout
{
namespace
{
// Turns layout text and open-file bytes into plain values and does the date arithmetic. Every list
// form goes through ForEachField, which splits a private copy of the text and hands out numbered
// fields; the callers preset their outputs to 0, because fields that are absent are never visited.
// Binary reads all end in ReadExactly, and wider values are built from single bytes, so results do
// not depend on the host's byte order. No state is kept between calls.
constexpr char kListSeparators[] = ";";
constexpr char kDateSeparators[] = " -.:";
constexpr int kDateFields = 6;
constexpr int kTmYearBase = 1900;

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Calls take(field) for at most max fields of a copy of the text; runs of separators make no
// empty fields. strtok_r because loaders may run on the resource loader's thread.
template <typename Take> void ForEachField(const char* text, const char* separators, int max, Take take)
{
    // strtok_r writes terminators into its input, so it works on a copy. The field pointers point
    // into that copy and are valid only during take.
    std::string copy(OrEmpty(text));
    char* state = nullptr;
    int taken = 0;
    // Skipped empty fields shift the later ones down: "1;;3" gives field 0 "1" and field 1 "3", so
    // a gap in the middle needs an explicit 0.
    for (char* field = strtok_r(copy.data(), separators, &state); field && taken < max;
         field = strtok_r(nullptr, separators, &state), ++taken)
        take(taken, field);
}

template <int N> void ParseFloats(const char* text, float (&out)[N])
{
    // Must come before the split, which writes only the fields it finds: "1;2" into four floats
    // leaves 1, 2, 0, 0.
    for (float& value : out)
        value = 0.0f;
    ForEachField(text, kListSeparators, N,
                 [&out](int i, const char* field) { out[i] = static_cast<float>(std::atof(field)); });
}

void ReadExactly(Plinth::VirtualFileSystem::CFile* file, unsigned char* bytes, int32_t size)
{
    Plinth::VirtualFileSystem::Read(file, bytes, size, true);
}

uint32_t LittleEndian32(const unsigned char* bytes)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // reach a signed int's sign bit. Bytes 78 56 34 12 (hex) give 0x12345678.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

template <int N> void ReadFloats(Plinth::VirtualFileSystem::CFile* file, float (&out)[N])
{
    // One read per element, in index order, so the array order is the file order and the position
    // advances 4 * N bytes.
    for (float& value : out)
        value = ReadFloat(file);
}

// Date fields come from data; a year far outside int's range must not overflow the tm offset.
int ClampToInt(long long value)
{
    // Compared as long long, before narrowing; the cast is reached only for values that fit.
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
}

int ParseInt(const char* text)
{
    return std::atoi(OrEmpty(text));
}

unsigned int ParseUInt(const char* text)
{
    return static_cast<unsigned int>(ParseInt(text));
}

float ParseFloat(const char* text)
{
    return static_cast<float>(std::atof(OrEmpty(text)));
}

bool ParseBool(const char* text)
{
    return std::strcmp(OrEmpty(text), "True") == 0;
}

unsigned char ParseByte(const char* text)
{
    // The mask wraps instead of saturating: "300" gives 44 and "-1" gives 255.
    return static_cast<unsigned char>(ParseInt(text) & 0xFF);
}

Vector2 ParseVector2(const char* text)
{
    float v[2];
    ParseFloats(text, v);
    return Vector2{v[0], v[1]};
}

Vector3 ParseVector3(const char* text)
{
    float v[3];
    ParseFloats(text, v);
    return Vector3{v[0], v[1], v[2], 0.0f};
}

Vector4 ParseVector4(const char* text)
{
    float v[4];
    ParseFloats(text, v);
    return Vector4{v[0], v[1], v[2], v[3]};
}

Quat ParseQuat(const char* text)
{
    float v[4];
    ParseFloats(text, v);
    return Quat{v[0], v[1], v[2], v[3]};
}

RGBA ParseRGBA(const char* text)
{
    unsigned char channels[4];
    // Fills all four channels, which start uninitialized. "255;128" gives red 255, green 128, blue
    // 0 and alpha 0.
    ParseByteList(text, channels, 4);
    return RGBA(channels[0], channels[1], channels[2], channels[3]);
}

void ParseByteList(const char* text, unsigned char* bytes, int count)
{
    // Clears the whole range first, so a short or empty list leaves no old bytes behind.
    for (int i = 0; i < count; ++i)
        bytes[i] = 0;
    ForEachField(text, kListSeparators, count, [bytes](int i, const char* field) {
        bytes[i] = static_cast<unsigned char>(std::atoi(field) & 0xFF);
    });
}

int32_t ReadInt(Plinth::VirtualFileSystem::CFile* file)
{
    return static_cast<int32_t>(ReadUInt(file));
}

uint32_t ReadUInt(Plinth::VirtualFileSystem::CFile* file)
{
    unsigned char bytes[4];
    ReadExactly(file, bytes, 4);
    return LittleEndian32(bytes);
}

float ReadFloat(Plinth::VirtualFileSystem::CFile* file)
{
    const uint32_t bits = ReadUInt(file);
    float value;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f. memcpy
    // avoids reading an integer through a float pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ReadBool(Plinth::VirtualFileSystem::CFile* file)
{
    return ReadByte(file) != 0;
}

unsigned char ReadByte(Plinth::VirtualFileSystem::CFile* file)
{
    unsigned char byte;
    ReadExactly(file, &byte, 1);
    return byte;
}

Vector2 ReadVector2(Plinth::VirtualFileSystem::CFile* file)
{
    float v[2];
    ReadFloats(file, v);
    return Vector2{v[0], v[1]};
}

Vector3 ReadVector3(Plinth::VirtualFileSystem::CFile* file)
{
    float v[3];
    ReadFloats(file, v);
    return Vector3{v[0], v[1], v[2], 0.0f};
}

Vector4 ReadVector4(Plinth::VirtualFileSystem::CFile* file)
{
    float v[4];
    ReadFloats(file, v);
    return Vector4{v[0], v[1], v[2], v[3]};
}

Quat ReadQuat(Plinth::VirtualFileSystem::CFile* file)
{
    float v[4];
    ReadFloats(file, v);
    return Quat{v[0], v[1], v[2], v[3]};
}

RGBA ReadRGBA(Plinth::VirtualFileSystem::CFile* file)
{
    unsigned char channels[4];
    ReadExactly(file, channels, 4);
    return RGBA(channels[0], channels[1], channels[2], channels[3]);
}

double SecondsSinceDate(const char* text)
{
    return SecondsSinceDate(text, std::time(nullptr));
}

double SecondsSinceDate(const char* text, time_t now)
{
    int fields[kDateFields] = {};
    // '-' is a separator, so no field carries a sign. "2024-3-5" fills year, month and day and
    // leaves the time at 0:00:00.
    ForEachField(text, kDateSeparators, kDateFields,
                 [&fields](int i, const char* field) { fields[i] = std::atoi(field); });

    std::tm today{};
    localtime_r(&now, &today);
    // 0 stands for "today" here, so year, month and day are taken from the local date of now, each
    // on its own: "0-0-1" is the first of the current month.
    const int year = fields[0] ? fields[0] : today.tm_year + kTmYearBase;
    const int month = fields[1] ? fields[1] : today.tm_mon + 1;
    const int day = fields[2] ? fields[2] : today.tm_mday;

    std::tm date{};
    // tm counts years from 1900 and months from 0, so 2024-3 is stored as 124 and 2. The
    // subtraction is done in long long to stay clear of int overflow.
    date.tm_year = ClampToInt(static_cast<long long>(year) - kTmYearBase);
    date.tm_mon = ClampToInt(static_cast<long long>(month) - 1);
    date.tm_mday = day;
    date.tm_hour = fields[3];
    date.tm_min = fields[4];
    date.tm_sec = fields[5];
    date.tm_isdst = 0;
    // mktime reads the fields as local time and normalizes those out of range: month 13 becomes
    // January of the next year. A date after now gives a negative result.
    return std::difftime(now, std::mktime(&date));
}

void SplitTimestamp(uint32_t seconds, int& year, int& month, int& day)
{
    const time_t time = static_cast<time_t>(seconds);
    std::tm fields{};
    // UTC, unlike the local time of SecondsSinceDate. The outputs keep tm's own counting, so 0
    // seconds gives 70, 0, 1; add 1900 and 1 to year and month for calendar numbers.
    gmtime_r(&time, &fields);
    year = fields.tm_year;
    month = fields.tm_mon;
    day = fields.tm_mday;
}
}
