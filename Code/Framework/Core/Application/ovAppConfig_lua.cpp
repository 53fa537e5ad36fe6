// The script side of the application configuration: the method table of CAppConfig, seen by scripts
// through the global "AppConfig".
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
// A text argument that may be nil or left out.
template <> struct LuaParameter<CAppConfig::OptionalText>
{
    static constexpr bool kMayBeLeftOut = true;
    static bool Check(lua_State* l, int index) { return lua_isnoneornil(l, index) || lua_isstring(l, index); }
    static bool TryGet(lua_State* l, int index, CAppConfig::OptionalText& out)
    {
        // A number is converted in its argument slot, which outlives the call.
        out.text = lua_isnoneornil(l, index) ? nullptr : lua_tolstring(l, index, nullptr);
        return out.text != nullptr || lua_isnoneornil(l, index);
    }
    static const char* TypeName() { return "const char*"; }
};

namespace
{
// Scripts get the root path as text.
const char* GetRootPathText(CAppConfig* config)
{
    return config->GetRootPath().CStr();
}
}

const LuaClassDef& CAppConfig::GetLuaClassDef()
{
    static const LuaClassDef def =
        LuaClassBuilder<CAppConfig>("Orvane::CAppConfig")
            .Method("SetRootPath", &CAppConfig::SetRootPath)
            .Function("GetRootPath", &GetRootPathText)
            .Method("SetFPSLimit", &CAppConfig::SetFPSLimit)
            .Method("GetFPSLimit", &CAppConfig::GetFPSLimit)
            .Method("SetCustomFps", &CAppConfig::SetCustomFps)
            .Method("GetCustomFps", &CAppConfig::GetCustomFps)
            .Method("SetFullscreen", &CAppConfig::SetFullscreen)
            .Method("GetFullscreen", &CAppConfig::GetFullscreen)
            .Method("SetSystemPointerFlag", &CAppConfig::SetSystemPointerFlag)
            .Method("GetSystemPointerFlag", &CAppConfig::GetSystemPointerFlag)
            .Method("SetAspectRatioMin", &CAppConfig::SetAspectRatioMin)
            .Method("GetAspectRatioMin", &CAppConfig::GetAspectRatioMin)
            .Method("SetAspectRatioMax", &CAppConfig::SetAspectRatioMax)
            .Method("GetAspectRatioMax", &CAppConfig::GetAspectRatioMax)
            .Method("SetAspectRatioUnlimitedFlag", &CAppConfig::SetAspectRatioUnlimitedFlag)
            .Method("GetAspectRatioUnlimitedFlag", &CAppConfig::GetAspectRatioUnlimitedFlag)
            .Method("ClearVolumes", &CAppConfig::ClearVolumes)
            .Method("AddVolume", &CAppConfig::AddVolumeFromScript)
            .Method("ClearLanguages", &CAppConfig::ClearLanguages)
            .Method("AddLanguage", &CAppConfig::AddLanguage)
            .Build();
    return def;
}
}
