// The engine's heap string: 8-bit, NUL-terminated text in a malloc'd buffer that grows in steps
// of 32 bytes and never shrinks, plus the tokens of its last Split. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

class CString
{
public:
    // Count (for Mid and Delete) meaning "up to the end of the text".
    static constexpr uint32_t kToEnd = 0x80000000u;
    // Size of the buffer Format writes into; longer output is cut to kFormatBufferSize - 1 bytes.
    static constexpr int kFormatBufferSize = 1024;

    // Empty text, capacity 32, no tokens.
    CString();
    // Copies the text; a null pointer gives "(null)".
    CString(const char* text);
    // Copies length, capacity and text; never the tokens.
    CString(const CString& other);
    // The decimal text of the value ("%d").
    explicit CString(int value);
    // Frees the text and the tokens: pointers taken with CStr or GetToken are invalid afterwards.
    ~CString();

    // Copies the text (and the other's capacity when it is larger; the buffer never shrinks).
    // The tokens of this string are kept. Assigning a string to itself does nothing.
    CString& operator=(const CString& other);
    // A null pointer gives "(null)". The text may point into this string's own buffer.
    CString& operator=(const char* text);

    // printf-style formatting; the result holds at most kFormatBufferSize - 1 bytes. A null format
    // gives "(null)".
    static CString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Appends in place; the other text may be this string or point into its buffer.
    // A null pointer appends "(null)".
    void Append(const CString& other);
    void Append(const char* text);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    // A copy of this string with the other appended.
    CString operator+(const CString& other) const;
    CString operator+(const char* text) const;
    // Inserts at the position; a position not below the length appends.
    void Insert(uint32_t position, const CString& text);

    // The NUL-terminated text; never null. Valid until the string is changed or destroyed.
    const char* CStr() const { return m_Text; }
    size_t GetLength() const { return m_Length; }
    // Size of the buffer in bytes: a multiple of 32, at least length + 1.
    size_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Length == 0; }

    // Byte-wise equality with a C string (strcmp). Here too a null pointer stands for "(null)".
    bool operator==(const char* text) const;
    // strcmp order, for sorted containers.
    bool operator<(const CString& other) const;
    // strcasecmp result: 0 when equal ignoring the case of ASCII letters; null stands for "(null)".
    int CompareNoCase(const char* text) const;
    // atoi / atof of the text.
    int ToInt() const;
    float ToFloat() const;

    // Sets the length to n and writes the terminator there, growing the buffer when needed.
    // Bytes between the old and the new length keep what the buffer held; never-written bytes are 0.
    void SetLength(size_t n);
    // Length 0; the buffer is kept.
    void Empty();
    // Removes n bytes from the end (not below length 0).
    void DropRight(size_t n);
    // Removes count bytes from the position (limited to the length); kToEnd, or a range reaching
    // the end, cuts the text at the position.
    void Delete(uint32_t position, uint32_t count = kToEnd);
    // Replaces every byte equal to `from` by `to`.
    void Replace(char from, char to);
    // ASCII letters only, up to the first NUL or the length; returns this string.
    CString& MakeUpper();
    CString& MakeLower();

    // Searches: positions of the first byte, -1 when not found.
    // First position of c at or after start; -1 when start is not below the length.
    int32_t Find(char c, uint32_t start = 0) const;
    // First position of the pattern at or after start, ignoring the case of ASCII letters;
    // -1 when start is not below the length.
    int32_t FindNoCase(const CString& pattern, uint32_t start = 0) const;
    // Last position of the pattern; -1 when it does not occur or is longer than the text.
    int32_t ReverseFind(const CString& pattern) const;
    int32_t ReverseFindNoCase(const CString& pattern) const;

    // count bytes from start (kToEnd: to the end); an empty string when start is beyond the
    // length; a count larger than what remains gives what remains.
    CString Mid(uint32_t start, uint32_t count = kToEnd) const;
    // The text after the first occurrence of the pattern (starting with the pattern when
    // includePattern is set); empty when the pattern does not occur or this string is empty.
    CString After(const CString& pattern, bool includePattern = false, bool ignoreCase = false) const;
    // The text before the first occurrence (followed by the pattern when includePattern is set);
    // empty when the pattern does not occur.
    CString Before(const CString& pattern, bool includePattern = false, bool ignoreCase = false) const;
    // As Before, for the last occurrence.
    CString BeforeLast(const CString& pattern, bool includePattern = false, bool ignoreCase = false) const;

    // Splits the text (up to its first NUL) at the separator into tokens, replacing those of the
    // last Split. Runs of separators count as one; no token is empty. With respectQuotes, a
    // separator between quotes (' or ", either kind opens and closes) does not split. The text
    // itself is not changed.
    void Split(char separator, bool respectQuotes = false);
    uint32_t GetTokenCount() const { return m_TokenCount; }
    // The token at the index, valid until the next Split; an index not below the count is fatal.
    CString& GetToken(uint32_t index);
    const CString& GetToken(uint32_t index) const;

private:
    // Makes room for newLength bytes plus the terminator; the buffer never shrinks.
    void Reserve(size_t newLength);
    void AppendBytes(const char* bytes, size_t count);
    void AssignBytes(const char* bytes, size_t count);
    void FreeTokens();

    size_t m_Length = 0;
    size_t m_Capacity = 0;
    char* m_Text = nullptr;
    uint32_t m_TokenCount = 0;
    CString* m_Tokens = nullptr;
};
