// The seat upgrade dialog's refresh: the class chosen from the plane and the stored levels, its name,
// pictures, level bar, rows and price, read from the "UpgradeHelper" script.
#include "Src/UI/Units/sh_SeatUpgradeDialog.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Log.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_UpgradeDialogScripts.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using Orvane::LuaObject;

// Used both as the fallback for an absent field and as the text compared in FillClassRows. A
// script number 0 is written as "0" too, so a stored zero and a missing key count alike as no
// extra orders.
constexpr const char* kSeatUpgradeDialogNoOrders = "0";

// Looked up anew for each refresh and not kept; null as soon as the context, the gameplay manager
// or the plane is absent.
const Plane* SeatUpgradeDialogPlane()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetPlane() : nullptr;
}

// The table's value under the key as a text: a text as it is, a number the way the scripts' own
// tostring writes a whole number ("2", not "2.0"); none for no table, no such key or another kind.
std::optional<std::string> SeatUpgradeDialogTextField(const LuaObject& table, const char* key)
{
    if (!table.IsTable())
        return std::nullopt;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    lua_getfield(l, -1, key);
    std::optional<std::string> result;
    // lua_type tells the two kinds apart where lua_isstring would not, since that one accepts
    // numbers as well.
    if (lua_type(l, -1) == LUA_TNUMBER) {
        char text[32];
        std::snprintf(text, sizeof text, "%.14g", lua_tonumber(l, -1));
        result = text;
    } else if (lua_type(l, -1) == LUA_TSTRING) {
        // Copied into the result while the value is still on the stack; Lua's pointer must not be
        // used after the pop.
        result = lua_tostring(l, -1);
    }
    // Takes off both the field's value and the table pushed before it, so the interpreter's stack
    // leaves as it came, also for a key of another kind.
    lua_pop(l, 2);
    return result;
}

void SeatUpgradeDialogShow(Orvane::Layout::IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}
}

// The steps depend on each other: ChooseClass sets the class, level and highest level, the next
// level follows from them, and pictures, rows and prices are read for that pair.
void SeatUpgradeDialog::OnActivate()
{
    // Goes straight to BaseUnit, past UpgradeDialog, because this method stands in for that
    // class's refresh.
    BaseUnit::OnActivate();
    ResetInfoRows();
    // A refresh while shown starts from the picture layout again, not from the last class's pictures.
    ReleaseLevelObjects();
    ReturnItemPictures();
    // The button is tested for null only here. Further down, the bar, button and button name are
    // used without a test, so this return has to stay ahead of them. The -1 makes OnUpgrade return
    // at once.
    if (!IsLayoutAccepted()) {
        if (m_UpgradeButton) {
            m_UpgradeButton->SetVisible(false);
            m_UpgradeButton->SetEnabled(false);
        }
        ShowPrice(false, 0, 0);
        m_NextLevel = -1;
        return;
    }

    const Plane* plane = SeatUpgradeDialogPlane();
    if (!plane)
        Plinth::Log("SeatUpgradeDialog %s: no running flight with a plane; the class stays %d\n", GetId(),
                    m_ClassNumber);
    ChooseClass(plane);
    for (const auto& [classNumber, text] : m_ClassNameTexts)
        text->SetVisible(classNumber == m_ClassNumber);

    // A stored level of -1 means the class is not bought, so its next level is 0 and the button
    // takes mode 0. A class at level 2 gets next level 3 and mode 1.
    m_NextLevel = m_Level + 1;
    const bool notBought = m_Level == -1;
    SetButtonMode(notBought ? 0 : 1);

    ShowClassPictures();
    m_Bar->SetVisible(!notBought);
    m_BarBackground->SetVisible(!notBought);
    // Follows ShowClassPictures, which leaves the moved pictures hidden. A completed class has a
    // next level above its highest, so it is held back: at level 5 of 5 the next level is 6 and 5
    // is shown.
    ShowLevelObjects(notBought ? 0 : std::min(m_NextLevel, m_MaxLevel));
    ResourceHelper::LoadSyncRequested();
    ResourceHelper::UnloadUnused();
    PoseDisplaySpines();

    FillClassRows(plane, notBought);
    // Comes last because it may set m_NextLevel to -1, and FillClassRows still needs the real
    // number to fetch the next level's table.
    RefreshClassPrices();
}

// Counts down from the default class: with default 3 and three classes it tries 3, 2, 1. If class
// 3 is at 4 of 4 and class 2 at 1 of 4, it stops at 2. When all are complete the loop runs out and
// the members keep the values of the last class tried.
void SeatUpgradeDialog::ChooseClass(const Plane* plane)
{
    const GameData* data = GameData::GetInstance();
    const int32_t count = plane ? plane->GetRowClassesCount() : 0;
    if (!data || count <= 0)
        return;
    const int32_t plainest = plane->GetDefaultRowClass();
    for (int32_t k = plainest; k > plainest - count; --k) {
        m_ClassNumber = k;
        m_Level = data->GetSeatClassLevel(m_Location, k);
        m_MaxLevel = ClassLevelMax(k);
        if (m_Level < m_MaxLevel)
            return;
    }
}

