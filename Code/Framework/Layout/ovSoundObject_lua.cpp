// The script side of the sound object: its method table. Without a loaded sound the controls do
// nothing and the queries give false or 0.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovSoundObject.h"

namespace Orvane::Layout
{
namespace
{
// The implicit conversion selects the IObject part of a class with two bases, so the script
// receives the object typed as its base.
IObject* GetBaseObject(CSoundObject* object)
{
    return object;
}
}

const LuaClassDef& CSoundObject::GetLuaClassDef()
{
    // Built on the first call and kept for the life of the program, so each call returns the same
    // table and the reference stays valid. Pause, Resume and IsPaused are not in it; scripts can
    // only start, stop and query a play. GetBaseObject is a free function taking the object, hence
    // SelfFunction instead of Method.
    static const LuaClassDef def = LuaClassBuilder<CSoundObject>("Orvane::Layout::CSoundObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Method("SetSoundGroupId", &CSoundObject::SetSoundGroupId)
                                       .Method("GetSoundGroupId", &CSoundObject::GetSoundGroupId)
                                       .Method("SetSoundVolume", &CSoundObject::SetSoundVolume)
                                       .Method("GetSoundVolume", &CSoundObject::GetSoundVolume)
                                       .Method("Play", &CSoundObject::Play)
                                       .Method("Stop", &CSoundObject::Stop)
                                       .Method("IsLooped", &CSoundObject::IsLooped)
                                       .Method("IsPlaying", &CSoundObject::IsPlaying)
                                       .Method("GetLength", &CSoundObject::GetLength)
                                       .Build();
    return def;
}
}
