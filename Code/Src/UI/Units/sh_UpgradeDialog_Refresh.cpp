// The upgrade dialog's refresh from its arguments: the item's name, level, pictures, stat rows, prices
// and recommendation, read from the location's scripts, and the price display.
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Log.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_UpgradeDialogScripts.h"
#include "Src/Upgrades/sh_UpgradeManager.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::LuaObject;

// Fills the dialog from the location's scripts, at activation and again after each purchase
// through FinishUpgrade. OnActivate stores the item and its levels first, since the pictures, stat
// rows and prices are all worked out from m_Level and the level after it. Script answers pass
// through small readers that check the Lua kind and leave the Lua stack as they found it; an
// unusable answer becomes a fallback value and the refresh goes on. Nothing is kept between
// refreshes to compare with, so each one asks the scripts anew.
constexpr const char* kUpgradeDialogFontSizeProperty = "FontSize";
constexpr const char* kUpgradeDialogAnimationName = "AnimationName";
// The same value the scripts give for an item not unlocked, so an unusable level answer is shown
// as locked.
constexpr int kUpgradeDialogNoLevel = -1;
// Negative, so that a price of 0 still counts as a price.
constexpr int kUpgradeDialogNoPrice = -1;

// Whether the table holds a value under the key that the scripts take as true.
bool UpgradeDialogTruthyField(const LuaObject& table, const char* key)
{
    if (!table.IsTable())
        return false;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    lua_getfield(l, -1, key);
    // Lua takes everything but nil and false as true, so a 0 or an empty string under the key
    // counts as set, and a missing key does not.
    const bool truthy = lua_toboolean(l, -1) != 0;
    lua_pop(l, 2);
    return truthy;
}

// The text keys of the table whose values are numbers, in the table's order.
void UpgradeDialogNumberKeys(const LuaObject& table, std::vector<std::string>& keys)
{
    if (!table.IsTable())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    lua_pushnil(l);
    // Lua leaves the order of this walk open, so only stats named in m_ParameterOrder can count on
    // a fixed place.
    while (lua_next(l, -2) != 0) {
        // lua_tostring would turn a number key into a string in place and break the walk.
        if (lua_type(l, -2) == LUA_TSTRING && lua_type(l, -1) == LUA_TNUMBER) {
            std::string key = lua_tostring(l, -2);
            // The list may already hold the keys of another table: FillInfoRows gathers the
            // current and the next level into one list, and a stat found in both must appear once.
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
        // Pops the value only; lua_next needs the key to find the following entry.
        lua_pop(l, 1);
    }
    lua_pop(l, 1);
}

void UpgradeDialogShow(Orvane::Layout::IObject* object, bool visible)
{
    // Lets callers pass layout objects that were not bound.
    if (object)
        object->SetVisible(visible);
}
}

// A number value of the table under the key; none for no table, no such key or a value of another kind.
std::optional<float> UpgradeDialogNumberField(const Orvane::LuaObject& table, const char* key)
{
    if (!table.IsTable())
        return std::nullopt;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    lua_getfield(l, -1, key);
    std::optional<float> result;
    // The type is compared instead of asking lua_isnumber, which would also accept a string such
    // as "5".
    if (lua_type(l, -1) == LUA_TNUMBER)
        result = static_cast<float>(lua_tonumber(l, -1));
    // Takes off the value and the table beneath it.
    lua_pop(l, 2);
    return result;
}

