// Mask renderer.
#include "Framework/Layout/ovMaskRenderer.h"

namespace Orvane::Layout
{
// Neither the object nor the type mask is read, so both stay unnamed.
void CMaskRenderer::Render(IObject*, uint32_t) {}
}
