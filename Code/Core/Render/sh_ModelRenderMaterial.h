// The scene material of OBJ models ("ModelRenderMaterial"): neither depth-tested nor depth-writing
// nor blended, so models draw over what is there in their own order. Restores nothing after the
// pass. Main thread.
#pragma once

#include "Framework/Core/Render/ovSceneMaterial.h"

namespace KettleCore::Render
{
class ModelRenderMaterial : public Orvane::ISceneMaterial
{
public:
    explicit ModelRenderMaterial(const char* name) : Orvane::ISceneMaterial(name) {}
    void BeginPass(int32_t pass, Orvane::ISceneNode& node) override;
    void EndPass(int32_t pass, Orvane::ISceneNode& node) override;
};
}
