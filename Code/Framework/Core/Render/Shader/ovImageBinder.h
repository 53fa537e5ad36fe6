// The image binder of the font loader: bindings of character codes to texture resources, which it
// sets as the images those codes draw in a bitmap font (CFont::SetImage) once the font is built.
// Each binding carries the image's flags and three floats (scale, x offset, y offset). Bindings are
// applied in ascending order of code. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CFont;

namespace Orvane
{
class CResourceManager;

class ImageBinder
{
public:
    struct SBinding
    {
        std::string textureName;
        uint32_t flags = 0;
        float values[3] = {};
    };

    ImageBinder() = default;
    virtual ~ImageBinder() = default;
    ImageBinder(const ImageBinder&) = delete;
    ImageBinder& operator=(const ImageBinder&) = delete;

    // Binds the code (1-255) to the texture resource of that full name, replacing an earlier binding.
    // Code 0 is refused (logged): no character draws it.
    void SetBinding(uint8_t code, const std::string& textureName, uint32_t flags, float scale, float xOffset,
                    float yOffset);
    const std::map<uint8_t, SBinding>& GetBindings() const { return m_Bindings; }

    // Sets each binding's texture (the texture resource's current texture, null while it is not
    // loaded) as the image of its code in the font, without handing the font ownership of it (the flag
    // CFont::kImageOwned is cleared). Nothing without a font or a manager; a binding whose
    // resource is unknown, or is no texture, is passed over with a log line.
    void Bind(CFont* font, CResourceManager* manager) const;

private:
    std::map<uint8_t, SBinding> m_Bindings;
};
}
