// Registration of the game's shader-interface prototypes.
#include "Core/Render/Shader/sh_ShaderInterfaces.h"

#include "Core/Render/Shader/sh_ShaderInterfaceBackgroundBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaceMembers.h"

namespace KettleCore
{
namespace Render
{
void RegisterShaderInterfaces(Orvane::CResourceShader::CLoader& loader)
{
    loader.RegisterShaderInterface("Simple", new ShaderInterfaceSimple());
    loader.RegisterShaderInterface("SimpleAlphaFade", new ShaderInterfaceSimpleAlphaFade());
    loader.RegisterShaderInterface("SimpleHSBC", new ShaderInterfaceSimpleHSBC());
    loader.RegisterShaderInterface("SimpleHSBCAlphaFade", new ShaderInterfaceSimpleHSBCAlphaFade());
    loader.RegisterShaderInterface("Spine", new ShaderInterfaceSpine());
    loader.RegisterShaderInterface("SpineAlphaFade", new ShaderInterfaceSpineAlphaFade());
    loader.RegisterShaderInterface("SpineHSBC", new ShaderInterfaceSpineHSBC());
    loader.RegisterShaderInterface("SpineHSBCAlphaFade", new ShaderInterfaceSpineHSBCAlphaFade());
    loader.RegisterShaderInterface("Model", new ShaderInterfaceModel());
    loader.RegisterShaderInterface("ModelAlphaFade", new ShaderInterfaceModelAlphaFade());
    loader.RegisterShaderInterface("GaussianBlur", new ShaderInterfaceGaussianBlur());
    loader.RegisterShaderInterface("DepthSimple", new ShaderInterfaceDepthSimple());
    loader.RegisterShaderInterface("DepthModel", new ShaderInterfaceDepthModel());
    loader.RegisterShaderInterface("DepthSpine", new ShaderInterfaceDepthSpine());
    loader.RegisterShaderInterface("BGShadow", new ShaderInterfaceBGShadow());
    loader.RegisterShaderInterface("BackgroundBlur", new ShaderInterfaceBackgroundBlur());
    loader.RegisterShaderInterface("SimpleInstanced", new ShaderInterfaceSimpleInstanced());
    loader.RegisterShaderInterface("SimpleAlphaFadeInstanced", new ShaderInterfaceSimpleAlphaFadeInstanced());
    loader.RegisterShaderInterface("SimpleHSBCInstanced", new ShaderInterfaceSimpleHSBCInstanced());
    loader.RegisterShaderInterface("SimpleHSBCAlphaFadeInstanced",
                                   new ShaderInterfaceSimpleHSBCAlphaFadeInstanced());
    loader.RegisterShaderInterface("ModelInstanced", new ShaderInterfaceModelInstanced());
    loader.RegisterShaderInterface("ModelAlphaFadeInstanced", new ShaderInterfaceModelAlphaFadeInstanced());
    loader.RegisterShaderInterface("Primitive", new ShaderInterfacePrimitive());
}
}
}