// An integer answer, or none (logged) for an answer of another kind.
std::optional<int> UpgradeDialogInteger(const char* unit, const char* name, const Orvane::LuaObject& value)
{
    if (!Orvane::LuaState::GetCurrent())
        return std::nullopt;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    int isInteger = 0;
    // A float with a whole value passes, so 3.0 gives 3, while 2.5 leaves isInteger at 0. The type
    // check comes first because lua_tointegerx would also convert the string "3".
    const lua_Integer integer = lua_type(l, -1) == LUA_TNUMBER ? lua_tointegerx(l, -1, &isInteger) : 0;
    const char* kind = luaL_typename(l, -1);
    std::optional<int> result;
    // lua_Integer can be wider than int, so a value out of range counts as no integer instead of
    // being cut off by the cast.
    if (isInteger && integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
        result = static_cast<int>(integer);
    else
        Plinth::Log("UpgradeDialog %s: \"%s\" answered %s, not an integer\n", unit, name, kind);
    lua_pop(l, 1);
    return result;
}

void UpgradeDialog::OnActivate()
{
    BaseUnit::OnActivate();
    // A row filled by the previous refresh survives one reset; the second hides it.
    ResetInfoRows();
    // A refused layout may lack required objects, and the code below uses the button, the bar and
    // its background without checking them. Here the button is tested, and ShowPrice accepts
    // unbound objects.
    if (!m_LayoutAccepted) {
        if (m_UpgradeButton) {
            m_UpgradeButton->SetVisible(false);
            m_UpgradeButton->SetEnabled(false);
        }
        ShowPrice(false, 0, 0);
        return;
    }
    const std::string arguments = GetArguments();
    if (arguments.empty())
        return;
    m_ItemName = arguments;
    m_BaseName = GetBaseName(m_ItemName);
    // OnUpgrade buys what its parameters' arguments name, so the button's action has to carry the
    // item now shown.
    Orvane::UI::Action* action = m_UpgradeButton->GetAction();
    if (Orvane::UI::ActionParameters* parameters = action ? action->GetParameters() : nullptr)
        parameters->SetArguments(m_ItemName.c_str());
    const char* item = m_ItemName.c_str();
    const char* base = m_BaseName.c_str();
    // An unset location of -1 becomes 0; cast directly, it would turn into a huge unsigned number.
    const unsigned location = static_cast<unsigned>(std::max(m_Location, 0));

    // The item table is asked by base name, here and for the level tables, while the helper's
    // level and price functions get the whole item name.
    const LuaObject nameId = UpgradeDialogCall(GetId(), "name id", m_NameIdFn, m_ItemTable, base);
    if (m_NameText && Orvane::LuaState::GetCurrent() && nameId.IsValid()) {
        lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
        nameId.Push(l);
        // Copied into a string before the pop, after which Lua may free the text.
        const std::string phraseId = lua_type(l, -1) == LUA_TSTRING ? lua_tostring(l, -1) : "";
        lua_pop(l, 1);
        if (phraseId.empty())
            Plinth::Log("UpgradeDialog %s: the name of \"%s\" is no phrase id\n", GetId(), base);
        else if (KettleCore::Utilities::PhraseText* phrase =
                     TextHelper::CreatePhraseText(phraseId.c_str(), location)) {
            // The full size is put back before fitting, so that a shrink made for a longer name
            // does not carry over to this one.
            SetObjectFloatProperty(m_NameText, kUpgradeDialogFontSizeProperty, m_NameFontSize);
            m_NameText->SetTextSource(phrase);
            TextHelper::ShrinkTextToFit(m_NameText);
        }
    }

    m_ApparatusId = UpgradeDialogInteger(GetId(), "GetApparatusId",
                                         UpgradeDialogCall(GetId(), "GetApparatusId", m_GetApparatusIdFn,
                                                           m_UpgradeHelper, item))
                        .value_or(-1);
    m_Level = GetScriptLevel(item).value_or(kUpgradeDialogNoLevel);
    // With no usable maximum the 0 makes BarFraction give a full bar and holds the pictures at
    // level 0.
    m_MaxLevel = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeLevelMax",
                                      UpgradeDialogCall(GetId(), "GetApparatusUpgradeLevelMax",
                                                        m_GetLevelMaxFn, m_UpgradeHelper, item))
                     .value_or(0);

    // The mode is an index into kModeNames: 1 for an unlocked item, 0 for one still to be
    // unlocked.
    SetButtonMode(m_Level >= 0 ? 1 : 0);

    // Has to run before ShowLevelObjects, which looks only at the display layout and relies on the
    // pictures arriving hidden.
    ShowItemPictures(item);
    const bool unlocked = m_Level >= 0;
    m_Bar->SetVisible(unlocked);
    m_BarBackground->SetVisible(unlocked);
    // Shows what the purchase would bring: level 1 of 3 shows 2, level 3 of 3 stays at 3, and a
    // locked item shows level 0.
    ShowLevelObjects(unlocked ? std::min(m_Level + 1, m_MaxLevel) : 0);
    // Loads what ShowLevelObjects has just requested before PoseDisplaySpines runs, which passes
    // over an object that has no animation yet. The unused resources go only after the new
    // requests are made.
    ResourceHelper::LoadSyncRequested();
    ResourceHelper::UnloadUnused();
    PoseDisplaySpines();

    // For a locked item this asks for level -1 and the next call for level 0, so its rows can come
    // from the next table alone.
    const LuaObject current = UpgradeDialogCall(GetId(), "level table", m_LevelTableFn, m_ItemTable, base,
                                                static_cast<int32_t>(m_Level));
    const LuaObject next = UpgradeDialogCall(GetId(), "level table", m_LevelTableFn, m_ItemTable, base,
                                             static_cast<int32_t>(m_Level + 1));
    FillInfoRows(current, next);
    RefreshPrices();

    // Without an upgrade manager the badge is hidden, so that it does not linger from an earlier
    // item.
    if (m_RecommendedBadge)
        m_RecommendedBadge->SetVisible(m_UpgradeManager && m_UpgradeManager->IsApparatusRecommended(item));
}

