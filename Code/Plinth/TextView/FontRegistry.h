// The text system's registry of fonts by name: names used in markup and styles become small integer
// indices, and indices give the font objects. Indices are handed out 0, 1, 2 ... and never reused for
// another name; a removed font leaves its slot empty and its name keeps the index. The registry does
// not own the fonts: the font resource that made one deletes it after removing it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Plinth::Font
{
class IFont;

class FontRegistry
{
public:
    // What Find and Add give for an absent or already registered name.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The index of the name (compared bytewise), or kNone.
    uint32_t Find(const std::string& name) const;
    // A new name takes the next index and holds the font there; a registered name changes nothing and
    // gives kNone.
    uint32_t Add(const std::string& name, IFont* font);
    // Empties the slot; the name keeps its index. An index outside the table changes nothing.
    void Remove(uint32_t index);
    // Puts the font in an existing slot; an index outside the table changes nothing.
    void Replace(uint32_t index, IFont* font);
    // The slot's font; null for an empty slot or an index outside the table.
    IFont* Get(uint32_t index) const;
    size_t GetSlotCount() const { return m_Fonts.size(); }

private:
    std::map<std::string, uint32_t> m_Names;
    std::vector<IFont*> m_Fonts;
};
}
