// One additional item of a galley item in the item upgrade dialog: its name, the coins it adds to the
// item's income, its price in coins, gems or both (a tick once nothing is left to buy), an upgrade
// button and, when allowed, the same step for a watched rewarded video. Its panel collapses or expands
// towards the side its position gives, and it holds the pictures that show the item. The first one is
// made by the control factory; the dialog clones it for its other positions. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <memory>
#include <string>

namespace Orvane
{
namespace Layout
{
class CLayout2D;
class CTextObject;
class IObject;
}
namespace UI
{
class Action;
class ActionParameters;
}
}

namespace Skyhaul
{
class AdditionalItem : public Orvane::UI::Control
{
public:
    // The states the constructor adds after the control's five default states.
    enum EAdditionalItemState
    {
        StateCoins = 5,
        StateGems = 6,
        StateCoinsGems = 7,
        StateCollapsed = 8,
        StateExpanded = 9,
    };
    static constexpr const char* kNamePrefix = "AdditionalItem-";
    static constexpr const char* kPicturesRoot = "AdditionalItemsContainer";
    // The popup shown when no video can be watched now.
    static constexpr int kNoVideoPopup = 33;

    AdditionalItem();
    // Goes before its host's layout: the picture container leaves that layout first.
    ~AdditionalItem() override;

    // A new item on a copy of this one's host object, with the same registry and input ids. The caller
    // owns the item; the copied host belongs to whichever layout the caller adds it to.
    AdditionalItem* Clone() const;

    // The upgrade button takes the action over; the caller may still change its parameters.
    void SetUpgradeAction(Orvane::UI::Action* action);
    // Not owned: it must outlive the item's use of it.
    void SetVideoAction(Orvane::UI::Action* action);
    void SetPosition(float x, float y);
    // Nothing when the direction is already the item's.
    void SetExpandDirection(int direction);
    // The same flips and mirroring without the change test and without exchanging "Coins" and
    // "IncomeCoins".
    void ApplyExpandDirection(int direction);
    // The phrase of that name id in the location's dictionary as the name; the id is also the key of
    // the item's video callback.
    void SetName(const char* nameId, int location);
    void SetIncomeCoins(int coins);
    int GetIncomeCoins() const { return m_IncomeCoins; }
    void SetCanUpgradeWithAd(bool can);
    void SetLevel(int level) { m_Level = level; }
    void SetApparatusId(int id) { m_ApparatusId = id; }
    // Coins and gems below 1 both: nothing left to buy.
    void SetPrice(int coins, int gems);
    Orvane::UI::Control* GetUpgradeButton() const { return m_UpgradeButton.get(); }

    // Takes the object out of its parent into the item's own picture container.
    void AddPicture(Orvane::Layout::IObject* object);
    // Every picture back to the front of that layout, in the order they had here.
    void ReturnPictures(Orvane::Layout::CLayout2D* layout);
    void RequestPictureResources();
    void ReleasePictureResources();
    void UnregisterVideoCallback();

    void Collapse();
    void Expand();
    // The watch button's action: the video when one can be shown, else the no-video popup.
    void WatchVideo();
    // Run by the video upgrade manager when the item's video paid out.
    void OnVideoRewarded();

    // The control's operations.
    // The host takes the control's visible flag, then the control is hidden.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput& input) override;
    // Follows whether a video can be shown with the watch button's state.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return kNamePrefix; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Inserts the picture container into the host's layout, then collapses.
    void OnLayoutAttached() override;

    bool IsComplete() const { return m_Complete; }
    bool CanUpgradeWithAd() const { return m_CanUpgradeWithAd; }
    int GetExpandDirection() const { return m_ExpandDirection; }
    int GetLevel() const { return m_Level; }
    int GetApparatusId() const { return m_ApparatusId; }
    const std::string& GetVideoKey() const { return m_VideoKey; }
    Orvane::UI::Control* GetWatchVideoButton() const { return m_WatchVideoButton.get(); }
    Orvane::UI::Control* GetExpandButton() const { return m_ButtonExpand.get(); }
    Orvane::Layout::CLayout2D* GetPicturesLayout() const { return m_PicturesLayout.get(); }

private:
    // The host's own layout, where the item's objects live; null without a scene host.
    Orvane::Layout::CLayout2D* SubLayout() const;
    // A button of the object's "UI_Control" class on its sub-layout, with an action of its own (so
    // that a callable can be set); null when the registry has no such class.
    std::unique_ptr<Orvane::UI::Control> MakeButton(Orvane::Layout::IObject* object,
                                                    Orvane::UI::InputIds* inputIds,
                                                    Orvane::UI::Registry* registry) const;
    void BindWatchVideoButton(Orvane::Layout::IObject* panel, Orvane::UI::InputIds* inputIds,
                              Orvane::UI::Registry* registry);
    void LogMissingObjects() const;
    // The flips and the mirrored panel of a direction; no exchange of "Coins" and "IncomeCoins".
    void FlipAndMirror(int direction);
    void OnCollapsePressed(Orvane::UI::ActionParameters*) { Collapse(); }
    void OnExpandPressed(Orvane::UI::ActionParameters*) { Expand(); }
    void OnWatchVideoPressed(Orvane::UI::ActionParameters*) { WatchVideo(); }

    int m_IncomeCoins = 0;
    int m_ExpandDirection = -1;
    Orvane::Layout::CTextObject* m_NameText = nullptr;
    Orvane::Layout::CTextObject* m_IncomeCoinsText = nullptr;
    Orvane::Layout::CTextObject* m_CoinsText = nullptr;
    Orvane::Layout::CTextObject* m_GemsText = nullptr;
    Orvane::Layout::CTextObject* m_CoinsGemsText = nullptr;
    Orvane::Layout::CTextObject* m_GemsCoinsText = nullptr;
    Orvane::Layout::CTextObject* m_GetText = nullptr;
    Orvane::Layout::IObject* m_InfoFrame = nullptr;
    Orvane::Layout::IObject* m_Tick = nullptr;
    Orvane::Layout::IObject* m_CoinsIcon = nullptr;
    Orvane::Layout::IObject* m_WatchAdPanel = nullptr;
    int m_PictureFrameIndex = 0;
    std::unique_ptr<Orvane::UI::Control> m_UpgradeButton;
    // The upgrade action of a layout without an upgrade button: the dialog still changes it.
    std::unique_ptr<Orvane::UI::Action> m_HeldUpgradeAction;
    std::unique_ptr<Orvane::UI::Control> m_InfoButtonCollapse;
    std::unique_ptr<Orvane::UI::Control> m_InfoButtonExpand;
    std::unique_ptr<Orvane::UI::Control> m_ButtonExpand;
    std::unique_ptr<Orvane::UI::Control> m_WatchVideoButton;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_PicturesLayout;
    bool m_Complete = false;
    bool m_WatchButtonEnabled = true;
    bool m_CanUpgradeWithAd = false;
    Orvane::UI::Action* m_VideoAction = nullptr;
    std::string m_VideoKey;
    int m_ApparatusId = -1;
    int m_Level = 0;
};
}
