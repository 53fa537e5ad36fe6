// The engine's heap string. The buffer is zeroed when it is allocated or grown, so bytes that
// SetLength exposes beyond anything ever written read as 0 rather than as stale heap memory.
#include "Plinth/CString.h"

#include "Plinth/Plinth.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Keeps text in one heap buffer whose capacity is a multiple of 32 with room for a terminator at
// m_Length. Growth, in Reserve and in copy assignment, zeroes the added bytes, and AppendBytes and
// AssignBytes cope with a source inside the same buffer. The length is stored apart from the
// terminator, so text may hold NUL bytes: methods built on strcmp, strstr or atoi stop at the
// first one, while copying, Mid and Replace go by m_Length. Split stores its tokens as separate
// strings, which later edits to the text leave alone.
const char kNullText[] = "(null)";

struct CaseTables
{
    unsigned char upper[256];
    unsigned char lower[256];
};

// Built at compile time and independent of the locale. Bytes from 128 up map to themselves, so
// changing case leaves multi-byte UTF-8 sequences intact.
constexpr CaseTables BuildCaseTables()
{
    CaseTables tables{};
    for (int i = 0; i < 256; ++i) {
        tables.upper[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
        tables.lower[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    }
    return tables;
}

constexpr CaseTables kCaseTables = BuildCaseTables();

// Rounds down to a multiple of 32 and adds 32, which leaves at least one byte for the terminator:
// length 31 gives 32, length 32 gives 64.
size_t CapacityFor(size_t length)
{
    return (length & ~static_cast<size_t>(31)) + 32;
}

char* AllocateZeroed(size_t capacity)
{
    char* buffer = static_cast<char*>(calloc(capacity, 1));
    if (buffer == nullptr)
        PLINTH_FATAL("CString: out of memory (%zu bytes)", capacity);
    return buffer;
}

// Compares integers because ordering pointers into unrelated objects is unspecified. The first
// test keeps the subtraction from wrapping below zero.
bool IsInBuffer(const char* bytes, const char* buffer, size_t capacity)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t base = reinterpret_cast<uintptr_t>(buffer);
    return address >= base && address - base < capacity;
}

void MapCase(char* text, size_t length, const unsigned char* table)
{
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise index the
    // table at -23.
    for (size_t i = 0; i < length && text[i] != '\0'; ++i)
        text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
}

// Calls emit(start, length) for each token, in order. The walk stops at the first NUL, as a
// C-string tokeniser would; a separator between quotes belongs to its token.
template <typename Emit>
void WalkTokens(const char* text, size_t length, char separator, bool respectQuotes, Emit emit)
{
    bool inQuotes = false;
    bool inToken = false;
    size_t tokenStart = 0;
    size_t i = 0;
    for (; i < length && text[i] != '\0'; ++i) {
        const char ch = text[i];
        bool splits = ch == separator;
        if (respectQuotes) {
            if (ch == '\'' || ch == '"')
                inQuotes = !inQuotes;
            else if (inQuotes)
                splits = false;
        }
        // With separator ',' and quotes respected, a,"b,c",,d emits (0,1), (2,5) and (9,1): the
        // quotes stay in the token, and the second of two adjacent separators finds inToken false
        // and emits nothing.
        if (splits) {
            if (inToken)
                emit(tokenStart, i - tokenStart);
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            tokenStart = i;
        }
    }
    // The last token has no separator after it to trigger its emit; an unclosed quote also ends
    // here, with the rest of the text in one token.
    if (inToken)
        emit(tokenStart, i - tokenStart);
}
}

// The initialisers run in declaration order, so m_Capacity must stay declared before m_Text.
CString::CString() : m_Capacity(CapacityFor(0)), m_Text(AllocateZeroed(m_Capacity)) {}

CString::CString(const char* text)
{
    if (text == nullptr)
        text = kNullText;
    m_Length = strlen(text);
    m_Capacity = CapacityFor(m_Length);
    m_Text = AllocateZeroed(m_Capacity);
    memcpy(m_Text, text, m_Length);
}

CString::CString(const CString& other)
    : m_Length(other.m_Length), m_Capacity(other.m_Capacity), m_Text(AllocateZeroed(m_Capacity))
{
    memcpy(m_Text, other.m_Text, m_Length + 1);
}

