// The debug geometry's method table: plain functions reading their own arguments from the top of the
// stack, so scripts call them with a dot or a colon.
#include "Core/Utilities/Rendering/sh_DebugGeometryRenderer.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Utilities
{
const Orvane::LuaClassDef& DebugGeometryRenderer::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<DebugGeometryRenderer>("KettleCore::Utilities::DebugGeometryRenderer")
            .Function("AddSolidQuad", &DebugGeometryRenderer::AddSolidQuad)
            .Function("SetColor", &DebugGeometryRenderer::SetColor)
            .Build();
    return def;
}
}
}