void UpgradeDialog::ResetInfoRows()
{
    for (UpgradeInfo* row : m_InfoRows)
        row->Reset();
}

void UpgradeDialog::PoseDisplaySpines()
{
    if (!m_DisplayLayout)
        return;
    for (size_t i = 0; i < m_DisplayLayout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = m_DisplayLayout->GetObject(static_cast<int>(i));
        // The type has to be known before the cast below, since the display layout can hold other
        // kinds of objects.
        if (object->GetTypeID() != Orvane::Layout::IObject::TypeSpineAnim)
            continue;
        Orvane::CSpineAnimation* animation =
            static_cast<Orvane::Layout::CSpineAnimObject*>(object)->GetAnimation();
        const char* name = GetObjectStringProperty(object, kUpgradeDialogAnimationName, nullptr);
        if (animation && name)
            animation->ApplyAnimationAtProgress(name, 0.0f);
    }
}

// Stats take the position their name has in the order; the others follow, in the order the tables
// give them. A stat that the next level brings is walked too, so that it shows with no current value.
void UpgradeDialog::FillInfoRows(const LuaObject& current, const LuaObject& next)
{
    if (!Orvane::LuaState::GetCurrent())
        return;
    // An answer that is not valid passes silently; only a real value of the wrong kind is logged.
    // Either way the readers below treat it as a table without values.
    for (const LuaObject* table : {&current, &next})
        if (table->IsValid() && !table->IsTable())
            Plinth::Log("UpgradeDialog %s: a level table of \"%s\" is no table; it has no values\n", GetId(),
                        m_BaseName.c_str());
    std::vector<std::string> stats;
    UpgradeDialogNumberKeys(current, stats);
    UpgradeDialogNumberKeys(next, stats);

    // Unknown stats start after the highest known position, so that a list counted from 1 keeps them
    // clear of its last entry.
    int nextPosition = static_cast<int>(m_ParameterOrder.size());
    // A list at positions 1 to 3 has size 3 but its highest position is 3, so unknown stats start
    // at 4; one at 0 to 2 gives 3 both ways.
    if (!m_ParameterOrder.empty())
        nextPosition = std::max(nextPosition, m_ParameterOrder.rbegin()->first + 1);
    // The map sorts the stats by position. Each stat occurs once and new positions lie above the
    // known ones, so no entry displaces another.
    std::map<int, std::string> positions;
    for (const std::string& stat : stats) {
        const auto known = std::find_if(m_ParameterOrder.begin(), m_ParameterOrder.end(),
                                        [&stat](const auto& entry) { return entry.second == stat; });
        const int position = known != m_ParameterOrder.end() ? known->first : nextPosition++;
        positions.emplace(position, stat);
    }

    // Counts the rows written, not the positions: with stats at 1, 2 and 4 and the second one
    // excluded, the others fill rows 0 and 1 without a gap.
    unsigned row = 0;
    for (const auto& [position, stat] : positions) {
        if (row >= kInfoRowCount || row >= m_InfoRows.size())
            break;
        // For a stat "Speed" the key is "SpeedExclude"; a true value in either level's table is
        // enough to hide the stat.
        const std::string exclude = stat + kExcludeSuffix;
        if (UpgradeDialogTruthyField(current, exclude.c_str()) ||
            UpgradeDialogTruthyField(next, exclude.c_str()))
            continue;
        // Tested here instead of going through UpgradeDialogCall, so scripts without this function
        // exclude nothing and cause no log line for each stat.
        if (m_IsParamExcludedFn.IsValid()) {
            const LuaObject excluded =
                m_IsParamExcludedFn.CallForObject(m_UpgradeHelper, m_BaseName.c_str(), stat.c_str());
            lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
            excluded.Push(l);
            const int kind = lua_type(l, -1);
            // Only a real boolean excludes. A nil means no without a log line, and another kind is
            // logged and the stat still shown, where lua_toboolean alone would take a 0 as true.
            const bool isExcluded = kind == LUA_TBOOLEAN && lua_toboolean(l, -1);
            lua_pop(l, 1);
            if (kind != LUA_TBOOLEAN && kind != LUA_TNIL)
                Plinth::Log(
                    "UpgradeDialog %s: \"IsUpgradeParamExcludedFromWindow\" answered no boolean for %s\n",
                    GetId(), stat.c_str());
            if (isExcluded)
                continue;
        }
        const float from = UpgradeDialogNumberField(current, stat.c_str()).value_or(UpgradeInfo::kNoValue);
        const float to = UpgradeDialogNumberField(next, stat.c_str()).value_or(UpgradeInfo::kNoValue);
        // One side may be missing, as for a stat that the next level introduces; the row is then
        // filled with kNoValue on that side.
        if (from == UpgradeInfo::kNoValue && to == UpgradeInfo::kNoValue)
            continue;
        SetInfoRowValues(row++, stat.c_str(), from, to);
    }
}

