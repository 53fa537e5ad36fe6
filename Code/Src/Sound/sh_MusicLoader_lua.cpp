// The script side of the music loader: the method table of the "MusicLoader" table's object.
#include "Src/Sound/sh_MusicLoader.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <string>
#include <string_view>

namespace Skyhaul
{
namespace
{
// Gives scripts a method table for the music loader. Two wrappers turn the script's string views
// into the std::string that the loader's start methods take; the other methods are bound directly.
void ScriptStart(MusicLoader* self, std::string_view track)
{
    self->Start(std::string(track));
}

void ScriptStartWithDelay(MusicLoader* self, std::string_view track, float delay)
{
    self->StartWithDelay(std::string(track), delay);
}
}

const Orvane::LuaClassDef& MusicLoader::GetLuaClassDef()
{
    // Built at the first call and kept for the rest of the process, so the returned reference
    // stays valid. Scripts call by these names, so changing one breaks its callers.
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<MusicLoader>("Skyhaul::MusicLoader")
                                               .Method("GetVolume", &MusicLoader::GetVolume)
                                               .Method("SetVolume", &MusicLoader::SetVolume)
                                               .SelfFunction("Start", &ScriptStart)
                                               .SelfFunction("StartWithDelay", &ScriptStartWithDelay)
                                               .Method("Stop", &MusicLoader::Stop)
                                               .Build();
    return def;
}
}
