// A logo playing a flip-book animation. No content resource is made from the path, so in this
// program it shows its background for its show time; a loaded animation would loop in the
// picture's quad.
#pragma once

#include "Framework/Core/Application/ovLogoBase.h"

namespace Orvane
{
class CLogoTexAnim : public CLogoBase
{
public:
    CLogoTexAnim(const char* path, CLogoConfig* config, int32_t textureGroup);

protected:
    void UpdateContent(float dt) override;
    void RenderContent() override;

private:
    bool m_Started = false;
};
}
