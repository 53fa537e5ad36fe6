// Draws a sprite object's geometry with its shader helper: the local matrix with x divided by the
// screen aspect, the geometry's texture, then the index list as triangles. Nothing is drawn without
// a texture or without a helper.
//
// Sprites queued one after another share one draw while they show one texture and their helpers apply
// alike: each sprite's vertices are placed on the processor as the shader would place them with its
// matrix, and the shared draw gets the identity matrix. Render draws at once, after what is queued.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"
#include "Plinth/SimpleGeometry.h"

#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane::Layout
{
class ShaderHelper;

class CSpriteRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
    // The queued sprites stay drawable until Flush: the container renderer flushes before anything
    // else draws or changes.
    void Queue(IObject* object, uint32_t typeMask) override;
    void Flush() override;

    // A shared draw ends before it would pass this many vertices; a sprite with more draws alone.
    // Larger draws made the software driver refill fresh pages for its vertex buffers on every frame
    // in some runs, which cost more than the few extra draws.
    static constexpr size_t kMaxSharedVertices = 4096;

private:
    std::vector<sgVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    const Plinth::VideoMemory::CTextureBase* m_Texture = nullptr;
    ShaderHelper* m_Helper = nullptr;
};
}
