// The sprites that text embeds by name ("{sprite:coin}"): names become small indices in order of
// addition, and indices give the sprite records the glyph drawer draws. A name keeps its first sprite.
// The table holds texture pointers only; whoever adds a sprite keeps its texture alive. Main thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::Text
{
struct SpriteRecord
{
    VideoMemory::CTextureBase* texture = nullptr;
    // Texture coordinates of the sprite's rectangle.
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    // The width that the offset and size below are measured against (the sprite's width / height
    // ratio for a sprite one unit high).
    float referenceWidth = 0.0f;
    // From the pen, y up from the baseline.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class SpriteTable
{
public:
    // What Find gives for an absent name and Add for a present one.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t Find(const std::string& name) const;
    // No check: the index comes from Find or Add.
    const SpriteRecord& Get(uint32_t index) const { return m_Records[index]; }
    uint32_t Add(const std::string& name, const SpriteRecord& record);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Records.size()); }

private:
    std::map<std::string, uint32_t> m_Names;
    std::vector<SpriteRecord> m_Records;
};
}
