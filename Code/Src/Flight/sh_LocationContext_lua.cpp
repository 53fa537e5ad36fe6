// The script side of the location context: the method table "LuaExposed.Skyhaul::LocationContext".
#include "Src/Flight/sh_LocationContext.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <string>

namespace Skyhaul
{
namespace
{
// The script getter comes through this free function because the member returns a std::string by
// value, while the binding here hands out a C string.
const char* GetAlternativeLevelXmlSuffixOf(LocationContext* self, int level)
{
    // Keeps the text until the thunk has pushed it.
    static std::string suffix;
    // The getter's result is a temporary that ends with this statement. Storing its text in the
    // static keeps the returned pointer valid until the next call, for any context, overwrites it.
    suffix = self->GetAlternativeLevelXmlSuffix(level);
    return suffix.c_str();
}
}

// The definition is built at the first call and the same object is returned from then on. The
// quoted names are what scripts call, so changing one breaks the scripts that use it.
const Orvane::LuaClassDef& LocationContext::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<LocationContext>("Skyhaul::LocationContext")
            .Method("GetCurrentLocation", &LocationContext::GetCurrentLocation)
            .Method("GetLevelData", &LocationContext::GetLevelData)
            .Method("SetLevelData", &LocationContext::SetLevelData)
            .Method("IsClassicTournament", &LocationContext::IsClassicTournament)
            .Method("SetClassicTournament", &LocationContext::SetClassicTournament)
            .Method("IsDailyTournament", &LocationContext::IsDailyTournament)
            .Method("SetDailyTournament", &LocationContext::SetDailyTournament)
            .Method("UseAlternativeLevelXml", &LocationContext::UseAlternativeLevelXml)
            .SelfFunction("GetAlternativeLevelXmlSuffix", &GetAlternativeLevelXmlSuffixOf)
            .Build();
    return def;
}
}
