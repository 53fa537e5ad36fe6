// The rules every object renderer of this family shares: which shared matrix projects an object
// and how its blend flag brackets the draw calls. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Render
{
class IRenderObject;

// The projection matrix of the object: the aspect matrix outside the design space; else the camera
// matrix in camera space, the alternate world matrix with a custom scale matrix, the world scale
// matrix for an anchored layout object (moved by the world offset along the anchor's sides when
// anchorTranslation), or the design-space world matrix. Without consultCustomScale the custom scale
// matrix is passed over, as text blocks are drawn.
Plinth::M4 GetProjectionMatrix(const IRenderObject& object, bool anchorTranslation,
                               bool consultCustomScale = true);

// The translation of an anchored object: d = the world offset, x = +d for anchor bit 0, -d for
// bit 1 (bit 0 wins), y = -d for bit 2, +d for bit 3 (bit 2 wins), z = 0.
Plinth::V3 GetAnchorTranslation(int32_t anchorFlags, float worldOffset);

// An additive object switches to additive blending before its draws and back to alpha blending
// after them; any other object leaves the blend state as it is.
void BeginObjectBlend(const IRenderObject& object);
void EndObjectBlend(const IRenderObject& object);
}
}