CString::CString(int value)
{
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 bytes
    // suffice.
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", value);
    m_Length = strlen(digits);
    m_Capacity = CapacityFor(m_Length);
    m_Text = AllocateZeroed(m_Capacity);
    memcpy(m_Text, digits, m_Length);
}

CString::~CString()
{
    free(m_Text);
    FreeTokens();
}

CString& CString::operator=(const CString& other)
{
    if (this == &other)
        return *this;
    if (other.m_Capacity > m_Capacity) {
        char* grown = static_cast<char*>(realloc(m_Text, other.m_Capacity));
        if (grown == nullptr)
            PLINTH_FATAL("CString: out of memory (%zu bytes)", other.m_Capacity);
        // realloc leaves the added bytes undefined; zeroing them keeps what SetLength may later
        // expose readable as 0.
        memset(grown + m_Capacity, 0, other.m_Capacity - m_Capacity);
        m_Text = grown;
        m_Capacity = other.m_Capacity;
    }
    memcpy(m_Text, other.m_Text, other.m_Length + 1);
    m_Length = other.m_Length;
    return *this;
}

CString& CString::operator=(const char* text)
{
    if (text == nullptr)
        text = kNullText;
    AssignBytes(text, strlen(text));
    return *this;
}

CString CString::Format(const char* format, ...)
{
    if (format == nullptr)
        return CString(kNullText);
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // A negative result means formatting failed and the buffer can't be relied on, so the result
    // is empty text.
    if (written < 0)
        buffer[0] = '\0';
    return CString(buffer);
}

void CString::Append(const CString& other)
{
    AppendBytes(other.m_Text, other.m_Length);
}

void CString::Append(const char* text)
{
    if (text == nullptr)
        text = kNullText;
    AppendBytes(text, strlen(text));
}

CString& CString::operator+=(const CString& other)
{
    Append(other);
    return *this;
}

CString& CString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

CString CString::operator+(const CString& other) const
{
    CString result(*this);
    result.Append(other);
    return result;
}

CString CString::operator+(const char* text) const
{
    CString result(*this);
    result.Append(text);
    return result;
}

void CString::Insert(uint32_t position, const CString& text)
{
    if (position >= m_Length) {
        Append(text);
        return;
    }
    // Shifting the tail would overwrite the source when a string is inserted into itself. The copy
    // has another address, so the nested call passes this test.
    if (&text == this) {
        const CString copy(text);
        Insert(position, copy);
        return;
    }
    const size_t count = text.m_Length;
    Reserve(m_Length + count);
    // Moves the tail with its terminator. Inserting "cd" at 2 in "abef" shifts the three bytes of
    // "ef" and NUL to 4, then fills 2 and 3.
    memmove(m_Text + position + count, m_Text + position, m_Length - position + 1);
    memcpy(m_Text + position, text.m_Text, count);
    m_Length += count;
}

bool CString::operator==(const char* text) const
{
    return strcmp(m_Text, text != nullptr ? text : kNullText) == 0;
}

bool CString::operator<(const CString& other) const
{
    return strcmp(m_Text, other.m_Text) < 0;
}

int CString::CompareNoCase(const char* text) const
{
    return strcasecmp(m_Text, text != nullptr ? text : kNullText);
}

int CString::ToInt() const
{
    return atoi(m_Text);
}

float CString::ToFloat() const
{
    return static_cast<float>(atof(m_Text));
}

// Bytes past the new terminator stay in place: "hello" set to 2 and back to 5 holds h, e, NUL, l,
// o.
void CString::SetLength(size_t n)
{
    Reserve(n);
    m_Length = n;
    m_Text[n] = '\0';
}

void CString::Empty()
{
    SetLength(0);
}

void CString::DropRight(size_t n)
{
    // The test keeps the unsigned subtraction from wrapping when n exceeds the length.
    SetLength(n >= m_Length ? 0 : m_Length - n);
}

