// The upgrade dialog of the plane's cabin classes (unit "SeatUpgrade"): the dialog base showing one
// class, the first one counted from the plane's default (plainest) class towards the best that is not
// at its highest level, with that class's name, its pictures of the next level from the location's
// picture scene, what the next level changes (the request duration and the extra orders of business
// and first class), its price, and the purchase through the upgrade manager. Levels, prices and level
// tables come from the "UpgradeHelper" script; the stored levels from the player data. The unit's
// argument text is not read. Main thread only.
#pragma once

#include "Src/UI/Units/sh_UpgradeDialog.h"

#include <cstdint>
#include <unordered_map>

namespace Orvane
{
class CResourceBase;
}

namespace Skyhaul
{
class Plane;

class SeatUpgradeDialog : public UpgradeDialog
{
public:
    static constexpr const char* kUnitName = "SeatUpgrade";
    static constexpr const char* kPictureSceneFormat = "Scene:Environments.Location_%02d.SeatsUpgrades";
    static constexpr const char* kDisplayRootName = "SeatObjectsContainer";
    static constexpr const char* kClassProperty = "ClassNr";
    static constexpr const char* kNameTextId = "NameText";
    static constexpr const char* kDurationStat = "RequestDurationIncrease";
    static constexpr const char* kBusinessOrdersStat = "BusinessClassExtraOrders";
    static constexpr const char* kFirstOrdersStat = "FirstClassExtraOrders";
    // The plainest class, the one every player owns from the start.
    static constexpr int32_t kPlainestClass = 3;

    SeatUpgradeDialog();
    ~SeatUpgradeDialog() override;

    // The base's binding, then the class scripts, the class names and the pictures. A layout without
    // "ApparatusFrame" is refused with one logged line and sells nothing; a location without its
    // picture scene shows no pictures.
    void OnLayoutCreated() override;
    // Replaces the base's refresh: chooses the class anew (so that a completed class gives way to the
    // next better one) and shows its name, pictures, rows, price or tick.
    void OnActivate() override;
    // The location's picture scene with what it depends on, before the unit's own resources.
    void RequestResources() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // "Submit": the next level of the shown class through UpgradeManager::UpgradeSeats; nothing while
    // there is none left to buy. The action's arguments are not read.
    void OnUpgrade(Orvane::UI::ActionParameters* parameters) override;

    int32_t GetClassNumber() const { return m_ClassNumber; }
    // -1 while there is nothing left to buy.
    int32_t GetNextLevel() const { return m_NextLevel; }
    // The name text of that class; null when the layout has none.
    Orvane::Layout::IObject* GetClassNameText(int32_t classNumber) const;

private:
    // Class, level and highest level: the first class from the default one towards the best that is
    // below its highest level, else the best; unchanged for a plane without classes.
    void ChooseClass(const Plane* plane);
    void ShowClassPictures();
    void FillClassRows(const Plane* plane, bool notBought);
    void RefreshClassPrices();
    // The level table of that level of that class; invalid for none (another kind is logged).
    Orvane::LuaObject ClassParameterTable(int32_t classNumber, int32_t level) const;
    // "GetClassUpgradeLevelMax" of the class; 0 when the scripts give no integer (logged).
    int32_t ClassLevelMax(int32_t classNumber) const;
    // A price of that level of the shown class; -1 when the scripts give no integer (logged).
    int32_t ClassPrice(const char* name, const Orvane::LuaObject& function, int32_t level) const;

    int32_t m_ClassNumber = kPlainestClass;
    int32_t m_NextLevel = 0;
    std::unordered_map<int32_t, Orvane::Layout::IObject*> m_ClassNameTexts;
    Orvane::LuaObject m_ClassLevelMaxFn;
    Orvane::LuaObject m_ClassParameterTableFn;
    Orvane::LuaObject m_ClassCoinCostFn;
    Orvane::LuaObject m_ClassGemCostFn;
};
}
