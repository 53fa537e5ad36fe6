// The font attribute context: the one map, per application, from the index under which a font face
// is registered in the text system's font registry to the face's name (the font resource's name, a
// hyphen and the style). The font resource loader owns it; font resources fill and empty it as their
// faces load and unload, and the style attributes of text markup read it to find a face's siblings.
// No lock: its users keep to the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Orvane
{
class AttributeContext
{
public:
    using FontMap = std::map<uint32_t, std::string>;

    AttributeContext() = default;
    virtual ~AttributeContext() = default;
    AttributeContext(const AttributeContext&) = delete;
    AttributeContext& operator=(const AttributeContext&) = delete;

    // Keeps an entry already under the index.
    void Insert(uint32_t index, const std::string& name) { m_Fonts.emplace(index, name); }
    void Erase(uint32_t index) { m_Fonts.erase(index); }
    // Null when the index is not in the map.
    const std::string* Find(uint32_t index) const
    {
        const auto it = m_Fonts.find(index);
        return it != m_Fonts.end() ? &it->second : nullptr;
    }
    const FontMap& GetFontMap() const { return m_Fonts; }

private:
    FontMap m_Fonts;
};
}
