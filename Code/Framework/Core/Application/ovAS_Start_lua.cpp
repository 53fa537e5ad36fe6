// The script side of the start state: the method table of CAS_Start, seen by start-up scripts as
// "AppStart" in the system table.
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
namespace
{
const char* GetStartupLanguageText(CAS_Start* start)
{
    return start->GetStartupLanguage().CStr();
}

const char* GetStartupScriptText(CAS_Start* start)
{
    return start->GetStartupScript().CStr();
}

const char* GetExternalScriptText(CAS_Start* start)
{
    return start->GetExternalScript().CStr();
}
}

const LuaClassDef& CAS_Start::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CAS_Start>("Orvane::CAS_Start")
                                       .Method("ExecuteScript", &CAS_Start::ExecuteScript)
                                       .Method("SetStartDelay", &CAS_Start::SetStartDelay)
                                       .Method("SetStartupLanguage", &CAS_Start::SetStartupLanguage)
                                       .Function("GetStartupLanguage", &GetStartupLanguageText)
                                       .Method("SetStartupState", &CAS_Start::SetStartupState)
                                       .Method("ClearStateSequence", &CAS_Start::ClearStateSequence)
                                       .Method("AddStateToSequence", &CAS_Start::AddStateToSequence)
                                       .Method("SetStartupScript", &CAS_Start::SetStartupScript)
                                       .Function("GetStartupScript", &GetStartupScriptText)
                                       .Method("SetExternalScript", &CAS_Start::SetExternalScript)
                                       .Function("GetExternalScript", &GetExternalScriptText)
                                       .Method("SetFlags", &CAS_Start::SetFlags)
                                       .Method("GetFlags", &CAS_Start::GetFlags)
                                       .Build();
    return def;
}
}
