// The markup parser: brace markup to attributed text.
//
//   {{}                 a literal "{"
//   {name:data}         opens the tag's attribute until the matching {:}
//   {name:data:}        the attribute over an empty range at this point
//   {:}                 closes the innermost open tag
//   anything else       plain text, "{" included
//
// Inside a tag "{", "}" and ":" are special; with an escape character set, a run of n escape
// characters before a special character stands for n / 2 of them, and an odd n makes the special
// character part of the value. Names are at most 31 bytes, data at most 255 (after unescaping).
//
// Parsing never fails: a bad or unknown tag becomes an error attribute (made through the caller's
// ErrorAttributeFactory) over what the tag would have enclosed, and a stray closing tag, text inside a
// tag that refuses content, or tags left open leave an empty error range at that point.
//
// The text system owns the one parser; its factory table and escape character change only at
// start-up. Main thread only.
#pragma once

#include "Plinth/Feature.h"
#include "Plinth/Interface.h"
#include "Plinth/TextView/AttributedText.h"

#include <functional>
#include <map>
#include <string>

namespace Plinth::Text
{
class IAttributedTextParser : public Plinth::Interface
{
public:
    ~IAttributedTextParser() override = default;
    // markup is never null (a caller without a text passes "").
    virtual AttributedText Parse(const char* markup, ErrorAttributeFactory& errors) const = 0;
};

// The parser's feature, found through the feature registry.
class IBaseAttributeTextParser : public Plinth::Feature
{
public:
    ~IBaseAttributeTextParser() override = default;
    virtual AttributedText Parse(const char* markup, ErrorAttributeFactory& errors) const = 0;
};

class AttributedTextParser : public IAttributedTextParser, public IBaseAttributeTextParser
{
public:
    // The longest name and data a tag may have.
    static constexpr size_t kMaxNameLength = 31;
    static constexpr size_t kMaxDataLength = 255;

    // An empty table and no escape character.
    AttributedTextParser();
    ~AttributedTextParser() override;

    AttributedText Parse(const char* markup, ErrorAttributeFactory& errors) const override;

    // False, keeping the first factory, when the name (cut to kMaxNameLength bytes) is registered.
    bool RegisterFactory(const char* name, AttributeFactory factory);
    // 0 turns escaping off.
    void SetEscapeCharacter(char escape) { m_Escape = escape; }
    char GetEscapeCharacter() const { return m_Escape; }
    // The tags of the text subsystem's own attributes.
    void RegisterBuiltinTags();

private:
    class Run;
    // Bytewise, case-sensitive; looked up without a copy of the name.
    using FactoryTable = std::map<std::string, AttributeFactory, std::less<>>;

    FactoryTable m_Factories;
    char m_Escape = 0;
};
}
