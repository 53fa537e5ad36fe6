// The button placed on a piece of galley or cabin equipment that opens its upgrade dialog. Besides the
// normal look it has four looks chosen by the unit that owns it (not enough money, fully upgraded, refill
// available, not enough money to refill), each with its own idle, hover, active and disabled states, and
// touches move between the states of the current look. It may carry a small auto-cooker badge, a plain
// mark whose visibility the owner sets. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Button.h"

#include <memory>
#include <vector>

namespace Skyhaul
{
class Badge;

class UpgradeSelector : public Orvane::UI::Button
{
public:
    // The states the constructor adds after the control's five default states, in this order.
    enum EUpgradeState
    {
        StateIdleNotEnough = 5,
        StateHoverNotEnough = 6,
        StateActiveNotEnough = 7,
        StateDisabledNotEnough = 8,
        StateIdleFullyUpgraded = 9,
        StateHoverFullyUpgraded = 10,
        StateActiveFullyUpgraded = 11,
        StateDisabledFullyUpgraded = 12,
        StateIdleRefillAvailable = 13,
        StateHoverRefillAvailable = 14,
        StateActiveRefillAvailable = 15,
        StateDisabledRefillAvailable = 16,
        StateIdleNotEnoughToRefill = 17,
        StateHoverNotEnoughToRefill = 18,
        StateActiveNotEnoughToRefill = 19,
        StateDisabledNotEnoughToRefill = 20,
    };
    static constexpr int kAddedStateCount = 16;
    static constexpr const char* kAutoCookerBadgeId = "AutoCookerBadge";
    // The overlays' recommendation marks inside a selector, one shown while the next step is
    // affordable and one while it is not.
    static constexpr const char* kRecommendedBadgeId = "RecommendedBadge";
    static constexpr const char* kRecommendedBadgeNotEnoughId = "RecommendedBadge_NotEnough";

    // Both recommendation marks of the selector hosted by that scene object; none for another kind.
    static std::vector<Orvane::Layout::IObject*> FindRecommendedBadges(Orvane::Layout::IObject* host);

    UpgradeSelector();
    ~UpgradeSelector() override;

    // The current look's states through the pointer's move, press and release; nothing unless the
    // control has input ids and is visible and enabled.
    void HandleInput(Orvane::CMappedInput& input) override;
    const char* GetNamePrefix() const override { return "UpgradeSelector-"; }
    // The button's registration; the objects of the added states start hidden, and the object with the
    // id kAutoCookerBadgeId becomes the badge when its "UI_Control" class is a badge.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Each hides the objects of every state, enters the look's idle state with its animations and makes
    // the look current.
    void SetNormal();
    void SetNotEnough();
    void SetFullyUpgraded();
    void SetRefillAvailable();
    void SetNotEnoughToRefill();

    // The current look's state of that kind (StateIdle, StateHover, StateActive or StateDisabled); 0 for
    // any other kind.
    int GetLookState(int kind) const;
    // The current look's idle state, with its animations.
    void ReturnToIdle();
    // The host object, the input and the control's objects together.
    void Hide();
    void Show();
    // Shows the unit that the action names, with its parameters as they are, without a parent unit.
    // Logs and does nothing without an action or a dialog manager.
    void Press();
    // Nothing without a badge.
    void SetAutoCookerBadge(bool show);
    Badge* GetAutoCookerBadge() const { return m_AutoCookerBadge.get(); }

protected:
    struct Look
    {
        int idle;
        int active;
        int hover;
        int disabled;
    };
    void SetLook(const Look& look);

    int m_IdleState = StateIdle;
    int m_ActiveState = StateActive;
    int m_HoverState = StateHover;
    int m_DisabledState = StateDisabled;
    std::unique_ptr<Badge> m_AutoCookerBadge;
};
}
