// The colour names of text markup ("{c:alice-blue}"): the CSS named colours, lower case with a hyphen
// between words ("dark-golden-rod", "light-slate-grey"), both gray and grey where CSS has both; all
// opaque. Names are case-sensitive. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <map>
#include <string>

namespace Plinth::Text
{
class NamedColors
{
public:
    // Enters the 148 names; used once, by the text system.
    void Fill();
    // The colour of the name; false when the name is not in the table.
    bool Find(const std::string& name, RGBA& colour) const;
    size_t GetCount() const { return m_Colors.size(); }

private:
    std::map<std::string, RGBA> m_Colors;
};
}
