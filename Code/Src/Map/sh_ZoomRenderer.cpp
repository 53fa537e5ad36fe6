// Map zoom renderer.
#include "Src/Map/sh_ZoomRenderer.h"

namespace Skyhaul
{
namespace
{
ZoomRenderer* g_ZoomRenderer = nullptr;
}

ZoomRenderer::~ZoomRenderer()
{
    if (g_ZoomRenderer == this)
        g_ZoomRenderer = nullptr;
}

ZoomRenderer* ZoomRenderer::GetInstance()
{
    return g_ZoomRenderer;
}

void ZoomRenderer::SetInstance(ZoomRenderer* renderer)
{
    g_ZoomRenderer = renderer;
}
}
