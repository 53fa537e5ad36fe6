// The scripts' view of the pointer.
#include "Src/Flight/sh_InputTable.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
bool ReadReferencePointer(const Orvane::CMappedInput& input, const int32_t* actions, int count, float offsetX,
                          float offsetY, ReferencePointer& out)
{
    // At an aspect of 4:3 sy is 0.75 and the world offset -0.25, so y = 0.5 becomes (0.5 + 0.25) /
    // 0.75 = 1 before offsetY is added.
    const float scale = 1.0f / KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    const float shiftY = -KettleCore::Render::MatrixUpdater::GetWorldOffset();
    bool found = false;
    // The loop doesn't stop at the first hit: a later action overwrites an earlier one, so the
    // order of the array is the order of precedence.
    for (int i = 0; i < count; ++i)
        if (const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(actions[i])) {
            out.x = pointer->x * scale + offsetX;
            out.y = (pointer->y + shiftY) * scale + offsetY;
            found = true;
        }
    return found;
}

void SetInputNumber(lua_State* l, const char* key, float value)
{
    lua_pushnumber(l, value);
    // Pops the number, which leaves the table on top for the next field.
    lua_setfield(l, -2, key);
}

void SetInputBool(lua_State* l, const char* key, bool value)
{
    lua_pushboolean(l, value ? 1 : 0);
    lua_setfield(l, -2, key);
}
}
