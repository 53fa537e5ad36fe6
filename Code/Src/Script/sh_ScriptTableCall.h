// The game's name for the core library's call of a script table's method.
#pragma once

#include "Core/Utilities/Lua/sh_ScriptTableCall.h"

namespace Skyhaul
{
using KettleCore::Utilities::CallScriptTableMethod;
}
