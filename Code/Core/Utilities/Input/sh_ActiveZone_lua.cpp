// The method table of touch-zone sets, "LuaExposed.KettleCore::Utilities::ActiveZone".
#include "Core/Utilities/Input/sh_ActiveZone.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"

namespace KettleCore
{
namespace Utilities
{
namespace ActiveZoneScript
{
// Scripts give the position as a table x, y, z.
struct ZonePosition
{
    float x;
    float y;
    float z;
};
}
}
}

template <>
struct Orvane::LuaValueType<KettleCore::Utilities::ActiveZoneScript::ZonePosition> : Orvane::LuaVector3Type
{
};

namespace KettleCore
{
namespace Utilities
{
namespace ActiveZoneScript
{
bool IsPointOver(ActiveZone* zone, float x, float y)
{
    return zone->IsPointOver(Vector2{x, y});
}

void SetPosition3D(ActiveZone* zone, const ZonePosition& position)
{
    zone->SetPosition3D(Vector3{position.x, position.y, position.z, 0.0f});
}
}

const Orvane::LuaClassDef& ActiveZone::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ActiveZone>("KettleCore::Utilities::ActiveZone")
            .Method("AddObject", &ActiveZone::AddObject)
            .Method("AddObject3D", &ActiveZone::AddObject3D)
            .Method("AddRenderObject", &ActiveZone::AddRenderObject)
            .Method("AddRenderObject3D", &ActiveZone::AddRenderObject3D)
            .Method("Refresh", &ActiveZone::Refresh)
            .SelfFunction("IsPointOver", &ActiveZoneScript::IsPointOver)
            .SelfFunction("SetPosition3D", &ActiveZoneScript::SetPosition3D)
            .Method("SetEnabled", &ActiveZone::SetEnabled)
            .Build();
    return def;
}
}
}
