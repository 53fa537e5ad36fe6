// The script side of the animated sprite object: GetBaseObject and the playback methods, each doing
// nothing, or giving false or 0, while the object has no frame player.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovAnimSpriteObject.h"

namespace Orvane::Layout
{
namespace
{
// Describes the animated sprite to Lua as a table of script names paired with C++ functions. The
// playback entries point straight at member functions of CAnimSpriteObject, while GetBaseObject is
// a free function that takes the object as its argument. GetLuaClassDef builds the table once and
// hands out the same definition from then on.
IObject* GetBaseObject(CAnimSpriteObject* object)
{
    // The conversion to IObject is left to the compiler, which knows where that base lies in a
    // class with two bases; a null object stays null.
    return object;
}
}

const LuaClassDef& CAnimSpriteObject::GetLuaClassDef()
{
    using C = CAnimSpriteObject;
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even if threads race for it. The names are plain strings, so renaming a C++
    // method does not rename what scripts call.
    static const LuaClassDef def = LuaClassBuilder<C>("Orvane::Layout::CAnimSpriteObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Method("AnimationPlay", &C::AnimationPlay)
                                       .Method("AnimationPlayForward", &C::AnimationPlayForward)
                                       .Method("AnimationPlayBackward", &C::AnimationPlayBackward)
                                       .Method("AnimationStop", &C::AnimationStop)
                                       .Method("AnimationPause", &C::AnimationPause)
                                       .Method("AnimationResume", &C::AnimationResume)
                                       .Method("AnimationReset", &C::AnimationReset)
                                       .Method("AnimationIsPlaying", &C::AnimationIsPlaying)
                                       .Method("AnimationIsPaused", &C::AnimationIsPaused)
                                       .Method("AnimationIsBackwards", &C::AnimationIsBackwards)
                                       .Method("AnimationIsLooped", &C::AnimationIsLooped)
                                       .Method("GetAnimationDuration", &C::GetAnimationDuration)
                                       .Method("GetAnimationSpeed", &C::GetAnimationSpeed)
                                       .Method("GetAnimationProgress", &C::GetAnimationProgress)
                                       .Method("GetAnimationFrameCount", &C::GetAnimationFrameCount)
                                       .Method("GetAnimationCurrentFrame", &C::GetAnimationCurrentFrame)
                                       .Method("SetAnimationLoop", &C::SetAnimationLoop)
                                       .Method("SetAnimationDuration", &C::SetAnimationDuration)
                                       .Method("SetAnimationSpeed", &C::SetAnimationSpeed)
                                       .Method("SetAnimationProgress", &C::SetAnimationProgress)
                                       .Method("SetAnimationCurrentFrame", &C::SetAnimationCurrentFrame)
                                       .Build();
    // The reference stays valid until static objects are destroyed at program exit.
    return def;
}
}
