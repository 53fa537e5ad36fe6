// One level of the current location in the level selection list: the level number, the stars won, a
// locked, unlocked or completed look, the highlight of the level to play next, and the button that
// opens the level info popup with the level as its argument. The look comes from the player data at
// each Reset. Entries are cloned from the layout's template. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class GameplayManager;
class SmartButton;

class LevelSelector : public SliderObject
{
public:
    static constexpr int32_t kMaxStars = 3;
    static constexpr const char* kGoToLevelButton = "GoToLevelButton";
    static constexpr const char* kGoToLevelPopupButton = "GoToLevelPopupButton";

    LevelSelector();
    ~LevelSelector() override;

    // Locked without stars, the popup button shown and the play button hidden, then Refresh, then the
    // highlight hidden.
    void Reset() override;
    const char* GetNamePrefix() const override { return "LevelSelector-"; }
    // Sorts the entry's own objects (level texts, stars, highlight) after the slider item's handling.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Takes the two level buttons among the child controls.
    void OnLayoutAttached() override;
    LevelSelector* Clone() const override;
    // Locked beyond the location's last unlocked level, unlocked up to it with its stored stars, and
    // completed with three stars. Nothing without a gameplay manager.
    virtual void Refresh();

    // Not owned. Also sets the buttons' arguments and the level texts.
    void SetLevel(GameplayManager* gameplayManager, int32_t level);
    // The arguments "%d" on both level buttons' actions.
    void SetGoToArguments(int32_t level);
    void SetLevelNumberText(int32_t number);
    // Animated; every child control is enabled except in state Locked.
    void SetSelectorState(int state);
    // Above kMaxStars leaves the stars as they were; star k shows exactly when k <= stars.
    void SetStars(int32_t stars);
    void SetGreenFrameVisible(bool visible);
    void SetHighlightAnimVisible(bool visible);
    // The popup button's action; null without the button or its action.
    Orvane::UI::Action* GetPopupButtonAction() const;

    int32_t GetLevel() const { return m_Level; }
    int32_t GetShownStars() const { return m_ShownStars; }
    GameplayManager* GetGameplayManager() const { return m_GameplayManager; }
    SmartButton* GetGoToLevelButton() const { return m_GoToLevelButton; }
    SmartButton* GetGoToLevelPopupButton() const { return m_GoToLevelPopupButton; }
    Orvane::Layout::IObject* GetGreenFrame() const { return m_GreenFrame; }
    Orvane::Layout::IObject* GetHighlightAnim() const { return m_HighlightAnim; }
    // Null for a star number the layout lacks.
    Orvane::Layout::IObject* GetStarObject(int32_t star) const;

protected:
    SliderObject* CreateEmpty() const override { return new LevelSelector; }
    // Every child control enabled or disabled.
    void SetChildrenEnabled(bool enabled);

    SmartButton* m_GoToLevelButton = nullptr;
    SmartButton* m_GoToLevelPopupButton = nullptr;
    std::map<int32_t, Orvane::Layout::IObject*> m_StarObjects;
    std::vector<Orvane::Layout::CTextObject*> m_LevelNumberTexts;
    int32_t m_ShownStars = 0;
    GameplayManager* m_GameplayManager = nullptr;
    int32_t m_Level = 0;
    Orvane::Layout::IObject* m_GreenFrame = nullptr;
    Orvane::Layout::IObject* m_HighlightAnim = nullptr;
};
}
