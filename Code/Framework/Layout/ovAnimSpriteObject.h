// The animated sprite object (type 2): plays a texture animation (a "TexAnim" resource named by its
// "Asset" property) as a flip-book in a layout. Each object owns its own frame player, a copy of the
// resource's prototype made whenever the resource is loaded, the Asset changes or the conditions are
// applied, and deleted before the resource unloads; so several objects play one animation
// independently, and a new player starts in the prototype's state.
//
// The playback operations below act on the player and do nothing, or give false or 0, while there is
// none; the method table "LuaExposed.Orvane::Layout::CAnimSpriteObject" binds each under its name.
// Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"

#include <cstdint>
#include <memory>

namespace Orvane
{
class CResourceTexAnim;
class CTextureAnimation;
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CAnimSpriteObject : public IObject, public LuaExposed<CAnimSpriteObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CAnimSpriteObject(CAppContext* context);
    // Deletes the player and stops listening.
    ~CAnimSpriteObject() override;

    // The resource's load makes a new player; its unload deletes the player.
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    // A resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;

    // Base behaviour, then a new player.
    void ApplyConditions() override;
    // Whether the resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    // The resource with its children (its frames' textures), not forced.
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the properties, conditional sets, shader-helper factory and name, refreshed; the
    // playback state is not copied.
    IObject* Clone() const override;
    // Advances the player by the frame time.
    void Update(float frameTime) override;
    // Base refresh, then follows the Asset.
    void Refresh() override;

    // Follows the effective Asset: a new resource gets the listener and a new player.
    void RebindAnimation();
    // A new player, copied from the resource's prototype, when the resource is loaded; else none.
    void RecreatePlayer();
    // Null without one.
    CTextureAnimation* GetPlayer() const { return m_Player.get(); }
    CResourceTexAnim* GetResource() const { return m_Asset.Get(); }

    void AnimationPlay();
    void AnimationPlayForward();
    void AnimationPlayBackward();
    void AnimationStop();
    void AnimationPause();
    void AnimationResume();
    // Back to the near end; playing as the prototype's autoplay says.
    void AnimationReset();
    bool AnimationIsPlaying() const;
    bool AnimationIsPaused() const;
    bool AnimationIsBackwards() const;
    bool AnimationIsLooped() const;
    float GetAnimationDuration() const;
    float GetAnimationSpeed() const;
    float GetAnimationProgress() const;
    int GetAnimationFrameCount() const;
    // The frame the progress falls in, clamped to the frames.
    int GetAnimationCurrentFrame() const;
    void SetAnimationLoop(bool loop);
    void SetAnimationDuration(float duration);
    void SetAnimationSpeed(float speed);
    // Not clamped.
    void SetAnimationProgress(float progress);
    void SetAnimationCurrentFrame(int frame);

    static const LuaClassDef& GetLuaClassDef();

private:
    std::unique_ptr<CTextureAnimation> m_Player;
    TAssetBinding<CResourceTexAnim> m_Asset;
    CGenericProperty<CResourceBase*>* m_PropAsset;
};
}
