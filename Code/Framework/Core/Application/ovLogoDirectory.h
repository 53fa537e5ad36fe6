// A logo named by a directory. No content resource is made from the path, so in this program it
// shows its background for its show time; a loaded texture would be drawn like a picture logo's.
#pragma once

#include "Framework/Core/Application/ovLogoBase.h"

namespace Orvane
{
class CLogoDirectory : public CLogoBase
{
public:
    CLogoDirectory(const char* path, CLogoConfig* config, int32_t textureGroup);

protected:
    void RenderContent() override;
};
}
