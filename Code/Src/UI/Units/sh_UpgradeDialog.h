// The shared base of the upgrade dialogs that lie over the plane during a flight: the item given as the
// unit's arguments, its name phrase and next level, up to ten stat rows of what the next level changes,
// the price in coins, gems or both (or a tick when nothing is left to buy), the recommended badge, the
// pictures of the next level with a level bar, the buy action "Submit" through the upgrade manager with
// its effect and sound, the step granted for a watched video, and a close on a touch outside the frame.
//
// Never created by itself: a derived dialog binds, in its OnLayoutCreated after this one's, the script
// table of its items, its name and level-table functions, the stat order and the picture layouts.
// Levels, prices and stats come from the location's scripts ("UpgradeHelper" and the item table), which
// are data: results are read with the kinds they promise and a result of another kind is logged and
// counts as none. A layout that lacks one of the required objects is refused when it is bound (logged
// once, naming what is missing): it shows as loaded and sells nothing. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceBase;
namespace Layout
{
class CEffectObject;
class CLayout2D;
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
class IObject;
}
namespace UI
{
class ActionParameters;
}
}

namespace KettleCore::Utilities
{
class ActiveZone;
class PhraseText;
}

namespace Skyhaul
{
class SmartButton;
class UpgradeInfo;
class UpgradeManager;

class UpgradeDialog : public BaseUnit
{
public:
    static constexpr const char* kSubmitAction = "Submit";
    static constexpr const char* kUpgradeButton = "UpgradeButton";
    static constexpr const char* kFirstInfoRow = "UpgradeInfo-0";
    static constexpr const char* kInfoRowPrefix = "UpgradeInfo-";
    static constexpr unsigned kInfoRowCount = 10;
    static constexpr const char* kSpawner = "Spawner";
    static constexpr const char* kExcludeSuffix = "Exclude";
    static constexpr const char* kFillAnimation = "Fill";
    static constexpr const char* kPictureItemProperty = "Apparatus";
    static constexpr const char* kPictureLevelProperty = "UpgradeLevel";
    // The button labels by mode: unlock, upgrade, buy more.
    static constexpr const char* kModeNames[] = {"UNLOCK", "UPGRADE", "BUY_MORE_ITEMS"};

    UpgradeDialog();
    ~UpgradeDialog() override;

    // The unit base's operations it overrides.
    // Keeps the input ids, whose press the close on an outside touch reads.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // The controls first; then a press that no control took and that lies outside every
    // "BackgroundFrame" hides the dialog.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Always without fade-in; then the level bar is posed and the upgrade button takes a plain press.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // The refresh from the arguments; an empty argument text fills nothing.
    void OnActivate() override;
    // Drops every binding with the layout; a layout that stays keeps them.
    void ReleaseResources(bool flush, bool destroyLayout) override;
    void CreateLayout() override;

    // Its own operations, in this order.
    // "Submit": buys the next step through the upgrade manager, then refreshes.
    virtual void OnUpgrade(Orvane::UI::ActionParameters* parameters);
    // The same step granted for a watched video.
    virtual void OnUpgradeForVideo(Orvane::UI::ActionParameters* parameters);
    // The pictures whose "Apparatus" is the name, moved from the picture layout into the display layout.
    virtual void ShowItemPictures(const char* name);
    virtual void ReturnItemPictures();
    // Shows the display layout's pictures of that level (and of every level) and requests their
    // resources.
    virtual void ShowLevelObjects(int level);
    virtual void ReleaseLevelObjects();
    // Row must be below kInfoRowCount (logged otherwise).
    virtual void SetInfoRowValues(unsigned row, const char* stat, float from, float to);
    virtual void SetInfoRowTexts(unsigned row, const char* stat, const char* fromText, const char* toText);
    // The bar at the fraction GetBarFraction gives.
    virtual void InitProgressBar();
    virtual void AnimateProgressBar();

