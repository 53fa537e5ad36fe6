// The image binder.
#include "Framework/Core/Render/Shader/ovImageBinder.h"

#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Font.h"
#include "Plinth/Log.h"

namespace Orvane
{
void ImageBinder::SetBinding(uint8_t code, const std::string& textureName, uint32_t flags, float scale,
                             float xOffset, float yOffset)
{
    if (code == 0) {
        Plinth::Log("ImageBinder: no image for code 0 (\"%s\")\n", textureName.c_str());
        return;
    }
    SBinding& binding = m_Bindings[code];
    binding.textureName = textureName;
    binding.flags = flags;
    binding.values[0] = scale;
    binding.values[1] = xOffset;
    binding.values[2] = yOffset;
}

void ImageBinder::Bind(CFont* font, CResourceManager* manager) const
{
    if (font == nullptr || manager == nullptr)
        return;
    for (const auto& [code, binding] : m_Bindings) {
        auto* texture = manager->GetResource<CResourceTexture>(binding.textureName.c_str());
        if (texture == nullptr) {
            Plinth::Log("ImageBinder: \"%s\" is no texture resource; code %u of font %s keeps its image\n",
                        binding.textureName.c_str(), unsigned(code), font->GetName().c_str());
            continue;
        }
        // The texture stays the resource's: the font is handed no ownership entry to release.
        font->SetImage(code, texture->GetTexture(), binding.flags & ~CFont::kImageOwned, binding.values[0],
                       binding.values[1], binding.values[2]);
    }
}
}
