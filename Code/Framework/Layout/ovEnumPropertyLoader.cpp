// Enumeration values by name.
#include "Framework/Layout/ovEnumPropertyLoader.h"

#include <cstring>

namespace Orvane::Layout
{
// Keeps pairs of a name and a byte, and turns a text value into its byte by a linear search in the
// order of adding. Names have to be added before text is loaded.
void CEnumPropertyLoader::AddValue(const char* name, unsigned char value)
{
    m_Values.emplace_back(CString(name ? name : ""), value);
}

void CEnumPropertyLoader::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext&)
{
    TPropertyValue<unsigned char>& target = ValueOf<unsigned char>(property);
    // strcmp needs a valid string, so null text leaves here.
    if (!text)
        return;
    for (const auto& [name, value] : m_Values) {
        if (std::strcmp(name.CStr(), text) == 0) {
            target.SetEffectiveStored(value);
            return;
        }
    }
}
}
