// The font registry.
#include "Plinth/TextView/FontRegistry.h"

namespace Plinth::Font
{
uint32_t FontRegistry::Find(const std::string& name) const
{
    const auto it = m_Names.find(name);
    return it != m_Names.end() ? it->second : kNone;
}

uint32_t FontRegistry::Add(const std::string& name, IFont* font)
{
    const uint32_t index = static_cast<uint32_t>(m_Fonts.size());
    // The early return on a registered name skips push_back, which keeps the two tables in step:
    // the nth new name owns slot n.
    if (!m_Names.emplace(name, index).second)
        return kNone;
    m_Fonts.push_back(font);
    return index;
}

void FontRegistry::Remove(uint32_t index)
{
    // Erasing the element would shift the later slots and make their indices name other fonts.
    if (index < m_Fonts.size())
        m_Fonts[index] = nullptr;
}

void FontRegistry::Replace(uint32_t index, IFont* font)
{
    if (index < m_Fonts.size())
        m_Fonts[index] = font;
}

IFont* FontRegistry::Get(uint32_t index) const
{
    return index < m_Fonts.size() ? m_Fonts[index] : nullptr;
}
}
