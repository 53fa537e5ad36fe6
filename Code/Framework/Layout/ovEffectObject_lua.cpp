// The script side of the effect object: its method table. Every emitter method does nothing, or
// gives 0 or false, while the object has no emitter.
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovEffectObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CEffectObject* object)
{
    return object;
}

template <void (CEffectEmitter::*Operation)()> void Forward(CEffectObject* object)
{
    if (CEffectEmitter* emitter = object->GetEmitter())
        (emitter->*Operation)();
}

template <bool (CEffectEmitter::*Query)() const> bool Ask(CEffectObject* object)
{
    CEffectEmitter* emitter = object->GetEmitter();
    return emitter ? (emitter->*Query)() : false;
}

void SetLoop(CEffectObject* object, bool loop)
{
    if (CEffectEmitter* emitter = object->GetEmitter())
        emitter->SetLoop(loop);
}

float GetDuration(CEffectObject* object)
{
    CEffectEmitter* emitter = object->GetEmitter();
    return emitter ? emitter->GetDuration() : 0.0f;
}

float GetProgress(CEffectObject* object)
{
    CEffectEmitter* emitter = object->GetEmitter();
    return emitter ? emitter->GetProgress() : 0.0f;
}
}

const LuaClassDef& CEffectObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CEffectObject>("Orvane::Layout::CEffectObject")
                                       .Function("GetBaseObject", &GetBaseObject)
                                       .Function("EmitterStart", &Forward<&CEffectEmitter::Start>)
                                       .Function("EmitterStop", &Forward<&CEffectEmitter::Stop>)
                                       .Function("EmitterKill", &Forward<&CEffectEmitter::Kill>)
                                       .Function("EmitterRestart", &Forward<&CEffectEmitter::Restart>)
                                       .Function("EmitterPause", &Forward<&CEffectEmitter::Pause>)
                                       .Function("EmitterResume", &Forward<&CEffectEmitter::Resume>)
                                       .Function("EmitterSetLoop", &SetLoop)
                                       .Function("GetEmitterDuration", &GetDuration)
                                       .Function("GetEmitterProgress", &GetProgress)
                                       .Function("EmitterIsActive", &Ask<&CEffectEmitter::IsActive>)
                                       .Function("EmitterIsStopping", &Ask<&CEffectEmitter::IsStopping>)
                                       .Function("EmitterIsPaused", &Ask<&CEffectEmitter::IsPaused>)
                                       .Build();
    return def;
}
}
