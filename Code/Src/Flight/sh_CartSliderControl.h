// The in-level HUD's steering panel for the serving cart ("MovementSlider"): two part-jump buttons (to
// the next galley or pantry stop ahead or behind), two move buttons (one waypoint), two order indicators
// that show while passengers ahead or behind have open requests and take the cart to the next such row,
// and two trash indicators for rows that hold used items. A new request flashes the indicator of its
// side. The buttons take input only while a level runs; the panel itself never reports a slider value.
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/UI/Controllers/sh_SliderControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
class Cart;
class CartSliderButton;
class GameplayManager;

class CartSliderControl : public SliderControl, public EventHandler
{
public:
    using PartJumpAction = Orvane::FunctionBase<void, int32_t>;

    static constexpr float kWideAspect = 16.0f / 9.0f;

    CartSliderControl();
    ~CartSliderControl() override;

    // The slider's reset, then the bound hidden.
    void Reset() override;
    // The press on the panel is kept; the buttons get the input only while a level runs.
    void HandleInput(Orvane::CMappedInput& input) override;
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Listens for "RequestActivated" and keeps the host's offset.
    void OnLayoutAttached() override;
    // "RequestActivated" in another row than the cart's flashes the indicator of that side.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void SetForwardIndicators(int32_t requestsAhead, int32_t usedRowAhead);
    void SetBackwardIndicators(int32_t requestsBehind, int32_t usedRowBehind);
    void RefreshMoveButtons();
    // At every level start: indicators hidden, the move and part-jump buttons as at the galley.
    void ResetButtons();
    void ShowOrderIndicators(bool show);
    void ShowTrashIndicators(bool show);
    void SetBurningIconVisible(bool visible);
    // The level script's "Gameplay:GetRequestBubbleManager()" and its two row queries.
    void LookUpScriptHooks();
    // Scale and bottom edge of the reference space.
    void ApplyLayout();
    // The layout offset moved left by the right notch.
    void ApplyNotchOffset();
    void SetSliderScale(float scale);
    // The cart to the next (previous) row with an indicator, stopping at the pantry on the way.
    void GoToNextIndicatorRow(Orvane::UI::ActionParameters* parameters);
    void GoToPreviousIndicatorRow(Orvane::UI::ActionParameters* parameters);

    // Not owned.
    void SetCart(Cart* cart) { m_Cart = cart; }
    void SetGameplayManager(GameplayManager* manager) { m_GameplayManager = manager; }
    // A copy is kept.
    void SetPartJumpAction(const PartJumpAction* action);
    void SetDoubleTapLocked(bool locked) { m_DoubleTapLocked = locked; }
    void SetSwipeLocked(bool locked) { m_SwipeLocked = locked; }

    CartSliderButton* GetTopButton() const { return m_TopButton; }
    CartSliderButton* GetBottomButton() const { return m_BottomButton; }
    CartSliderButton* GetOrderIndicatorBackward() const { return m_OrderIndicatorBackward; }
    CartSliderButton* GetOrderIndicatorForward() const { return m_OrderIndicatorForward; }
    CartSliderButton* GetTrashIndicatorBackward() const { return m_TrashIndicatorBackward; }
    CartSliderButton* GetTrashIndicatorForward() const { return m_TrashIndicatorForward; }
    CartSliderButton* GetMoveButtonBackward() const { return m_MoveButtonBackward; }
    CartSliderButton* GetMoveButtonForward() const { return m_MoveButtonForward; }
    float GetSliderScale() const { return m_SliderScale; }

private:
    CartSliderButton* MakeButton(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                 Orvane::UI::Registry* registry,
                                 void (CartSliderControl::*action)(Orvane::UI::ActionParameters*));
    void JumpForward(Orvane::UI::ActionParameters*);
    void JumpBackward(Orvane::UI::ActionParameters*);
    void MoveForward(Orvane::UI::ActionParameters*);
    void MoveBackward(Orvane::UI::ActionParameters*);
    void GoToIndicatorRow(const Orvane::LuaObject& query, int32_t galleyShift, bool forward);
    // One side's order and trash indicators, move button and part jump; neighbour: a waypoint that way.
    static void SetSideIndicators(CartSliderButton* order, CartSliderButton* trash, CartSliderButton* move,
                                  CartSliderButton* jump, bool neighbour, int32_t requests, int32_t usedRow);

    bool m_DoubleTapLocked = false;
    bool m_SwipeLocked = false;
    float m_SliderScale = 1.0f;
    Cart* m_Cart = nullptr;
    std::unique_ptr<PartJumpAction> m_PartJumpAction;
    CartSliderButton* m_TopButton = nullptr;
    CartSliderButton* m_BottomButton = nullptr;
    CartSliderButton* m_OrderIndicatorBackward = nullptr;
    CartSliderButton* m_OrderIndicatorForward = nullptr;
    CartSliderButton* m_TrashIndicatorBackward = nullptr;
    CartSliderButton* m_TrashIndicatorForward = nullptr;
    CartSliderButton* m_MoveButtonBackward = nullptr;
    CartSliderButton* m_MoveButtonForward = nullptr;
    GameplayManager* m_GameplayManager = nullptr;
    Orvane::LuaObject m_RequestBubbleManager;
    Orvane::LuaObject m_GetNextActiveIndicatorRow;
    Orvane::LuaObject m_GetPreviousActiveIndicatorRow;
    Vector2 m_LayoutOffset{0.0f, 0.0f};
    Orvane::Layout::IObject* m_NewRequestAnimationForward = nullptr;
    Orvane::Layout::IObject* m_NewRequestAnimationBackward = nullptr;
    // The buttons, in the order they were made.
    std::vector<std::unique_ptr<CartSliderButton>> m_Children;
};
}
