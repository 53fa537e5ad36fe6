// Graph renderer.
#include "Framework/Layout/ovGraphRenderer.h"

namespace Orvane::Layout
{
// An empty draw call, so a graph object puts nothing on screen.
void CGraphRenderer::Render(IObject*, uint32_t) {}
}
