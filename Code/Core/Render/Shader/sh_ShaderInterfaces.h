// The game's 23 shader interfaces as the engine's shader loader knows them: the prototypes that shader
// files name by "ClassName".
#pragma once

#include "Framework/Resources/Shader/ovResourceShader.h"

namespace KettleCore
{
namespace Render
{
// Registers one prototype of each interface, with its vertex configurations, under its name:
// "Simple", "SimpleAlphaFade", "SimpleHSBC", "SimpleHSBCAlphaFade", "Spine", "SpineAlphaFade",
// "SpineHSBC", "SpineHSBCAlphaFade", "Model", "ModelAlphaFade", "GaussianBlur", "DepthSimple",
// "DepthModel", "DepthSpine", "BGShadow", "BackgroundBlur", "SimpleInstanced",
// "SimpleAlphaFadeInstanced", "SimpleHSBCInstanced", "SimpleHSBCAlphaFadeInstanced", "ModelInstanced",
// "ModelAlphaFadeInstanced", "Primitive". The loader owns them. Main thread, before shaders load.
void RegisterShaderInterfaces(Orvane::CResourceShader::CLoader& loader);
}
}