    // The phrase of the mode's label as the text of "ButtonName"; null, the label left as it is, when no
    // dictionary has it or the mode is unknown.
    KettleCore::Utilities::PhraseText* SetButtonMode(int mode);
    void ShowPrice(bool enabled, int coins, int gems);
    // The amounts with the language's digit groups into the four price texts.
    void SetPriceTexts(int coins, int gems);

    // Set by the flight manager when the flight session starts; not owned.
    void SetUpgradeManager(UpgradeManager* manager) { m_UpgradeManager = manager; }
    UpgradeManager* GetUpgradeManager() const { return m_UpgradeManager; }

    // The text before the first "Spawner" (matched without regard to case), or the whole name when
    // that text is empty.
    static std::string GetBaseName(const std::string& itemName);

    // False once the bound layout was refused.
    bool IsLayoutAccepted() const { return m_LayoutAccepted; }
    const std::string& GetItemName() const { return m_ItemName; }
    const std::string& GetBaseName() const { return m_BaseName; }
    int32_t GetApparatusId() const { return m_ApparatusId; }
    int32_t GetLevel() const { return m_Level; }
    int32_t GetMaxLevel() const { return m_MaxLevel; }
    float GetBarFill() const { return m_BarFill; }
    int32_t GetAutoCookerOfferId() const { return m_AutoCookerOfferId; }
    UpgradeInfo* GetInfoRow(unsigned row) const
    {
        return row < m_InfoRows.size() ? m_InfoRows[row] : nullptr;
    }
    Orvane::Layout::CLayout2D* GetDisplayLayout() const { return m_DisplayLayout.get(); }
    Orvane::Layout::CLayout2D* GetPictureLayout() const { return m_PictureLayout.get(); }

protected:
    // Level / max level.
    virtual float GetBarFraction() const;
    // Done / total in [0, 1]; full for a total of 0 or less.
    static float BarFraction(int32_t done, int32_t total);
    // The display positions and stat names of that global list into the stat order; a position already
    // present keeps its first name, and an entry of other kinds is skipped.
    void ReadParameterList(const char* global);
    // "GetApparatusUpgradeLevel" of "UpgradeHelper" for the item: -1 when not unlocked, none when the
    // scripts give no integer.
    std::optional<int> GetScriptLevel(const char* itemName) const;
    void PlayUpgradeSound() const;
    // For a derived dialog that finds its own requirement missing: the layout sells nothing.
    void RefuseLayout() { m_LayoutAccepted = false; }
    // After a purchase, bought, granted or refused (an UpgradeManager answer): the effect and sound of a
    // bought step, the controls reset, the refresh, the bar's animation and the still taken again.
    void FinishUpgrade(int result);
    // A row filled by the previous refresh survives one reset; a second one hides it.
    void ResetInfoRows();
    // The display layout's Spine objects at the start of their "AnimationName" animation.
    void PoseDisplaySpines();
    // The location's picture scene named by the format ("...%02d..."); null when there is none.
    Orvane::CResourceBase* FindLocationScene(const char* format, int32_t location) const;
    // For a unit that loads its resources on activation, before them: a layout made then clones the
    // pictures, which must be loaded by that time. Requested once; released with the unit's resources.
    void RequestPictureTree(Orvane::CResourceBase* scene);
    // A new, empty display layout whose root, of that name, stands at the picture frame's place in the
    // dialog's root.
    void InsertDisplayLayout(const char* rootName);

    // What a derived dialog provides in its OnLayoutCreated.
    Orvane::LuaObject m_ItemTable;
    Orvane::LuaObject m_NameIdFn;
    Orvane::LuaObject m_LevelTableFn;
    Orvane::LuaObject m_UpgradeElementFn;
    Orvane::LuaObject m_ParameterFn;
    // Known stat names by display position.
    std::map<int, std::string> m_ParameterOrder;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_PictureLayout;
    // Its root is inserted into the dialog's root at m_PictureInsertIndex by the derived dialog.
    std::unique_ptr<Orvane::Layout::CLayout2D> m_DisplayLayout;

