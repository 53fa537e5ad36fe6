// The case attribute: its mappings and its tag factory.
#include "Plinth/TextView/CaseAttribute.h"

#include "Plinth/TextView/AttributeErrors_private.h"
#include "Plinth/Unicode/Unicode.h"

#include <cstring>
#include <string>

namespace Plinth::Text
{
namespace
{
const struct
{
    const char* word;
    int32_t textCase;
} kCaseWords[] = {
    {"u", CaseAttribute::kUpper},           {"upper", CaseAttribute::kUpper},
    {"uppercase", CaseAttribute::kUpper},   {"l", CaseAttribute::kLower},
    {"lower", CaseAttribute::kLower},       {"lowercase", CaseAttribute::kLower},
    {"sentence", CaseAttribute::kSentence}, {"start", CaseAttribute::kStart},
};

constexpr uint32_t kAsciiCaseBit = 0x20;

bool IsAsciiLetter(uint32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void NoMark(const AttributeRef&) {}

// Title-cases the first code point of every word and lowers the rest, one word-break state for the
// whole range so that a word running across a mark is still one word.
class StartCaseMapper
{
public:
    std::string operator()(const char* begin, const char* end)
    {
        // The segment on its own, terminated, so that the word-break rules read no further than it.
        const std::string segment(begin, end);
        std::string out;
        out.reserve(segment.size());
        const char* const stop = segment.c_str() + segment.size();
        Unicode::Utf8Iterator iterator(segment.c_str());
        while (iterator.GetPosition() < stop) {
            const uint32_t codePoint = iterator.Get();
            if (codePoint == 0) {
                // A NUL inside the range is a character of its own; the iterator stops at it.
                out.push_back('\0');
                iterator = Unicode::Utf8Iterator(iterator.GetPosition() + 1);
                continue;
            }
            const bool wordStart = Unicode::WordBreak(m_State, iterator) != 0;
            const uint32_t mapped = wordStart ? Unicode::ToTitle(codePoint) : Unicode::ToLower(codePoint);
            char bytes[Unicode::kMaxSequenceLength];
            out.append(bytes, Unicode::EncodeUtf8(bytes, sizeof bytes, mapped));
        }
        return out;
    }

private:
    uint32_t m_State = 0;
};
}

CaseAttribute::CaseAttribute(int32_t textCase) : m_Case(textCase)
{
    Identify<CaseAttribute, TransformAttribute>(this);
}

bool CaseAttribute::ApplyTransform(AttributedText& text, void*) const
{
    switch (m_Case) {
    case kUpper:
        text.MapCodePoints([](uint32_t c) { return Unicode::ToUpper(c); }, &NoMark);
        return true;
    case kLower:
        text.MapCodePoints([](uint32_t c) { return Unicode::ToLower(c); }, &NoMark);
        return true;
    case kSentence: {
        // Only ASCII letters start a sentence; nothing is lowered.
        bool capitaliseNext = true;
        text.MapCodePoints(
            [&capitaliseNext](uint32_t c) {
                if (capitaliseNext && IsAsciiLetter(c)) {
                    capitaliseNext = false;
                    c &= ~kAsciiCaseBit;
                }
                if (c == '.' || c == '!' || c == '?')
                    capitaliseNext = true;
                return c;
            },
            &NoMark);
        return true;
    }
    case kStart: {
        StartCaseMapper mapper;
        text.MapText([&mapper](const char* begin, const char* end) { return mapper(begin, end); }, &NoMark);
        return true;
    }
    default:
        return false;
    }
}

AttributeRef CaseAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    for (const auto& entry : kCaseWords) {
        if (std::strcmp(entry.word, data) == 0)
            return MakeRef<Attribute, CaseAttribute>(entry.textCase);
    }
    return FormatError(errors, "CaseAttribute: Unexpected case: %s", data);
}
}
