// C-string and UTF-8 routines. UTF-8 here is the original up-to-4-byte form: code points up to
// 0x1FFFFF, no check of continuation bytes, overlong forms and surrogates passed through.
#include "Plinth/StrUtils.h"

#include "Plinth/Plinth.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace
{
template <typename Wide> const char* DecodeUtf8(const char* input, Wide* output, size_t count)
{
    if (count == 0 || output == nullptr)
        return input;
    size_t written = 0;
    if (input == nullptr) {
        output[0] = 0;
        return input;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(input);
    while (written < count - 1) {
        const unsigned lead = bytes[0];
        size_t length = 0;
        uint32_t character = 0;
        if (lead < 0x80) {
            length = 1;
            character = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            character = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            character = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            character = lead & 0x07;
        } else {
            break;
        }
        // Continuation bytes are read one at a time so a terminator ends the read right there.
        size_t taken = 1;
        while (taken < length && bytes[taken] != 0) {
            character = (character << 6) | (bytes[taken] & 0x3F);
            ++taken;
        }
        if (taken < length)
            break;
        output[written] = static_cast<Wide>(character);
        if (character == 0)
            return reinterpret_cast<const char*>(bytes);
        ++written;
        bytes += length;
    }
    output[written] = 0;
    return reinterpret_cast<const char*>(bytes);
}

template <typename Wide> const Wide* EncodeUtf8(const Wide* input, char* output, size_t size)
{
    if (size == 0 || output == nullptr)
        return input;
    const size_t limit = size - 1;
    size_t written = 0;
    const Wide* position = input;
    for (; position != nullptr; ++position) {
        const uint32_t character = static_cast<uint32_t>(*position);
        if (character == 0)
            break;
        size_t length = 0;
        if (character < 0x80)
            length = 1;
        else if (character < 0x800)
            length = 2;
        else if (character < 0x10000)
            length = 3;
        else if (character <= 0x1FFFFF)
            length = 4;
        else
            PLINTH_FATAL("Unsupported unicode range");
        if (written + length > limit)
            break;
        unsigned char* out = reinterpret_cast<unsigned char*>(output) + written;
        switch (length) {
        case 1:
            out[0] = static_cast<unsigned char>(character);
            break;
        case 2:
            out[0] = static_cast<unsigned char>(0xC0 | (character >> 6));
            out[1] = static_cast<unsigned char>(0x80 | (character & 0x3F));
            break;
        case 3:
            out[0] = static_cast<unsigned char>(0xE0 | (character >> 12));
            out[1] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | (character & 0x3F));
            break;
        default:
            out[0] = static_cast<unsigned char>(0xF0 | (character >> 18));
            out[1] = static_cast<unsigned char>(0x80 | ((character >> 12) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
            out[3] = static_cast<unsigned char>(0x80 | (character & 0x3F));
            break;
        }
        written += length;
    }
    output[written] = '\0';
    return position;
}
}

namespace Plinth
{
namespace StrUtils
{
int VSPrintF(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}

bool ReadVersionMajor(const char* text, size_t length, uint32_t& major)
{
    if (text == nullptr)
        return false;
    const char* at = text;
    const char* end = text + length;
    uint32_t first = 0;
    for (bool isFirst = true;; isFirst = false) {
        uint32_t number = 0;
        const std::from_chars_result read = std::from_chars(at, end, number);
        if (read.ec != std::errc())
            return false;
        if (isFirst)
            first = number;
        at = read.ptr;
        if (at == end)
            break;
        if (*at != '.')
            return false;
        ++at;
    }
    major = first;
    return true;
}

char* StrDup(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (copy != nullptr)
        memcpy(copy, text, size);
    return copy;
}

uint32_t* WStrDup(const uint32_t* text)
{
    if (text == nullptr)
        return nullptr;
    size_t count = 0;
    while (text[count] != 0)
        ++count;
    const size_t size = (count + 1) * sizeof(uint32_t);
    uint32_t* copy = static_cast<uint32_t*>(malloc(size));
    if (copy != nullptr)
        memcpy(copy, text, size);
    return copy;
}

const char* Utf8ToWide(const char* input, uint32_t* output, size_t count)
{
    return DecodeUtf8(input, output, count);
}

const char* Utf8ToWide(const char* input, int32_t* output, size_t count)
{
    return DecodeUtf8(input, output, count);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const uint32_t* WideToUtf8(const uint32_t* input, char* output, size_t size)
{
    return EncodeUtf8(input, output, size);
}

const int32_t* WideToUtf8(const int32_t* input, char* output, size_t size)
{
    return EncodeUtf8(input, output, size);
}
}
}
