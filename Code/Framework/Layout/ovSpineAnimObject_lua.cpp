// The script side of the Spine animation object: its method table, with GetAnimation before
// GetBaseObject. Without an instance the controls do nothing, AnimationIsPlaying is false and
// GetAnimation gives nil.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CSpineAnimObject* object)
{
    return object;
}

CSpineAnimation* AnimationOf(CSpineAnimObject* object)
{
    return object->GetAnimation();
}

void PlayWithLoop(CSpineAnimObject* object, bool loop)
{
    object->AnimationPlay(loop);
}
}

const LuaClassDef& CSpineAnimObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CSpineAnimObject>("Orvane::Layout::CSpineAnimObject")
                                       .SelfFunction("GetAnimation", &AnimationOf)
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .SelfFunction("AnimationPlay", &PlayWithLoop)
                                       .Method("AnimationStop", &CSpineAnimObject::AnimationStop)
                                       .Method("AnimationIsPlaying", &CSpineAnimObject::AnimationIsPlaying)
                                       .Build();
    return def;
}
}
