// Releasing a created device-font resource.
#include "Src/UI/sh_PlayerNameFont.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"

namespace Skyhaul
{
void DestroyFontResource(Orvane::CResourceFont* font)
{
    if (font == nullptr)
        return;
    font->Release(true, true);
    font->Unload();
    Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance();
    Orvane::CResourceManager* manager = assets != nullptr ? assets->GetResourceManager() : nullptr;
    if (manager == nullptr)
        return;
    manager->DeleteResource(font);
}
}
