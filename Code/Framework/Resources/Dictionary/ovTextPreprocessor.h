// The text preprocessor of dictionary phrases: it rewrites the square-bracket tags that phrase texts
// may hold ("[new-line]", "[color=FF8000]") into the control bytes and special characters that the
// engine's text drawing understands. A tag without argument is written "[name]"; one with an argument
// "[name=HEX]", the hexadecimal argument running to the next ']' (or to the end of the text).
//
//   byte=XX          the byte XX itself         new-line            0A
//   color=RRGGBB     02 RR GG BB                strike-through-on   06      strike-through-off  07
//   alpha=XX         0E XX                      visibility-on       09      visibility-off      08
//   icon=XX          04 XX                      underline-on        0B      underline-off       0C
//   color-restore    03                         nbsp  U+00A0        zwsp    U+200B
//
// Text can hold no zero byte: a zero colour or alpha level is written as 1 (of 128), and a zero
// "byte" or "icon" argument removes the tag (there is no icon 0). A tag that is not registered, that
// is written with an argument it does not take (or without one it needs), or whose argument is not 1
// to 8 hexadecimal digits stays in the text as it is. Works on bytes: any text, valid UTF-8 or not,
// goes through unchanged between the tags.
//
// The tag table is filled by the constructor and only read afterwards, so one preprocessor serves
// every dictionary on any thread.
#pragma once

#include <map>
#include <string>

namespace Orvane
{
class TextPreprocessor
{
public:
    TextPreprocessor();
    virtual ~TextPreprocessor();

    // A copy of the text with every tag replaced; tags are taken in ascending order of name, each over
    // the whole text, and what a replacement inserted is not searched again for the same tag.
    std::string Process(const std::string& text) const;

private:
    enum class EArgument
    {
        None,
        // One byte; a zero removes the tag.
        Byte,
        // One level byte; a zero becomes 1.
        Level,
        // Three level bytes: bits 16-23, 8-15 and 0-7 of the argument.
        Colour,
    };
    struct STag
    {
        std::string replacement;
        EArgument argument;
    };

    // The replacement is itself processed with the tags registered so far; a name registered again
    // is overwritten.
    void Register(const std::string& name, const std::string& replacement, EArgument argument);
    static std::string Expand(const STag& tag, unsigned long value);

    std::map<std::string, STag> m_Tags;
};
}
