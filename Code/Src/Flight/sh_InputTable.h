// What the flight's scripts read of a frame's pointer: positions in the 16:9 reference space (x ÷ sy,
// (y − (sy − 1)) ÷ sy with sy = min(aspect × 9 / 16, 1), plus the holder's offset), and the fields of
// the Lua input tables the item holder and the gameplay manager hand to their scripts. Main thread.
#pragma once

#include <cstdint>

struct lua_State;

namespace Orvane
{
class CMappedInput;
}

namespace Skyhaul
{
struct ReferencePointer
{
    float x = 0.0f;
    float y = 0.0f;
};

// The position of the pointer record of the last of the actions that has one, in the reference space
// with the offset added; false, with out unchanged, when none has a record.
bool ReadReferencePointer(const Orvane::CMappedInput& input, const int32_t* actions, int count, float offsetX,
                          float offsetY, ReferencePointer& out);

// Into the table at the top of the stack.
void SetInputNumber(lua_State* l, const char* key, float value);
void SetInputBool(lua_State* l, const char* key, bool value);
}
