// C-string, hexadecimal-digit and UTF-8 routines over plain buffers. Heap results come from malloc
// and are freed by the caller with free.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Plinth
{
namespace StrUtils
{
// vsnprintf: writes at most size - 1 bytes and a terminator; returns the untruncated length.
int VSPrintF(char* buffer, size_t size, const char* format, va_list args);

// A malloc'd copy of the text (length + 1 bytes); null for a null text or when memory runs out.
char* StrDup(const char* text);
// A malloc'd copy of the 32-bit characters and their 0 terminator; null for a null text.
uint32_t* WStrDup(const uint32_t* text);

// The value 0..15 of an ASCII hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// The first number of a version text of length bytes ("13", "13.0", "17.4.1"): false, with major
// untouched, unless the whole text is decimal numbers joined by single dots, each within 32 bits.
bool ReadVersionMajor(const char* text, size_t length, uint32_t& major);

// Decodes UTF-8 into at most count - 1 characters and a 0 terminator (nothing is written when
// count is 0). Continuation bytes are not validated. Stops at a 0 character (stored; the result
// is the position of its byte), at a lead byte that starts no sequence (a continuation byte or
// 0xF8 and above), or at a sequence cut short by a 0 byte (never read past); the result is then
// the position of that lead byte, otherwise the position after the last character decoded.
const char* Utf8ToWide(const char* input, uint32_t* output, size_t count);
const char* Utf8ToWide(const char* input, int32_t* output, size_t count);

// Encodes 0-terminated characters as UTF-8 into size bytes, the last of which is kept for the
// terminator; the output is always terminated (nothing is written when size is 0). Stops at the
// 0 character or at the first character whose bytes do not fit, and returns its position.
// A character above 0x1FFFFF (a negative one too) is fatal: "Unsupported unicode range".
const uint32_t* WideToUtf8(const uint32_t* input, char* output, size_t size);
const int32_t* WideToUtf8(const int32_t* input, char* output, size_t size);
}
}
