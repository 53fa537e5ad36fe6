// A logo playing a Spine skeleton (a ".json" skeleton named by the logo's path, its atlas beside it),
// drawn as authored: the config's size and position do not apply.
#pragma once

#include "Framework/Core/Application/ovLogoBase.h"

namespace Orvane
{
class CLogoSpineAnim : public CLogoBase
{
public:
    CLogoSpineAnim(const char* path, CLogoConfig* config, int32_t textureGroup);

protected:
    // Once loaded: the first skin, the setup pose and the first animation looping on track 0.
    void UpdateContent(float dt) override;
    void RenderContent() override;

private:
    bool m_Started = false;
};
}