void UpgradeDialog::RefreshPrices()
{
    const char* item = m_ItemName.c_str();
    // For a locked item, at level -1, this is 0, so the price asked for is that of the unlock.
    const int32_t level = m_Level + 1;
    const int coins = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostCoins",
                                           UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostCoins",
                                                             m_GetCostCoinsFn, m_UpgradeHelper, item, level))
                          .value_or(kUpgradeDialogNoPrice);
    const int gems = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostGems",
                                          UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostGems",
                                                            m_GetCostGemsFn, m_UpgradeHelper, item, level))
                         .value_or(kUpgradeDialogNoPrice);
    // Both must be negative to mean that nothing is left to buy; a price in one currency alone
    // keeps the button. An unusable answer counts as negative here.
    if (coins < 0 && gems < 0) {
        m_ButtonName->SetVisible(false);
        m_UpgradeButton->SetVisible(false);
        m_UpgradeButton->SetEnabled(false);
        ShowPrice(false, 0, 0);
        UpgradeDialogShow(m_Tick, true);
        return;
    }
    // Undoes what the branch above left behind, since the same dialog may show a finished item
    // first and a purchasable one next.
    m_ButtonName->SetVisible(true);
    m_UpgradeButton->SetVisible(true);
    m_UpgradeButton->SetEnabled(true);
    m_UpgradeButton->Reset();
    SetPriceTexts(coins, gems);
    ShowPrice(true, coins, gems);
    UpgradeDialogShow(m_Tick, false);
}

