// The loader of an enumeration property: a byte named in text by one of the loader's value names.
// Binary form: u8.
#pragma once

#include "Framework/Layout/ovPropertyLoader.h"
#include "Plinth/CString.h"

#include <utility>
#include <vector>

namespace Orvane::Layout
{
class CEnumPropertyLoader : public CGenericPropertyLoader<unsigned char>
{
public:
    explicit CEnumPropertyLoader(int32_t type) : CGenericPropertyLoader<unsigned char>(type) {}

    // Appends a name (copied) and its value; the first of equal names wins.
    void AddValue(const char* name, unsigned char value);
    // The value of the first name equal to the text (letter case counts); any other text leaves
    // the property as it is.
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;

private:
    std::vector<std::pair<CString, unsigned char>> m_Values;
};
}
