// The font library helper: replacement texts and sprites entered by scripts.
#include "Framework/Core/Assets/ovFontLibraryHelper.h"

#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextSystem.h"

namespace Orvane
{
FontLibraryHelper::FontLibraryHelper(Plinth::Text::TextSystem* system) : m_System(system) {}

void FontLibraryHelper::SetReplacement(const char* name, const char* text)
{
    m_System->GetReplacementCache()->Add(name, Plinth::Text::AttributedText(text, {}));
}

bool FontLibraryHelper::SetSprite(const char* name, const char* textureResource)
{
    // The asset module's manager, which it hands to the scripts.
    CResourceManager* resources = CScriptManager::GetResourceManager();
    if (resources == nullptr)
        return false;
    auto* resource = resources->GetResource<CResourceTexture>(textureResource);
    Plinth::VideoMemory::CTextureBase* texture = resource != nullptr ? resource->GetTexture() : nullptr;
    if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        return false;
    Plinth::Text::SpriteRecord sprite;
    sprite.texture = texture;
    sprite.du = 1.0f;
    sprite.dv = 1.0f;
    const float aspect = static_cast<float>(texture->GetWidth()) / static_cast<float>(texture->GetHeight());
    sprite.referenceWidth = aspect;
    sprite.width = aspect;
    sprite.height = 1.0f;
    return m_System->GetSpriteTable()->Add(name, sprite) != Plinth::Text::SpriteTable::kNone;
}
}