void CString::Delete(uint32_t position, uint32_t count)
{
    const size_t start = position < m_Length ? position : m_Length;
    if (count == kToEnd || start + count >= m_Length) {
        SetLength(start);
        return;
    }
    // The + 1 carries the terminator along. Deleting 3 bytes at 2 from "abcdefg" moves "fg" and
    // NUL down to 2, leaving "abfg" with length 4.
    memmove(m_Text + start, m_Text + start + count, m_Length - start - count + 1);
    m_Length -= count;
}

void CString::Replace(char from, char to)
{
    for (size_t i = 0; i < m_Length; ++i) {
        if (m_Text[i] == from)
            m_Text[i] = to;
    }
}

CString& CString::MakeUpper()
{
    MapCase(m_Text, m_Length, kCaseTables.upper);
    return *this;
}

CString& CString::MakeLower()
{
    MapCase(m_Text, m_Length, kCaseTables.lower);
    return *this;
}

int32_t CString::Find(char c, uint32_t start) const
{
    if (start >= m_Length)
        return -1;
    // strchr also matches the terminator, so searching for '\0' gives the position of the first
    // NUL from start on.
    const char* hit = strchr(m_Text + start, c);
    return hit != nullptr ? static_cast<int32_t>(hit - m_Text) : -1;
}

int32_t CString::FindNoCase(const CString& pattern, uint32_t start) const
{
    if (start >= m_Length)
        return -1;
    // Works on uppercase copies, leaving both strings unchanged. Case mapping replaces byte for
    // byte, so a position in the copy is also valid in this text.
    CString text(*this);
    text.MakeUpper();
    CString upperPattern(pattern);
    upperPattern.MakeUpper();
    const char* hit = strstr(text.m_Text + start, upperPattern.m_Text);
    return hit != nullptr ? static_cast<int32_t>(hit - text.m_Text) : -1;
}