void SeatUpgradeDialog::ShowClassPictures()
{
    if (!m_PictureLayout || !m_DisplayLayout)
        return;
    // Gathered first and moved afterwards, because taking objects out of the picture layout inside
    // the index loop would shift the ones behind them. An object without the class property reads
    // -1 and stays hidden where it is.
    std::vector<Orvane::Layout::IObject*> pictures;
    for (size_t i = 0; i < m_PictureLayout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = m_PictureLayout->GetObject(static_cast<int>(i));
        object->SetVisible(false);
        if (GetObjectIntProperty(object, kClassProperty, -1) == m_ClassNumber)
            pictures.push_back(object);
    }
    for (Orvane::Layout::IObject* picture : pictures) {
        m_PictureLayout->RemoveObject(picture, false);
        m_DisplayLayout->AddObject(picture, true);
    }
}

// Before a class is bought its "from" values are those of the next plainer class at that class's
// level. The duration row is always shown; an extra-order row only when either side has orders.
void SeatUpgradeDialog::FillClassRows(const Plane* plane, bool notBought)
{
    const GameData* data = GameData::GetInstance();
    // Lower numbers are better classes. Class 2 not yet bought compares with 3; class 3 not yet
    // bought would give 4 and is held at 3; a bought class compares with itself.
    const int32_t previous = std::max(std::min(m_ClassNumber + (notBought ? 1 : 0), kPlainestClass), 1);
    const LuaObject current =
        ClassParameterTable(previous, data ? data->GetSeatClassLevel(m_Location, previous) : -1);
    const LuaObject next = ClassParameterTable(m_ClassNumber, m_NextLevel);

    const float total = plane ? plane->GetSeatRewardDurationSum() : 0.0f;
    const float increase = UpgradeDialogNumberField(next, kDurationStat).value_or(0.0f);
    // Both parts are cut to whole numbers separately: a total of 42.7 with an increase of 5.5
    // shows 42 and 47, not 48.
    const int from = static_cast<int>(total);
    SetInfoRowValues(0, kDurationStat, static_cast<float>(from),
                     static_cast<float>(from + static_cast<int>(increase)));

    // Row 0 is the duration. The counter moves on only when a row is filled, so a plane with
    // first-class orders alone shows them in row 1 with no gap.
    unsigned row = 1;
    for (const char* stat : {kBusinessOrdersStat, kFirstOrdersStat}) {
        const std::string fromText =
            SeatUpgradeDialogTextField(current, stat).value_or(kSeatUpgradeDialogNoOrders);
        // Without a next level's table the right side repeats the left, showing no change; a table
        // that merely lacks the key counts as "0".
        const std::string toText =
            next.IsTable() ? SeatUpgradeDialogTextField(next, stat).value_or(kSeatUpgradeDialogNoOrders)
                           : fromText;
        if (fromText != kSeatUpgradeDialogNoOrders || toText != kSeatUpgradeDialogNoOrders)
            SetInfoRowTexts(row++, stat, fromText.c_str(), toText.c_str());
    }
}

void SeatUpgradeDialog::RefreshClassPrices()
{
    const int coins = ClassPrice("GetClassUpgradeCoinCost", m_ClassCoinCostFn, m_NextLevel);
    const int gems = ClassPrice("GetClassUpgradeGemCost", m_ClassGemCostFn, m_NextLevel);
    // Both prices must be negative to end the sale; a price in one currency, or a price of 0,
    // keeps the button. Since ClassPrice gives -1 for an unreadable price, two of those end it as
    // well.
    if (coins < 0 && gems < 0) {
        m_ButtonName->SetVisible(false);
        m_UpgradeButton->SetVisible(false);
        m_UpgradeButton->SetEnabled(false);
        ShowPrice(false, 0, 0);
        m_NextLevel = -1;
        SeatUpgradeDialogShow(m_Tick, true);
        return;
    }
    m_ButtonName->SetVisible(true);
    m_UpgradeButton->SetVisible(true);
    m_UpgradeButton->SetEnabled(true);
    m_UpgradeButton->Reset();
    SetPriceTexts(coins, gems);
    ShowPrice(true, coins, gems);
    SeatUpgradeDialogShow(m_Tick, false);
}

LuaObject SeatUpgradeDialog::ClassParameterTable(int32_t classNumber, int32_t level) const
{
    LuaObject table = UpgradeDialogCall(GetId(), "GetClassUpgradeParameterTable", m_ClassParameterTableFn,
                                        m_UpgradeHelper, classNumber, level);
    // An invalid object is passed on as "no table"; the readers in FillClassRows then use their
    // fallbacks.
    if (!table.IsValid() || table.IsTable())
        return table;
    Plinth::Log("SeatUpgradeDialog %s: level %d of class %d has a level table that is no table; it has no "
                "values\n",
                GetId(), level, classNumber);
    return LuaObject();
}

// The fallback of 0 matters to ChooseClass: a class at level 0 or above then counts as complete
// and is passed over, while an unbought one at -1 is still chosen.
int32_t SeatUpgradeDialog::ClassLevelMax(int32_t classNumber) const
{
    return UpgradeDialogInteger(GetId(), "GetClassUpgradeLevelMax",
                                UpgradeDialogCall(GetId(), "GetClassUpgradeLevelMax", m_ClassLevelMaxFn,
                                                  m_UpgradeHelper, classNumber))
        .value_or(0);
}

// Asks for m_ClassNumber, so ChooseClass must have run before the prices are read.
int32_t SeatUpgradeDialog::ClassPrice(const char* name, const LuaObject& function, int32_t level) const
{
    return UpgradeDialogInteger(
               GetId(), name,
               UpgradeDialogCall(GetId(), name, function, m_UpgradeHelper, m_ClassNumber, level))
        .value_or(-1);
}
}
