// Texts that tell where a script is and what it holds, for error reports: the call stack, one frame's
// position, a function's definition and the locals of one level. They read the current interpreter,
// leave its stack as they found it, raise no Lua error (a missing level or function gives less text),
// and give an empty text when there is no current interpreter. Safe inside a message handler.
#pragma once

#include <string>

struct lua_Debug;

namespace Orvane
{
class LuaObject;

namespace LuaDiagnostics
{
// "#k <frame>\n" for each frame from firstLevel outwards, k counting from 0.
std::string CallStackText(int firstLevel);
// "[source] name :line" for a record filled with "nSl": the name part only when known, the line the
// current one, else the definition's first line, else "??".
std::string FrameText(const lua_Debug& frame);
// The position of a function's definition: "[source]:first line" ("[=[C]]:??" for a native one).
std::string FunctionText(const LuaObject& function);
// "$name=value\n" for each local of the level except self, nil values, tables and functions; an exposed
// object's handle shows its class name.
std::string LocalsText(int level);
}
}
