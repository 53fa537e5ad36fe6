// Dummy renderer.
#include "Framework/Layout/ovDummyRenderer.h"

namespace Orvane::Layout
{
void CDummyRenderer::Render(IObject*, uint32_t) {}
}
