// A logo showing one picture (a JPT file named by the logo's path).
#pragma once

#include "Framework/Core/Application/ovLogoBase.h"

namespace Orvane
{
class CLogoTexture : public CLogoBase
{
public:
    // The texture is made in the given texture group, not loaded yet.
    CLogoTexture(const char* path, CLogoConfig* config, int32_t textureGroup);

protected:
    void RenderContent() override;
};
}
