// Values of the shared world matrix for linking until the matrix updater lands: unit scale, no shift.
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"

namespace KettleCore
{
namespace Render
{
float MatrixUpdater::GetWorldOffset()
{
    return 0.0f;
}

const Plinth::V2& MatrixUpdater::GetWorldScale()
{
    static const Plinth::V2 scale{1.0f, 1.0f};
    return scale;
}
}
}
