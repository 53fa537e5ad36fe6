// The optional kinds and their type-mask bits.
#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
bool IObjectRenderer::PassesTypeMask(int32_t type, uint32_t typeMask)
{
    switch (type) {
    case 0:
        return (typeMask & kMaskDummy) != 0;
    case 5:
        return (typeMask & kMaskGraph) != 0;
    case 7:
        return (typeMask & kMaskSound) != 0;
    case 8:
        return (typeMask & kMaskMask) != 0;
    case 10:
        return (typeMask & kMaskType10) != 0;
    case 11:
        return (typeMask & kMaskType11) != 0;
    default:
        return true;
    }
}
}
