#include "Core/Render/sh_SeatRenderMaterial.h"

#include "Plinth/PxR_RenderState.h"

#include <GLES3/gl3.h>

namespace KettleCore::Render
{
namespace R = Plinth::Render;

void SeatRenderMaterial::BeginPass(int32_t, Orvane::ISceneNode&)
{
    R::EnableDepthTest();
    R::SetDepthFunc(GL_ALWAYS);
    R::EnableDepthWrite();
    R::EnableBlending();
    R::SetBlendAlpha();
    // GL ES 3 has no fixed-function alpha test; the engine keeps it as a flag its shaders read.
    R::DisableAlphaTest();
}

void SeatRenderMaterial::EndPass(int32_t, Orvane::ISceneNode&) {}
}
