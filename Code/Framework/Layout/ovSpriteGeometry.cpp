// Sprite geometry: the default quad.
#include "Framework/Layout/ovSpriteGeometry.h"

namespace Orvane::Layout
{
SpriteGeometry::SpriteGeometry()
{
    vertices = {
        sgVertex(Plinth::V2{0.0f, 1.0f}, Plinth::V2{-0.5f, 0.5f}, RGBA::White),
        sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V2{-0.5f, -0.5f}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 0.0f}, Plinth::V2{0.5f, -0.5f}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 1.0f}, Plinth::V2{0.5f, 0.5f}, RGBA::White),
    };
    indices = {0, 1, 2, 2, 3, 0};
}
}
