// Debug object renderer.
#include "Framework/Layout/ovDebugObjectRenderer.h"

namespace Orvane::Layout
{
void CDebugObjectRenderer::Render(IObject*, uint32_t) {}
}
