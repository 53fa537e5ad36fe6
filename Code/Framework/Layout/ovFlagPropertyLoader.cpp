// Flag bits by name.
#include "Framework/Layout/ovFlagPropertyLoader.h"

#include <cstring>

namespace Orvane::Layout
{
// Builds a byte from text by or-ing the bits of the listed names that occur in it. If "A" stood
// for 1 and "B" for 4, "A,B" would give 5.
void CFlagPropertyLoader::AddFlag(const char* name, unsigned char bits)
{
    m_Flags.emplace_back(CString(name ? name : ""), bits);
}

void CFlagPropertyLoader::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext&)
{
    TPropertyValue<unsigned char>& target = ValueOf<unsigned char>(property);
    unsigned char value = 0;
    if (text) {
        for (const auto& [name, bits] : m_Flags) {
            // A name contained in a longer listed name matches along with it, and both add their
            // bits.
            if (std::strstr(text, name.CStr()))
                value |= bits;
        }
    }
    // Reached for null text too, which therefore stores 0.
    target.SetEffectiveStored(value);
}
}
