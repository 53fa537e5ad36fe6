// The upgrade dialog of one galley item (unit "ItemUpgrade"), opened with the item or its spawner's
// name: the dialog base over the script table "ItemManager" and the location's item picture scene, with
// up to four additional items of the item, each an AdditionalItem control at one of the layout's
// positions ("AdditionalItemPos") and bought on its own through its spawner, for coins, gems or a
// watched video. A fully bought additional item shows inside the item's picture, counts in the level
// bar and adds its income to the "IncomeCoins" row. A fully upgraded souvenir item sells refills of its
// souvenirs instead, through the flight's souvenir helper.
//
// Outside input is checked when the layout is bound: a location without its "ItemUpgrades" scene or a
// layout without "ApparatusFrame" is refused (one logged line; it sells nothing); a layout without a
// usable "AdditionalItem-0" shows no additional items (one logged line); an item with more than four
// additional items shows the first four by name, and one whose position the layout lacks is left out,
// each logged once. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthMath.h"
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceBase;
namespace Layout
{
class CLayout2D;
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
class AdditionalItem;
class SouvenirHelper;

class ItemUpgradeDialog : public UpgradeDialog
{
public:
    static constexpr const char* kUnitName = "ItemUpgrade";
    static constexpr const char* kItemTable = "ItemManager";
    static constexpr const char* kParameterList = "ItemUpgradesParameterList";
    static constexpr const char* kPictureSceneFormat = "Scene:Environments.Location_%02d.ItemUpgrades";
    static constexpr const char* kAdditionalSceneFormat =
        "Scene:Environments.Location_%02d.AdditionalItemsUpgrades";
    static constexpr const char* kDisplayRoot = "ItemsObjectsContainer";
    static constexpr const char* kFirstAdditionalItem = "AdditionalItem-0";
    static constexpr const char* kAdditionalItemPrefix = "AdditionalItem-";
    static constexpr const char* kPositionProperty = "AdditionalItemPos";
    static constexpr const char* kExpandDirectionProperty = "ExpandDirection";
    static constexpr const char* kItemNameProperty = "ItemName";
    static constexpr const char* kPictureNameProperty = "Name";
    static constexpr const char* kParentLevelProperty = "ParentItemLevel";
    static constexpr const char* kIncomeStat = "IncomeCoins";
    static constexpr size_t kMaxAdditionalItems = 4;

    ItemUpgradeDialog();
    ~ItemUpgradeDialog() override;

    // The base's while input is enabled; never reports the input as taken.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Nothing for an empty argument text.
    void Activate(bool fade) override;
    // The additional items give back their pictures and video callbacks first.
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // The base's refresh, then the additional items or, for a fully upgraded souvenir, its refill.
    void OnActivate() override;
    void RequestResources() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    void CreateLayout() override;
    // In the refill mode the souvenir helper buys a refill; otherwise the base buys the step of the
    // action's item (the item itself or an additional item's spawner).
    void OnUpgrade(Orvane::UI::ActionParameters* parameters) override;
    // The item's pictures and those of its additional items.
    void ShowItemPictures(const char* name) override;
    // A picture of an additional item shows only once that item is fully bought.
    void ShowLevelObjects(int level) override;
    void ReleaseLevelObjects() override;
    // (level + complete additional items) / (max level + additional items).
    float GetBarFraction() const override;

    // Given by the flight state; not owned.
    void SetSouvenirHelper(SouvenirHelper* helper) { m_SouvenirHelper = helper; }
    SouvenirHelper* GetSouvenirHelper() const { return m_SouvenirHelper; }

    // The additional items by name, each with its position in the order of the names.
    const std::map<std::string, int>& GetAdditionalItemIndex() const { return m_AdditionalItemIndex; }
    // "AdditionalItem-0" and its copies, one per layout position.
    const std::vector<AdditionalItem*>& GetAdditionalItems() const { return m_AdditionalItems; }
    // The control that shows that additional item; null for one not shown.
    AdditionalItem* FindAdditionalItem(const std::string& name) const;
    int GetAdditionalCount() const { return m_AdditionalCount; }
    int GetCompletedAdditionalCount() const { return m_CompletedAdditionalCount; }
    bool IsSouvenirRefillMode() const { return m_SouvenirRefillMode; }

private:
    void BindItemScripts();
    // The layout's positions, the badge, the copies of "AdditionalItem-0" and their actions.
    void BindAdditionalItems();
    // The base name the additional items were read for is kept: a layout that outlives an activation
    // reads them again for another item.
    void ReadAdditionalItems(const std::string& baseName);
    // The position of the additional item of that index in the order of the names; -1 when the layout
    // has no such position.
    int SlotOf(int index) const;
    void ResetAdditionalItems();
    void RefreshSouvenir(bool isSouvenir);
    void RefreshAdditionalItems();
    void AddIncome(int income);
    // The spawner has no level left to buy.
    bool IsSpawnerComplete(const std::string& spawner) const;
    void RequestAdditionalPictures();
    void ReleaseAdditionalPictures();
    void ReturnAdditionalPictures();
    void ForgetAdditionalItems();

    Orvane::LuaObject m_IsSouvenirFn;
    Orvane::LuaObject m_GetAdditionalItemsSizeFn;
    Orvane::LuaObject m_GetAdditionalItemsFn;
    Orvane::LuaObject m_GetAdditionalItemFn;
    Orvane::LuaObject m_SouvenirManager;
    Orvane::LuaObject m_GetRefillCountFn;
    Orvane::LuaObject m_GetRefillCostCoinsFn;
    Orvane::LuaObject m_GetRefillCostGemsFn;

    std::map<std::string, int> m_AdditionalItemIndex;
    std::vector<AdditionalItem*> m_AdditionalItems;
    // Owned by the upgrade buttons they were given to.
    std::vector<Orvane::UI::Action*> m_UpgradeActions;
    std::vector<std::unique_ptr<Orvane::UI::Action>> m_VideoActions;
    std::vector<Vector2> m_Positions;
    std::vector<int> m_ExpandDirections;
    std::vector<std::vector<int>> m_Arrangements;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_AdditionalPictureLayout;
    std::vector<Orvane::Layout::IObject*> m_ShownObjects;
    std::string m_IndexedBaseName;
    Orvane::CResourceBase* m_RequestedAdditionalScene = nullptr;
    SouvenirHelper* m_SouvenirHelper = nullptr;
    bool m_SouvenirRefillMode = false;
    bool m_AdditionalPicturesRequested = false;
    int m_AdditionalCount = 0;
    int m_CompletedAdditionalCount = 0;
};
}