void UpgradeDialog::ShowPrice(bool enabled, int coins, int gems)
{
    // 500 coins with 5 gems use the paired texts and icons; 500 with 0 show the coin pair alone,
    // and 0 with 5 the gem pair alone. When not enabled, all eight objects are hidden.
    const bool two = enabled && coins > 0 && gems > 0;
    // The casts give the list a single element type, without which the loop would not compile.
    for (Orvane::Layout::IObject* object :
         {static_cast<Orvane::Layout::IObject*>(m_CoinsGemText),
          static_cast<Orvane::Layout::IObject*>(m_GemsCoinText), m_CoinGemIcon, m_GemCoinIcon})
        UpgradeDialogShow(object, two);
    const bool single = enabled && !two;
    const bool inCoins = single && coins > 0;
    // Gems are the remaining case, so exactly one of the two single displays is on whenever a
    // single price is shown.
    const bool inGems = single && !inCoins;
    UpgradeDialogShow(m_CoinsText, inCoins);
    UpgradeDialogShow(m_CoinIcon, inCoins);
    UpgradeDialogShow(m_GemsText, inGems);
    UpgradeDialogShow(m_GemIcon, inGems);
}

void UpgradeDialog::SetPriceTexts(int coins, int gems)
{
    const std::string coinsText = TextHelper::GetNumberPlacementText(coins);
    const std::string gemsText = TextHelper::GetNumberPlacementText(gems);
    // Each amount goes into both its paired and its single text; ShowPrice alone decides which of
    // them is seen.
    for (Orvane::Layout::CTextObject* text : {m_CoinsGemText, m_CoinsText})
        if (text)
            TextHelper::UpdateTextWithString(text, coinsText.c_str());
    for (Orvane::Layout::CTextObject* text : {m_GemsCoinText, m_GemsText})
        if (text)
            TextHelper::UpdateTextWithString(text, gemsText.c_str());
}

void UpgradeDialog::SetInfoRowValues(unsigned row, const char* stat, float from, float to)
{
    // FillInfoRows stops before this limit, so the check serves other callers, such as a derived
    // dialog. The vector's size is tested because it may hold fewer rows than kInfoRowCount.
    if (row >= m_InfoRows.size()) {
        Plinth::Log("UpgradeDialog %s: no stat row %u for %s\n", GetId(), row, stat ? stat : "(null)");
        return;
    }
    m_InfoRows[row]->SetValues(stat, from, to);
}

void UpgradeDialog::SetInfoRowTexts(unsigned row, const char* stat, const char* fromText, const char* toText)
{
    if (row >= m_InfoRows.size()) {
        Plinth::Log("UpgradeDialog %s: no stat row %u for %s\n", GetId(), row, stat ? stat : "(null)");
        return;
    }
    m_InfoRows[row]->SetTexts(stat, fromText, toText);
}

std::optional<int> UpgradeDialog::GetScriptLevel(const char* itemName) const
{
    // Keeps "no usable answer" apart from the -1 of a locked item; OnActivate folds the two
    // together, but another caller can tell them apart.
    return UpgradeDialogInteger(
        GetId(), "GetApparatusUpgradeLevel",
        UpgradeDialogCall(GetId(), "GetApparatusUpgradeLevel", m_GetLevelFn, m_UpgradeHelper, itemName));
}

void UpgradeDialog::ReadParameterList(const char* global)
{
    if (!Orvane::LuaState::GetCurrent())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // A global that does not exist is pushed as nil, so the list is then skipped without a log
    // line and the final pop still balances.
    lua_getglobal(l, global);
    if (lua_istable(l, -1)) {
        lua_pushnil(l);
        while (lua_next(l, -2) != 0) {
            // lua_type looks without converting, so the key stays a number on the stack and the
            // walk can go on.
            if (lua_type(l, -2) == LUA_TNUMBER && lua_type(l, -1) == LUA_TSTRING) {
                int isInteger = 0;
                const lua_Integer position = lua_tointegerx(l, -2, &isInteger);
                // A key such as 2.5 has no integer form and is skipped. As emplace never
                // overwrites, a second list read later only adds positions that are still free.
                if (isInteger)
                    m_ParameterOrder.emplace(static_cast<int>(position), lua_tostring(l, -1));
            }
            lua_pop(l, 1);
        }
    }
    lua_pop(l, 1);
}
}
