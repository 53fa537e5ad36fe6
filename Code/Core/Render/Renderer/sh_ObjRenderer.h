// The renderer of OBJ models: every batch is drawn instanced, with the render matrices of its
// visible instances uploaded each frame into the render data's per-instance matrix stream.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Plinth/PlinthMath.h"

#include <vector>

namespace KettleCore
{
namespace Render
{
class ObjRenderer : public ObjectRenderer
{
public:
    // Camera projection, back faces culled, additive when the first object asks for it; one
    // instanced draw. Nothing without render data, its helper's shader or visible instances.
    void RenderBatch(class RenderBatch& batch) override;
    // Models are drawn by batch only.
    void RenderObject(IRenderObject* object, uint32_t flags) override;

private:
    // Kept between frames so that drawing allocates only when a batch outgrows it.
    std::vector<Plinth::M4> m_Matrices;
};
}
}
