// The game's names for the core library's calls of a script table's method.
#pragma once

#include "Core/Utilities/Lua/sh_ScriptTableCall.h"

namespace Skyhaul
{
using KettleCore::Utilities::CallScriptTableMethod;
using KettleCore::Utilities::CallTableMethod;
}
