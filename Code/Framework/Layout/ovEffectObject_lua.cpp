// The script side of the effect object: its method table. Every emitter method does nothing, or
// gives 0 or false, while the object has no emitter.
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovEffectObject.h"

namespace Orvane::Layout
{
namespace
{
// Binds script method names to small free functions that take the object first and pass the call
// on to its emitter. Two templates over a member function pointer cover the emitter's plain
// commands and its yes-or-no queries; the calls with an argument or a float result have functions
// of their own. Each function asks the object for its emitter anew, so no emitter is held between
// script calls.
IObject* GetBaseObject(CEffectObject* object)
{
    return object;
}

// The operation is a template argument, so each instantiation is an ordinary function that takes
// just the object, the same shape as GetBaseObject.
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

// Without an emitter the loop value is dropped, not kept for an emitter that arrives later.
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
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid until static objects are destroyed at program end.
    static const LuaClassDef def = LuaClassBuilder<CEffectObject>("Orvane::Layout::CEffectObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .SelfFunction("EmitterStart", &Forward<&CEffectEmitter::Start>)
                                       .SelfFunction("EmitterStop", &Forward<&CEffectEmitter::Stop>)
                                       .SelfFunction("EmitterKill", &Forward<&CEffectEmitter::Kill>)
                                       .SelfFunction("EmitterRestart", &Forward<&CEffectEmitter::Restart>)
                                       .SelfFunction("EmitterPause", &Forward<&CEffectEmitter::Pause>)
                                       .SelfFunction("EmitterResume", &Forward<&CEffectEmitter::Resume>)
                                       .SelfFunction("EmitterSetLoop", &SetLoop)
                                       .SelfFunction("GetEmitterDuration", &GetDuration)
                                       .SelfFunction("GetEmitterProgress", &GetProgress)
                                       .SelfFunction("EmitterIsActive", &Ask<&CEffectEmitter::IsActive>)
                                       .SelfFunction("EmitterIsStopping", &Ask<&CEffectEmitter::IsStopping>)
                                       .SelfFunction("EmitterIsPaused", &Ask<&CEffectEmitter::IsPaused>)
                                       .Build();
    return def;
}
}
