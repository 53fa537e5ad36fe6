// The button that turns collected smiles into gems. It shows the smiles gathered towards the next
// exchange (a progress text "S/P" and a fill animation) and, when more than one exchange is possible,
// the gems a claim gives. Its transition animation's slot "Claim" drives the scale and alpha of the
// chain of objects linked from the transition object by "DownLink". The exchange itself is the owner's
// action. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include "Framework/Resources/Spine/ovSpineAnimation.h"

#include <memory>
#include <vector>

namespace KettleCore::Utilities
{
class PhraseText;
}

namespace Skyhaul
{
class SmilesClaimButton : public SmartButton
{
public:
    using TransitionEventHandler =
        Orvane::FunctionBase<void, const Orvane::CSpineAnimation::SEventFunctionParams&>;

    SmilesClaimButton();
    ~SmilesClaimButton() override;

    // Re-reads the smiles, the exchange rate and the gems per claim from the player data.
    void Reset() override;
    // The smart button's press and release, without hold, press sound or analytics.
    void HandleInput(Orvane::CMappedInput& input) override;
    // Drives the linked objects from the "Claim" slot; the hold countdown does not run.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "SmilesClaimButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Starts "Out" on the transition once while the button is visible; again only after it ended.
    void PlayOut();
    // The transition animation's "Out" event reaches the handler (copied); a later call replaces it.
    void SetTransitionEventHandler(const TransitionEventHandler& handler);
    // Divide the slot's scale by the world matrix's vertical scale (narrow screens shrink the bar).
    void SetCompensateWorldScale(bool compensate) { m_CompensateWorldScale = compensate; }
    bool IsOutPlayed() const { return m_OutPlayed; }

    // For tests and the owner.
    Orvane::Layout::IObject* GetClaimMultiplier() const { return m_ClaimMultiplier; }
    Orvane::CSpineAnimation* GetFillAnimation() const { return m_FillAnimation; }
    Orvane::CSpineAnimation* GetTransitionAnimation() const { return m_TransitionAnimation; }

private:
    static constexpr const char* kOutAnimation = "Out";
    // The one event of the transition the owner reads.
    static constexpr const char* kOutEvent = "Out";
    static constexpr const char* kClaimSlot = "Claim";
    static constexpr const char* kFillAnimationName = "animation";
    static constexpr int kTransitionTrack = 0;

    struct LinkedObject
    {
        RGBA initialColour;
        Vector2 initialScale;
        Orvane::Layout::IObject* object;
    };

    bool m_OutPlayed = false;
    bool m_CompensateWorldScale = false;
    Orvane::Layout::IObject* m_ClaimMultiplier = nullptr;
    Orvane::CSpineAnimation* m_FillAnimation = nullptr;
    Orvane::CSpineAnimation* m_TransitionAnimation = nullptr;
    // Owned by their text objects.
    KettleCore::Utilities::PhraseText* m_MultiplierPhrase = nullptr;
    KettleCore::Utilities::PhraseText* m_ProgressPhrase = nullptr;
    bool m_HandlerRegistered = false;
    std::vector<LinkedObject> m_LinkedObjects;
};
}
