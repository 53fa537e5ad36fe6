// The two built-in textured renderers: "TextureOnly" draws geometry with one diffuse texture, and
// "TextureOnlySkin" does the same with matrix-palette skinning of up to 60 bones. Both compile their
// GL programs when created, so they need a GL context; the engine registers them at start only when
// it has one.
#pragma once

#include "Plinth/NamedParams.h"

#include <vector>

namespace Plinth::Render
{
// The bone matrices a skinned renderer reads from its "mxBone" parameter.
using CNamedParamM4Array = CNamedParamTyped<paramtype_M4Arr, std::vector<M4>>;

// Texture flags of the diffuse texture.
constexpr uint32_t kTextureFlagLinear = 0x2;
constexpr uint32_t kTextureFlagRepeatU = 0x4;
constexpr uint32_t kTextureFlagRepeatV = 0x8;

constexpr int kTextureOnlyMaxBones = 60;

// Links the initialisers of both renderers, so that the next InitAll creates them. Repeated calls
// do nothing.
void RegisterTextureOnlyRenderers();
}
