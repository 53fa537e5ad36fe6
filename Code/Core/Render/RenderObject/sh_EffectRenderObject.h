// The render object of a layout effect object: it takes the placement of the effect over from the
// layout object and hands its own transform to a particle emitter whenever the transform changes,
// advances the emitter every update and lets the effect renderer draw it. The layout object's bool
// property "StickToEmitter" decides whether live particles move along with the emitter.
//
// The emitter is either the layout object's own (shared) or a copy the object owns; an owned copy
// goes when the effect resource unloads or the object is destroyed. Without a loaded effect there is
// no emitter and every emitter operation does nothing.
//
// Main thread; may be built on the background loader's thread as part of a container.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"

namespace Orvane
{
class CEffectEmitter;
struct LuaClassDef;
}

namespace KettleCore
{
namespace Render
{
class EffectRenderObject : public IRenderObject, public Orvane::LuaExposed<EffectRenderObject>
{
public:
    // The layout object, an effect object, gets Offset (0, 0) and Scale (1, 1) and is refreshed, so
    // that only this object places the emitter. With ownsEmitter the object plays a copy of the
    // layout object's emitter.
    EffectRenderObject(Orvane::Layout::IObject* layoutObject, const Transform2D& parentTransform,
                       const Vector3& position3D, const Plinth::M4* worldMatrix, bool ownsEmitter,
                       uint32_t renderFlags, bool inCameraSpace);
    // An owning source gives an owning copy with an emitter copied from the layout object's; a
    // sharing one shares the source's emitter.
    EffectRenderObject(const EffectRenderObject& source);
    EffectRenderObject& operator=(const EffectRenderObject&) = delete;
    // Deletes an owned emitter.
    ~EffectRenderObject() override;

    // Takes the layout object's emitter when there is none yet.
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    // An owned emitter goes before the effect file it comes from.
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;
    void ApplyProperties() override;
    void SetPosition(const Vector2& position, bool apply) override;
    void Update(float dt) override;
    // In camera space the instance only carries the 3D position; in 2D the emitter places itself.
    void UpdateRenderInstance() override;

    // Null until the effect is loaded.
    Orvane::CEffectEmitter* GetEmitter() const { return m_Emitter; }
    bool OwnsEmitter() const { return m_OwnsEmitter; }
    bool GetStickToEmitter() const { return m_StickToEmitter; }

    void EmitterStart();
    void EmitterStop();
    void EmitterKill();
    void EmitterRestart();
    void EmitterPause();
    void EmitterResume();
    void EmitterSetLoop(bool loop);
    // Seconds; 0 without emitter.
    float GetEmitterDuration() const;
    // The fraction of the emitter's interval; 0 without emitter.
    float GetEmitterProgress() const;
    bool EmitterIsActive() const;
    bool EmitterIsStopping() const;
    bool EmitterIsPaused() const;
    // Whether the particle kit took the mode; false without emitter.
    bool SetRandomMode(bool random);

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // Takes the layout object's emitter (a copy of it when owning) and syncs it.
    void TakeLayoutEmitter();
    void DropEmitter();
    // Scale, position and angle of the world transform to the emitter.
    void SyncEmitter();

    Orvane::CEffectEmitter* m_Emitter = nullptr;
    bool m_OwnsEmitter;
    bool m_StickToEmitter;
};
}
}
