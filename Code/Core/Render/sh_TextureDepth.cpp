#include "Core/Render/sh_TextureDepth.h"

#include "Plinth/Plinth.h"
#include "Plinth/RenderSurface.h"

namespace KettleCore::Render
{
namespace
{
constexpr const char* kColourName = "COLORTexture";
constexpr const char* kDepthName = "DepthTexture";
}

TextureDepth::TextureDepth(const char* name, uint32_t width, uint32_t height)
    : Plinth::VideoMemory::CTexture(name, width, height, true, true)
{
    Plinth::RenderSurface* colour = Plinth::RenderSurface::Create(
        kColourName, width, height, Plinth::SurfaceColour, Plinth::kSurfaceAllViews);
    Plinth::RenderSurface* depth = Plinth::RenderSurface::Create(
        kDepthName, width, height, Plinth::SurfaceDepthTexture, Plinth::kSurfaceAllViews);
    // A fixed-size surface for every view has its one image from the start, in the view-less slot.
    m_DepthTexture =
        dynamic_cast<Plinth::VideoMemory::CTexture*>(Plinth::RenderSurface::GetTexture(depth, nullptr, 0));
    if (!m_DepthTexture)
        PLINTH_FATAL("Depth texture of %s has no image", name);
    // The base's render buffers go with their surfaces; the depth texture has no stencil.
    SetColourSurface(colour);
    SetDepthSurface(depth);
    m_Flags &= ~Plinth::VideoMemory::kTextureHasStencil;
    RebuildFrameBuffer();
}
}
