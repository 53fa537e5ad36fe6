// The loader of a flag property: a byte whose bits are named in text by the loader's flag names.
// Binary form: u8.
#pragma once

#include "Framework/Layout/ovPropertyLoader.h"
#include "Plinth/CString.h"

#include <utility>
#include <vector>

namespace Orvane::Layout
{
class CFlagPropertyLoader : public CGenericPropertyLoader<unsigned char>
{
public:
    explicit CFlagPropertyLoader(int32_t type) : CGenericPropertyLoader<unsigned char>(type) {}

    // Appends a name (copied) and its bits.
    void AddFlag(const char* name, unsigned char bits);
    // The bits of every name found anywhere in the text, or-ed together; no name found gives 0.
    // Names are not delimited: "LeftTop", "Left,Top" and "TopLeft" read alike.
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;

private:
    std::vector<std::pair<CString, unsigned char>> m_Flags;
};
}
