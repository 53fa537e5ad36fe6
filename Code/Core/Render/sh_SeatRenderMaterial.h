// The scene material of the cabin's seats (named "DefaultMaterial" by the plane's render manager):
// depth-tested with a function that always passes, so every seat is drawn and writes its depth,
// and alpha-blended. Restores nothing after the pass. Main thread.
#pragma once

#include "Framework/Core/Render/ovSceneMaterial.h"

namespace KettleCore::Render
{
class SeatRenderMaterial : public Orvane::ISceneMaterial
{
public:
    explicit SeatRenderMaterial(const char* name) : Orvane::ISceneMaterial(name) {}
    void BeginPass(int32_t pass, Orvane::ISceneNode& node) override;
    void EndPass(int32_t pass, Orvane::ISceneNode& node) override;
};
}
