// Directory logo.
#include "Framework/Core/Application/ovLogoDirectory.h"

#include "Framework/Resources/Texture/ovResourceTexture.h"

namespace Orvane
{
CLogoDirectory::CLogoDirectory(const char*, CLogoConfig* config, int32_t) : CLogoBase(config)
{
    Reset();
}

void CLogoDirectory::RenderContent()
{
    if (const auto* texture = static_cast<const CResourceTexture*>(GetResource())->GetTexture())
        DrawTexture(texture);
}
}