    // "UpgradeHelper" and the functions of it named by the scripts.
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_GetApparatusIdFn;
    Orvane::LuaObject m_GetCostCoinsFn;
    Orvane::LuaObject m_GetCostGemsFn;
    Orvane::LuaObject m_GetUpgradeWithAdFn;
    Orvane::LuaObject m_GetLevelFn;
    Orvane::LuaObject m_GetLevelMaxFn;
    Orvane::LuaObject m_IsLocationFullyUpgradedFn;
    Orvane::LuaObject m_UpgradeFn;
    Orvane::LuaObject m_UnlockFn;
    Orvane::LuaObject m_IsParamExcludedFn;

    UpgradeManager* m_UpgradeManager = nullptr;
    SmartButton* m_UpgradeButton = nullptr;
    std::string m_ItemName;
    std::string m_BaseName;
    int32_t m_ApparatusId = -1;
    int32_t m_Level = -1;
    int32_t m_MaxLevel = -1;
    int32_t m_AutoCookerOfferId = 0;
    int32_t m_Location = -1;
    int32_t m_PictureInsertIndex = 0;
    float m_BarFill = 0.0f;

    // Bound layout objects.
    Orvane::Layout::CTextObject* m_NameText = nullptr;
    float m_NameFontSize = 0.0f;
    Orvane::Layout::CTextObject* m_CoinsText = nullptr;
    Orvane::Layout::CTextObject* m_GemsText = nullptr;
    Orvane::Layout::CTextObject* m_CoinsGemText = nullptr;
    Orvane::Layout::CTextObject* m_GemsCoinText = nullptr;
    Orvane::Layout::IObject* m_CoinIcon = nullptr;
    Orvane::Layout::IObject* m_GemIcon = nullptr;
    Orvane::Layout::IObject* m_CoinGemIcon = nullptr;
    Orvane::Layout::IObject* m_GemCoinIcon = nullptr;
    Orvane::Layout::IObject* m_ApparatusFrame = nullptr;
    Orvane::Layout::CTextObject* m_ButtonName = nullptr;
    Orvane::Layout::CTextObject* m_YouHave = nullptr;
    Orvane::Layout::IObject* m_InfoDummy = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Bar = nullptr;
    Orvane::Layout::IObject* m_BarBackground = nullptr;
    Orvane::Layout::IObject* m_Tick = nullptr;
    Orvane::Layout::CEffectObject* m_UpgradeEffect = nullptr;
    Orvane::Layout::CSoundObject* m_UpgradeSound = nullptr;
    Orvane::Layout::IObject* m_RecommendedBadge = nullptr;

private:
    void BindScripts();
    void BindObject(Orvane::Layout::IObject* object);
    void MakeInfoRows();
    // Names every required object the layout lacks, in one line; false when there is one.
    bool CheckRequired();
    void ForgetBindings();
    // Takes the display layout's root out of the dialog's before either goes.
    void DropDisplayLayout();
    void ReleasePictureTree();
    void FillInfoRows(const Orvane::LuaObject& current, const Orvane::LuaObject& next);
    void RefreshPrices();

    Orvane::UI::InputIds* m_InputIds = nullptr;
    Orvane::CResourceBase* m_RequestedPictures = nullptr;
    // Whether the base unit built the layout at Init, so that no release destroys it.
    bool m_LayoutBuiltAtInit = false;
    bool m_LayoutAccepted = false;
    std::vector<UpgradeInfo*> m_InfoRows;
    std::vector<Orvane::Layout::IObject*> m_ShownLevelObjects;
    std::unique_ptr<KettleCore::Utilities::ActiveZone> m_TapZone;
    std::map<int, std::string> m_ModeNames;
};
}
