// Picture logo.
#include "Framework/Core/Application/ovLogoTexture.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"

namespace Orvane
{
CLogoTexture::CLogoTexture(const char* path, CLogoConfig* config, int32_t textureGroup) : CLogoBase(config)
{
    CResourceTexture::CParams params;
    params.format = CResourceTexture::FormatJpt;
    params.decompress = true;
    SetResource(new CResourceTexture(path, CString(), params, static_cast<uint32_t>(textureGroup),
                                     CAssetModule::FindResourceManager()));
    Reset();
}

void CLogoTexture::RenderContent()
{
    if (const auto* texture = static_cast<const CResourceTexture*>(GetResource())->GetTexture())
        DrawTexture(texture);
}
}
