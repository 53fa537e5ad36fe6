// The effect object (type 6): plays one particle emitter of an effect resource at the object's
// place in a layout. It follows the object's position, angle, scale and colour, starts itself on
// refresh when asked to autoplay (after an optional delay), and gives scripts the emitter controls
// of its method table "LuaExposed.Orvane::Layout::CEffectObject". It has an emitter only while its
// resource is loaded and its emitter name resolves; the emitter goes back to its effect file
// whenever the binding changes, when the resource unloads and when the object goes. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"

#include <cstdint>

namespace Orvane
{
class CEffectEmitter;
class CResourceEffect;
struct LuaClassDef;

namespace MagicParticles
{
class EffectFile;
}
}

namespace Orvane::Layout
{
class CEffectObject : public IObject, public LuaExposed<CEffectObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CEffectObject(CAppContext* context);
    // Gives the emitter back and stops listening.
    ~CEffectObject() override;

    // The bound resource's load binds its emitter; its unload gives the emitter back.
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    // A bound resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;

    void ApplyConditions() override;
    // False without emitter or effect file, else whether the resource is loaded.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    IObject* Clone() const override;
    // Holds the emitter while the autoplay delay runs, else advances it.
    void Update(float frameTime) override;
    // Base refresh, follows Asset, places the emitter, then autoplays.
    void Refresh() override;

    // Null without one.
    CEffectEmitter* GetEmitter() const { return m_Emitter; }
    CResourceEffect* GetResource() const { return m_Asset.Get(); }
    bool IsAutoplayDelayPending() const { return m_AutoplayDelayPending; }
    void EmitterStart();
    void EmitterKill();

    static const LuaClassDef& GetLuaClassDef();

private:
    void BindAsset();
    void Rebind();
    void ReleaseEmitter();
    void ApplyEmitterProperties();
    float ScaleFactor() const;

    bool m_AutoplayDelayPending = false;
    float m_AutoplayDelay = 0.0f;
    CEffectEmitter* m_Emitter = nullptr;
    MagicParticles::EffectFile* m_File = nullptr;
    TAssetBinding<CResourceEffect> m_Asset;
    CGenericProperty<CResourceBase*>* m_PropAsset;
    CGenericProperty<bool>* m_PropUniformScale;
    CStringProperty* m_PropEmitterName;
    CGenericProperty<bool>* m_PropStickToEmitter;
    CGenericProperty<bool>* m_PropLoop;
    CGenericProperty<bool>* m_PropAutoplay;
    CGenericProperty<float>* m_PropAutoplayDelay;
    CGenericProperty<bool>* m_PropAutoplayStop;
    CGenericProperty<bool>* m_PropRandom;
};
}
