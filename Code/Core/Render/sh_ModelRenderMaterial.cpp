#include "Core/Render/sh_ModelRenderMaterial.h"

#include "Plinth/PxR_RenderState.h"

namespace KettleCore::Render
{
namespace R = Plinth::Render;

void ModelRenderMaterial::BeginPass(int32_t, Orvane::ISceneNode&)
{
    // GL ES 3 has no fixed-function alpha test; the engine keeps it as a flag its shaders read.
    R::DisableAlphaTest();
    R::DisableBlending();
    R::DisableDepthTest();
    R::DisableDepthWrite();
}

void ModelRenderMaterial::EndPass(int32_t, Orvane::ISceneNode&) {}
}
