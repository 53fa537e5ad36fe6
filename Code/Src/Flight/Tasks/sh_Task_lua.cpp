// The script side of a level task: the method table "LuaExposed.Skyhaul::Task", through which a task
// script reports progress and completion.
#include "Src/Flight/Tasks/sh_Task.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& Task::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<Task>("Skyhaul::Task")
                                               .Method("SetTaskCompleted", &Task::SetTaskCompleted)
                                               .Method("SetTaskProgress", &Task::SetTaskProgress)
                                               .Method("GetTaskProgress", &Task::GetTaskProgress)
                                               .Build();
    return def;
}
}
