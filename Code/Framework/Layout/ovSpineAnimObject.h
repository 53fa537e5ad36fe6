// The Spine animation object (type 9): a skeleton of a SpineAnim resource placed in a layout. The
// object owns its own instance, cloned from the resource's prototype while the resource is loaded,
// keeps it in step with the object's world transform, plays the animation AnimationName names on
// track 0, and can start it by itself on refresh (Autoplay), hidden for AutoplayDelay seconds first.
// One layout unit is half the skeleton's reference height. Scripts see it as
// "LuaExposed.Orvane::Layout::CSpineAnimObject". Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"

#include <memory>

namespace Orvane
{
class CSpineAnimation;
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CSpineAnimObject : public IObject, public LuaExposed<CSpineAnimObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CSpineAnimObject(CAppContext* context);
    // Deletes the instance and stops listening to the resource.
    ~CSpineAnimObject() override;

    // A load of the followed resource makes a new instance; its unload deletes the instance first.
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    // A followed resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;
    // Whether the followed resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the properties, conditional sets and name, refreshed: it makes its own instance.
    IObject* Clone() const override;
    // Counts a pending autoplay delay down (without advancing the instance), else advances it.
    void Update(float frameTime) override;
    // Base refresh, follows Asset (making an instance when the resource is loaded and there is none),
    // places the instance, then autoplays when asked.
    void Refresh() override;

    // A new instance from the loaded prototype, with the skin SkinName in its setup pose, placed;
    // none without a loaded resource. Main thread: elsewhere it changes nothing.
    void RecreateAnimation();
    // The instance takes the world transform: scale times the reference-size factor, position,
    // angle, colour, flips, and a view that undoes the screen's aspect.
    void ApplyTransform();
    // The reference-size factor of ApplyTransform; 1 without an instance.
    float GetReferenceFactor() const;
    // AnimationName on track 0 with Loop (or the given flag), replacing what plays there.
    void AnimationPlay();
    void AnimationPlay(bool loop);
    // Clears every track.
    void AnimationStop();
    // Track 0 plays; false without an instance.
    bool AnimationIsPlaying() const;
    bool IsAutoplayDelayPending() const { return m_DelayPending; }

    // Null without one; owned by the object.
    CSpineAnimation* GetAnimation() const { return m_Animation.get(); }
    const char* GetAnimationName() const;
    // Null without a followed Spine resource.
    CResourceSpineAnim* GetResource() const { return m_Asset.Get(); }
    // A new instance cloned from the object's (owned by the caller, deleted with the object's
    // instance like every clone of it); null without one.
    CSpineAnimation* CloneAnimation() const;

    static const LuaClassDef& GetLuaClassDef();

private:
    void DeleteAnimation();

    CGenericProperty<CResourceBase*>* m_PropAsset;
    CGenericProperty<bool>* m_PropUniformScale;
    CStringProperty* m_PropSkinName;
    CStringProperty* m_PropAnimationName;
    CGenericProperty<bool>* m_PropLoop;
    CGenericProperty<bool>* m_PropAutoplay;
    CGenericProperty<float>* m_PropAutoplayDelay;
    CGenericProperty<bool>* m_PropAutoplayStop;
    bool m_DelayPending = false;
    float m_DelayRemaining = 0.0f;
    std::unique_ptr<CSpineAnimation> m_Animation;
    TAssetBinding<CResourceSpineAnim> m_Asset;
};
}
