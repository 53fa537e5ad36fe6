// Render batch building: how a tree of render objects becomes render batches, and the instance
// matrix each object's render instance carries. Main thread, during scene set-up.
#pragma once

#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Render
{
class IRenderObject;

// The matrix of the object's world transform (row vectors, translation in the last row): rows
// (cos a * sx, -sin a * sx, 0, 0), (sin a * sy, cos a * sy, 0, 0), (0, 0, 1, 0), (x, y, 0, 1).
// Spine objects mirror their scale by their world flips; objects in camera space add their 3D
// position to the translation.
Plinth::M4 BuildInstanceMatrix(const IRenderObject* object);
}
}
