// Storage of the render-state entry points used by lower modules of the base layer.
#include "Plinth/RenderStateLink.h"

namespace Plinth::RenderStateLink
{
namespace
{
Functions g_Functions;
}

void Install(const Functions& functions)
{
    g_Functions = functions;
}

const Functions& Get()
{
    return g_Functions;
}
}
