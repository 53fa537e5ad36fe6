// Named pieces of attributed text that markup pulls in with {use:name:}. The text system owns one
// cache; the asset module enters "new-line", "nbsp" and "zwsp", the game and scripts add their own.
// Entries are never removed. Every Lookup hands out a copy, so a later change of an entry does not
// change texts that already used it. Texts are stored as given: markup in a text added from outside
// is not parsed, so its braces stay literal characters. Main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <map>
#include <string>

namespace Plinth::Text
{
class IReplacement
{
public:
    virtual ~IReplacement() = default;
    // Copies the text of the name into out: true when there is one, else false with out unchanged.
    virtual bool Lookup(const std::string& name, AttributedText& out) = 0;
};

class ReplacementCache : public IReplacement
{
public:
    bool Lookup(const std::string& name, AttributedText& out) override;
    // Stores a copy under a new name; false, changing nothing, when the name is present.
    bool Add(const std::string& name, const AttributedText& text);
    // Replaces the text of a name that is present; false, changing nothing, for a name not added.
    bool Set(const std::string& name, const AttributedText& text);

private:
    std::map<std::string, AttributedText> m_Entries;
};
}
