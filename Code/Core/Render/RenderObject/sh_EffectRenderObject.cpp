// The effect render object: its emitter, shared or owned, kept in step with its transform.
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"

#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// Returns the pointer unchanged; its work is the null check, which sits in the base initialiser so
// that it runs before the base constructor and the constructor body use the layout object.
Orvane::Layout::IObject* HandOverPlacement(Orvane::Layout::IObject* layoutObject)
{
    if (!layoutObject)
        PLINTH_FATAL("Effect render object made from no layout object");
    return layoutObject;
}

// The cast yields null for a null pointer as well as for an object of another type, so callers
// test only the returned emitter.
Orvane::CEffectEmitter* EmitterOf(Orvane::Layout::IObject* layoutObject)
{
    const auto* effect = dynamic_cast<const Orvane::Layout::CEffectObject*>(layoutObject);
    return effect ? effect->GetEmitter() : nullptr;
}
}

EffectRenderObject::EffectRenderObject(Orvane::Layout::IObject* layoutObject,
                                       const Transform2D& parentTransform, const Vector3& position3D,
                                       const Plinth::M4* worldMatrix, bool ownsEmitter, uint32_t renderFlags,
                                       bool inCameraSpace)
    : IRenderObject(HandOverPlacement(layoutObject), parentTransform, position3D, worldMatrix, renderFlags,
                    inCameraSpace),
      m_OwnsEmitter(ownsEmitter), m_StickToEmitter(GetBoolPropertyValue("StickToEmitter"))
{
    // The base took the layout object's own transform; from here on only this object places the
    // emitter, and the layout object would otherwise add its offset and scale a second time.
    layoutObject->SetOffset(Vector2{0.0f, 0.0f});
    layoutObject->SetScale(Vector2{1.0f, 1.0f});
    layoutObject->Refresh();
    // Comes last because it reads m_OwnsEmitter and syncs from the world transform the base set
    // up. If the effect is not loaded yet, m_Emitter stays null and OnLoadFinished tries again.
    TakeLayoutEmitter();
}

EffectRenderObject::EffectRenderObject(const EffectRenderObject& source)
    : IRenderObject(source), Orvane::LuaExposed<EffectRenderObject>(source),
      m_OwnsEmitter(source.m_OwnsEmitter), m_StickToEmitter(source.m_StickToEmitter)
{
    // An owning clone copies the layout object's emitter, not the one the source is playing. A
    // sharing clone points at the same emitter as its source, so whichever of the two syncs last
    // places it.
    if (m_OwnsEmitter) {
        TakeLayoutEmitter();
    } else {
        m_Emitter = source.m_Emitter;
        SyncEmitter();
    }
}

EffectRenderObject::~EffectRenderObject()
{
    DropEmitter();
}

void EffectRenderObject::OnLoadFinished(Orvane::CResourceBase* resource)
{
    // The check keeps a repeated notice from replacing an owned copy, which would leak the old
    // one.
    if (!m_Emitter)
        TakeLayoutEmitter();
    IRenderObject::OnLoadFinished(resource);
}

// The resource deletes its effect file between the two notices, and a copy must not outlive it.
void EffectRenderObject::OnUnloadStarted(Orvane::CResourceBase* resource)
{
    DropEmitter();
    IRenderObject::OnUnloadStarted(resource);
}

void EffectRenderObject::OnUnloadFinished(Orvane::CResourceBase* resource)
{
    DropEmitter();
    IRenderObject::OnUnloadFinished(resource);
}

void EffectRenderObject::ApplyProperties()
{
    // The base goes first: SyncEmitter reads the world transform that the base call brings up to
    // date.
    IRenderObject::ApplyProperties();
    SyncEmitter();
}

void EffectRenderObject::SetPosition(const Vector2& position, bool apply)
{
    IRenderObject::SetPosition(position, apply);
    SyncEmitter();
}

void EffectRenderObject::Update(float dt)
{
    if (m_Emitter)
        m_Emitter->Update(dt);
}

void EffectRenderObject::UpdateRenderInstance()
{
    RenderInstance* instance = GetRenderInstance();
    if (!instance || !IsInCameraSpace())
        return;
    const Vector4& position = GetPosition3D();
    // Translation only: position (1, 2, 3) gives a matrix that moves by exactly that, without the
    // world transform's angle or scale.
    instance->SetMatrix(Plinth::M4::MakeTranslation(position.x, position.y, position.z));
}

void EffectRenderObject::TakeLayoutEmitter()
{
    Orvane::CEffectEmitter* emitter = EmitterOf(GetLayoutObject());
    if (!emitter)
        return;
    // Overwrites m_Emitter without deleting it, so an owning object may call this only while it
    // holds none. Create's result belongs to this object until DropEmitter.
    m_Emitter = m_OwnsEmitter ? Orvane::CEffectEmitter::Create(*emitter) : emitter;
    SyncEmitter();
}

void EffectRenderObject::DropEmitter()
{
    if (m_OwnsEmitter)
        delete m_Emitter;
    // Clearing the pointer makes a second drop harmless: both unload notices and the destructor
    // may each call this, and an owned emitter is still deleted once. A shared one is merely
    // forgotten.
    m_Emitter = nullptr;
}

void EffectRenderObject::SyncEmitter()
{
    if (!m_Emitter)
        return;
    const Transform2D& world = GetWorldTransform();
    // The emitter takes a single scale, and only y supplies it: a world scale of (2, 3) gives 3.
    m_Emitter->SetScale(world.scale.y);
    m_Emitter->SetPosition(world.position.x, world.position.y, m_StickToEmitter);
    m_Emitter->SetRotation(true, world.angle);
}

// A start without an emitter is not remembered; OnLoadFinished takes the emitter later but does
// not start it.
void EffectRenderObject::EmitterStart()
{
    if (m_Emitter)
        m_Emitter->Start();
}

void EffectRenderObject::EmitterStop()
{
    if (m_Emitter)
        m_Emitter->Stop();
}

void EffectRenderObject::EmitterKill()
{
    if (m_Emitter)
        m_Emitter->Kill();
}

void EffectRenderObject::EmitterRestart()
{
    if (m_Emitter)
        m_Emitter->Restart();
}

void EffectRenderObject::EmitterPause()
{
    if (m_Emitter)
        m_Emitter->Pause();
}

void EffectRenderObject::EmitterResume()
{
    if (m_Emitter)
        m_Emitter->Resume();
}

// The flag goes straight to the emitter and is not kept here, so a copy taken after a reload does
// not receive it.
void EffectRenderObject::EmitterSetLoop(bool loop)
{
    if (m_Emitter)
        m_Emitter->SetLoop(loop);
}

float EffectRenderObject::GetEmitterDuration() const
{
    return m_Emitter ? m_Emitter->GetDuration() : 0.0f;
}

float EffectRenderObject::GetEmitterProgress() const
{
    return m_Emitter ? m_Emitter->GetProgress() : 0.0f;
}

bool EffectRenderObject::EmitterIsActive() const
{
    return m_Emitter && m_Emitter->IsActive();
}

bool EffectRenderObject::EmitterIsStopping() const
{
    return m_Emitter && m_Emitter->IsStopping();
}

bool EffectRenderObject::EmitterIsPaused() const
{
    return m_Emitter && m_Emitter->IsPaused();
}

bool EffectRenderObject::SetRandomMode(bool random)
{
    return m_Emitter && m_Emitter->SetRandom(random);
}
}
}