int32_t CString::ReverseFind(const CString& pattern) const
{
    // Matching in place from the top down finds what a strstr from each position would,
    // since a hit further right would already have been found.
    const size_t patternLength = strlen(pattern.m_Text);
    if (patternLength > m_Length)
        return -1;
    // Decrementing inside the condition lets an unsigned index reach 0 without wrapping: length 5
    // and pattern length 2 try 3, 2, 1, 0. An empty pattern matches at m_Length.
    for (size_t i = m_Length - patternLength + 1; i-- > 0;) {
        if (memcmp(m_Text + i, pattern.m_Text, patternLength) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CString::ReverseFindNoCase(const CString& pattern) const
{
    CString text(*this);
    text.MakeUpper();
    CString upperPattern(pattern);
    upperPattern.MakeUpper();
    return text.ReverseFind(upperPattern);
}

CString CString::Mid(uint32_t start, uint32_t count) const
{
    CString result;
    if (start >= m_Length)
        return result;
    const size_t remaining = m_Length - start;
    const size_t taken = (count == kToEnd || count > remaining) ? remaining : count;
    result.AssignBytes(m_Text + start, taken);
    return result;
}

CString CString::After(const CString& pattern, bool includePattern, bool ignoreCase) const
{
    if (IsEmpty())
        return CString();
    int32_t position = -1;
    if (ignoreCase) {
        position = FindNoCase(pattern);
    } else {
        const char* hit = strstr(m_Text, pattern.m_Text);
        position = hit != nullptr ? static_cast<int32_t>(hit - m_Text) : -1;
    }
    if (position < 0)
        return CString();
    const size_t patternLength = strlen(pattern.m_Text);
    // For "key=value" and "=", position is 3: Mid(4) gives "value", or Mid(3) gives "=value" with
    // the pattern included. A pattern at the very end makes start equal the length, which Mid
    // answers with empty text.
    return Mid(static_cast<uint32_t>(position + (includePattern ? 0 : patternLength)));
}

CString CString::Before(const CString& pattern, bool includePattern, bool ignoreCase) const
{
    int32_t position = -1;
    if (ignoreCase) {
        position = FindNoCase(pattern);
    } else {
        const char* hit = strstr(m_Text, pattern.m_Text);
        position = hit != nullptr ? static_cast<int32_t>(hit - m_Text) : -1;
    }
    if (position < 0)
        return CString();
    const size_t patternLength = strlen(pattern.m_Text);
    // Here position doubles as the count: "key=value" and "=" give 3 bytes, "key", or 4 with the
    // pattern, "key=".
    return Mid(0, static_cast<uint32_t>(position + (includePattern ? patternLength : 0)));
}

CString CString::BeforeLast(const CString& pattern, bool includePattern, bool ignoreCase) const
{
    const int32_t position = ignoreCase ? ReverseFindNoCase(pattern) : ReverseFind(pattern);
    if (position < 0)
        return CString();
    const size_t patternLength = strlen(pattern.m_Text);
    // For "a/b/c" and "/" the last hit is at 3, giving "a/b", or "a/b/" with the pattern included.
    return Mid(0, static_cast<uint32_t>(position + (includePattern ? patternLength : 0)));
}

void CString::Split(char separator, bool respectQuotes)
{
    // Token bounds are taken straight from the text rather than by swapping quoted separators for
    // a marker byte: a marker would corrupt text that already holds that byte (UTF-8 does).
    FreeTokens();
    // The first walk only counts, so the array can be allocated once at its exact size. Both walks
    // must use the same arguments, or the second could write past the array.
    uint32_t count = 0;
    WalkTokens(m_Text, m_Length, separator, respectQuotes, [&count](size_t, size_t) { ++count; });
    if (count == 0)
        return;
    m_Tokens = new CString[count];
    m_TokenCount = count;
    uint32_t index = 0;
    WalkTokens(m_Text, m_Length, separator, respectQuotes, [this, &index](size_t start, size_t length) {
        m_Tokens[index++].AssignBytes(m_Text + start, length);
    });
}

CString& CString::GetToken(uint32_t index)
{
    PLINTH_ASSERT(index < m_TokenCount);
    return m_Tokens[index];
}

const CString& CString::GetToken(uint32_t index) const
{
    PLINTH_ASSERT(index < m_TokenCount);
    return m_Tokens[index];
}

void CString::Reserve(size_t newLength)
{
    if (newLength + 1 <= m_Capacity)
        return;
    // A new length of 40 in a 32-byte buffer gives capacity 64, and bytes 32 to 63 are then
    // zeroed.
    const size_t capacity = CapacityFor(newLength);
    char* grown = static_cast<char*>(realloc(m_Text, capacity));
    if (grown == nullptr)
        PLINTH_FATAL("CString: out of memory (%zu bytes)", capacity);
    memset(grown + m_Capacity, 0, capacity - m_Capacity);
    m_Text = grown;
    m_Capacity = capacity;
}

void CString::AppendBytes(const char* bytes, size_t count)
{
    // The source may lie in this buffer, which Reserve can move.
    const bool own = IsInBuffer(bytes, m_Text, m_Capacity);
    // Remembers the source as an offset, since the old pointer is invalid once realloc moves the
    // buffer.
    const size_t offset = own ? reinterpret_cast<uintptr_t>(bytes) - reinterpret_cast<uintptr_t>(m_Text) : 0;
    Reserve(m_Length + count);
    if (own)
        bytes = m_Text + offset;
    // count was fixed before the copy, so appending a string to itself works although its first
    // byte lands on the old terminator.
    memmove(m_Text + m_Length, bytes, count);
    m_Length += count;
    m_Text[m_Length] = '\0';
}

void CString::AssignBytes(const char* bytes, size_t count)
{
    const bool own = IsInBuffer(bytes, m_Text, m_Capacity);
    const size_t offset = own ? reinterpret_cast<uintptr_t>(bytes) - reinterpret_cast<uintptr_t>(m_Text) : 0;
    Reserve(count);
    if (own)
        bytes = m_Text + offset;
    // memmove, because assigning a tail of the text to itself overlaps: "abcdef" from offset 2
    // becomes "cdef".
    memmove(m_Text, bytes, count);
    m_Length = count;
    m_Text[m_Length] = '\0';
}

void CString::FreeTokens()
{
    // Runs each token's destructor, which frees its text and any tokens it was split into.
    // Clearing the pointer and count lets Split and the destructor call this again without a
    // double free.
    delete[] m_Tokens;
    m_Tokens = nullptr;
    m_TokenCount = 0;
}
