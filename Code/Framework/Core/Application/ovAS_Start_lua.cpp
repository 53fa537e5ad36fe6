// The script side of the start state: the method table of CAS_Start, seen by start-up scripts as
// "AppStart" in the system table.
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
namespace
{
// Builds the table through which start-up scripts configure the start state. Most entries point
// straight at member functions, while the getters that return a CString go through small free
// functions that hand back plain text instead. The strings in the chain are the names scripts
// call, so changing one breaks the scripts that use it.
const char* GetStartupLanguageText(CAS_Start* start)
{
    return start->GetStartupLanguage().CStr();
}

// The getter returns a reference, so the text comes from the state's own string and not from a
// temporary that would be gone on return.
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
    // Built on the first call and shared by all later ones. A member without an entry cannot be
    // reached through this table; SetPreloadState, RunExternalScript and ApplyProjectSettings are
    // left to C++ callers.
    static const LuaClassDef def = LuaClassBuilder<CAS_Start>("Orvane::CAS_Start")
                                       .Method("ExecuteScript", &CAS_Start::ExecuteScript)
                                       .Method("SetStartDelay", &CAS_Start::SetStartDelay)
                                       .Method("SetStartupLanguage", &CAS_Start::SetStartupLanguage)
                                       .SelfFunction("GetStartupLanguage", &GetStartupLanguageText)
                                       .Method("SetStartupState", &CAS_Start::SetStartupState)
                                       .Method("ClearStateSequence", &CAS_Start::ClearStateSequence)
                                       .Method("AddStateToSequence", &CAS_Start::AddStateToSequence)
                                       .Method("ClearLogos", &CAS_Start::ClearLogos)
                                       .Method("AddLogo_Texture", &CAS_Start::AddLogo_Texture)
                                       .Method("AddLogo_TexAnim", &CAS_Start::AddLogo_TexAnim)
                                       .Method("AddLogo_SpineAnim", &CAS_Start::AddLogo_SpineAnim)
                                       .Method("AddLogo_Directory", &CAS_Start::AddLogo_Directory)
                                       .Method("SetStartupScript", &CAS_Start::SetStartupScript)
                                       .SelfFunction("GetStartupScript", &GetStartupScriptText)
                                       .Method("SetExternalScript", &CAS_Start::SetExternalScript)
                                       .SelfFunction("GetExternalScript", &GetExternalScriptText)
                                       .Method("SetFlags", &CAS_Start::SetFlags)
                                       .Method("GetFlags", &CAS_Start::GetFlags)
                                       .Build();
    return def;
}
}
