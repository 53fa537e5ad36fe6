// The text preprocessor. Each tag is one pass over the text that copies it into a new string, so a
// text full of tags costs one copy per registered tag, never one per occurrence.
#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"

#include "Plinth/StrUtils.h"

#include <cstddef>

namespace Orvane
{
namespace
{
// Eight hexadecimal digits are 32 bits, which an unsigned long can always hold, so ParseHex cannot
// overflow.
constexpr size_t kMaxHexDigits = 8;

// Reads the range from begin up to but not including end; "1F" gives 1, then 1 * 16 + 15 = 31. An
// empty range, too many digits or a foreign character fails and leaves the value unwritten.
bool ParseHex(const std::string& text, size_t begin, size_t end, unsigned long* value)
{
    if (end <= begin || end - begin > kMaxHexDigits)
        return false;
    unsigned long result = 0;
    for (size_t i = begin; i < end; ++i) {
        const int digit = Plinth::StrUtils::HexDigitValue(text[i]);
        if (digit < 0)
            return false;
        result = result * 16 + static_cast<unsigned long>(digit);
    }
    *value = result;
    return true;
}

// Takes the low 8 bits, so callers shift the wanted level down first. A level of 0x00 comes out as
// 1.
char Level(unsigned long value)
{
    const unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    return static_cast<char>(byte == 0 ? 1 : byte);
}
}

TextPreprocessor::TextPreprocessor()
{
    // The replacement is empty, so Expand yields just the argument's byte.
    Register("byte", "", EArgument::Byte);
    Register("new-line", "\x0A", EArgument::None);
    Register("strike-through-on", "\x06", EArgument::None);
    Register("strike-through-off", "\x07", EArgument::None);
    Register("visibility-on", "\x09", EArgument::None);
    Register("visibility-off", "\x08", EArgument::None);
    Register("underline-on", "\x0B", EArgument::None);
    Register("underline-off", "\x0C", EArgument::None);
    Register("color", "\x02", EArgument::Colour);
    Register("alpha", "\x0E", EArgument::Level);
    Register("color-restore", "\x03", EArgument::None);
    Register("icon", "\x04", EArgument::Byte);
    // These two are the UTF-8 sequences of their characters, two and three bytes long.
    Register("nbsp", "\xC2\xA0", EArgument::None);
    Register("zwsp", "\xE2\x80\x8B", EArgument::None);
}

TextPreprocessor::~TextPreprocessor() = default;

// Tags inside a replacement are expanded once, here, so a tag used in one must be registered
// before it.
void TextPreprocessor::Register(const std::string& name, const std::string& replacement, EArgument argument)
{
    m_Tags[name] = {Process(replacement), argument};
}

// For "color" with FF8000 the shifts give the levels FF, 80 and 00, and the result is the bytes 02
// FF 80 01.
std::string TextPreprocessor::Expand(const STag& tag, unsigned long value)
{
    switch (tag.argument) {
    case EArgument::Byte: {
        const char byte = static_cast<char>(value & 0xFF);
        // A zero drops the replacement as well, so no control byte is left without its argument.
        return byte == 0 ? std::string() : tag.replacement + byte;
    }
    case EArgument::Level:
        return tag.replacement + Level(value);
    case EArgument::Colour:
        return tag.replacement + Level(value >> 16) + Level(value >> 8) + Level(value);
    case EArgument::None:
        break;
    }
    return tag.replacement;
}

std::string TextPreprocessor::Process(const std::string& text) const
{
    std::string result = text;
    // Every pass works on the result of the passes before it, so the order of names matters:
    // "[byte=5B]nbsp]" becomes "[nbsp]" in the "byte" pass, and the later "nbsp" pass turns that
    // into the space character.
    for (const auto& [name, tag] : m_Tags) {
        const bool takesArgument = tag.argument != EArgument::None;
        // The closing "=" or "]" is part of the pattern, so "[color=" does not match
        // "[color-restore]".
        const std::string pattern = "[" + name + (takesArgument ? "=" : "]");
        size_t found = result.find(pattern);
        if (found == std::string::npos)
            continue;
        std::string out;
        out.reserve(result.size());
        size_t position = 0;
        // The search runs over the input of this pass and not over the output, so position always
        // moves forward and the loop ends.
        for (; found != std::string::npos; found = result.find(pattern, position)) {
            out.append(result, position, found - position);
            position = found + pattern.size();
            if (!takesArgument) {
                out += tag.replacement;
                continue;
            }
            const size_t close = result.find(']', position);
            const size_t end = close == std::string::npos ? result.size() : close;
            unsigned long value = 0;
            if (!ParseHex(result, position, end, &value)) {
                // Copies just the opening and goes on right behind it, so a tag within the bad
                // argument is still found: in "[color=[color=FF0000]" the first opening stays as
                // text and the second is expanded.
                out += pattern;
                continue;
            }
            out += Expand(tag, value);
            position = close == std::string::npos ? result.size() : close + 1;
        }
        // Adds what follows the last tag; position may equal the size, which appends nothing.
        out.append(result, position, std::string::npos);
        result.swap(out);
    }
    return result;
}
}
