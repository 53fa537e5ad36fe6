// The item upgrade dialog's refresh: its additional items with their prices, video option, pictures and
// income, or the refill of a fully upgraded souvenir; the pictures of the item and of its complete
// additional items; the level bar that counts them; and the purchase.
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/UI/Controllers/sh_AdditionalItem.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_UpgradeDialogScripts.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using Orvane::LuaObject;
using Orvane::Layout::IObject;

// Used when the scripts give no cost. The tests below treat any negative cost as nothing left to
// buy, so an item without a price answer counts as fully bought.
constexpr int kItemRefreshNoPrice = -1;
constexpr int kItemRefreshBuyMoreMode = 2;

// A text answer; empty for an answer of another kind.
std::string ItemRefreshText(const LuaObject& value)
{
    // Without a current Lua state there is no stack to push the value on.
    if (!Orvane::LuaState::GetCurrent())
        return {};
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    // The exact type is tested because lua_tostring would also accept a number and convert it in
    // place. The text is copied into the std::string before the pop, as the pointer may die with
    // the stack slot.
    std::string text = lua_type(l, -1) == LUA_TSTRING ? lua_tostring(l, -1) : "";
    lua_pop(l, 1);
    return text;
}

// A boolean answer; false, logged, for an answer of another kind (nil is no answer and not logged).
bool ItemRefreshBool(const char* unit, const char* name, const LuaObject& value)
{
    if (!Orvane::LuaState::GetCurrent())
        return false;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    const int kind = lua_type(l, -1);
    // Lua counts every value except nil and false as true, even 0, so the type test must come
    // first or an answer of 0 would read as yes.
    const bool answer = kind == LUA_TBOOLEAN && lua_toboolean(l, -1);
    if (kind != LUA_TBOOLEAN && kind != LUA_TNIL)
        Plinth::Log("UpgradeDialog %s: \"%s\" answered %s, not a boolean\n", unit, name,
                    luaL_typename(l, -1));
    lua_pop(l, 1);
    return answer;
}

// data[0].IncomeCoins of an additional item's table; 0 when any part is missing or of another kind.
int ItemRefreshIncome(const LuaObject& data)
{
    if (!data.IsTable())
        return 0;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    data.Push(l);
    // Entry 0 is read, not Lua's usual first index 1, and without metamethods. A missing entry
    // still pushes nil, so the stack grows by one either way.
    lua_rawgeti(l, -1, 0);
    int income = 0;
    if (lua_istable(l, -1)) {
        lua_getfield(l, -1, ItemUpgradeDialog::kIncomeStat);
        // A number written as text is not taken. A float counts only if it is whole: 12.0 gives
        // 12, while 12.5 gives 0.
        if (lua_type(l, -1) == LUA_TNUMBER)
            income = static_cast<int>(lua_tointeger(l, -1));
        lua_pop(l, 1);
    }
    // Removes the entry and the table. The field was popped inside the branch, so the stack is
    // level on both paths.
    lua_pop(l, 2);
    return income;
}

void ItemRefreshShow(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}
}

// Brings the additional items up to date, lets the base refresh, then fills either the additional
// items or the souvenir refill. ShowItemPictures chooses pictures by m_AdditionalItemIndex, so the
// index has to fit the new item before the base's refresh runs.
void ItemUpgradeDialog::OnActivate()
{
    const std::string arguments = GetArguments();
    const std::string base = GetBaseName(arguments);
    // A layout that stayed from the last activation reads the additional items again.
    if (IsLayoutAccepted() && !arguments.empty() && base != m_IndexedBaseName) {
        // Resources are released while the controls still hold their pictures, and only then do
        // the pictures go back to the layout, where RefreshAdditionalItems looks for them by name.
        ReleaseAdditionalPictures();
        ReturnAdditionalPictures();
        for (AdditionalItem* item : m_AdditionalItems)
            item->UnregisterVideoCallback();
        ReadAdditionalItems(base);
    }
    // AddIncome adds to whatever the info rows hold, so the base's refresh has to come before it.
    UpgradeDialog::OnActivate();
    if (!IsLayoutAccepted() || arguments.empty())
        return;
    // This also ends a refill mode left from the last refresh: RefreshAdditionalItems never
    // touches that flag, and OnUpgrade would otherwise go on buying refills.
    ResetAdditionalItems();
    const bool isSouvenir =
        m_IsSouvenirFn.IsValid() && ItemRefreshBool(GetId(), "IsSouvenir",
                                                    UpgradeDialogCall(GetId(), "IsSouvenir", m_IsSouvenirFn,
                                                                      m_ItemTable, m_BaseName.c_str()));
    // The level bar is hidden for every souvenir, also for one that has additional items or levels
    // left to buy.
    if (isSouvenir) {
        ItemRefreshShow(m_Bar, false);
        ItemRefreshShow(m_BarBackground, false);
    }
    // Refills are considered only for an item without additional items, so the two modes never
    // share the dialog.
    if (m_AdditionalCount < 1)
        RefreshSouvenir(isSouvenir);
    else
        RefreshAdditionalItems();
}

// Puts every control back to hidden and disabled, so that one without an additional item in this
// refresh stays out of sight. RefreshAdditionalItems then turns on only the controls it fills.
void ItemUpgradeDialog::ResetAdditionalItems()
{
    for (size_t j = 0; j < m_AdditionalItems.size(); ++j) {
        m_AdditionalItems[j]->Reset();
        // There may be fewer directions than controls; a control past the end keeps what its reset
        // gave it.
        if (j < m_ExpandDirections.size())
            m_AdditionalItems[j]->ApplyExpandDirection(m_ExpandDirections[j]);
    }
    for (AdditionalItem* item : m_AdditionalItems) {
        item->SetVisible(false);
        item->SetEnabled(false);
        ItemRefreshShow(item->GetHostObject(), false);
        if (Orvane::UI::Control* button = item->GetUpgradeButton())
            button->SetVisible(false);
        item->SetCanUpgradeWithAd(false);
    }
    ItemRefreshShow(m_YouHave, false);
    // RefreshAdditionalItems counts upwards from here. Without the zero, each refresh would count
    // the same complete items again and push the bar too far.
    m_CompletedAdditionalCount = 0;
    m_SouvenirRefillMode = false;
}

// Only a souvenir sells refills: a fully upgraded item of another kind keeps the base's tick.
void ItemUpgradeDialog::RefreshSouvenir(bool isSouvenir)
{
    const char* item = m_ItemName.c_str();
    // The cost is asked for the level after the current one: script level 2 asks for 3, and no
    // answer becomes -1 and asks for 0.
    const int32_t level = GetScriptLevel(item).value_or(-1) + 1;
    const int coins = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostCoins",
                                           UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostCoins",
                                                             m_GetCostCoinsFn, m_UpgradeHelper, item, level))
                          .value_or(kItemRefreshNoPrice);
    const int gems = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostGems",
                                          UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostGems",
                                                            m_GetCostGemsFn, m_UpgradeHelper, item, level))
                         .value_or(kItemRefreshNoPrice);
    // Both costs must be negative. With coins -1 and gems 5 there is still a step to buy for gems,
    // so the base's purchase stays in place.
    m_SouvenirRefillMode = isSouvenir && coins < 0 && gems < 0;
    if (!m_SouvenirRefillMode) {
        ItemRefreshShow(m_YouHave, false);
        return;
    }
    m_ButtonName->SetVisible(true);
    m_UpgradeButton->SetVisible(true);
    m_UpgradeButton->SetEnabled(true);
    // A refill can be bought again and again, so the tick of a finished item must not show beside
    // the button.
    ItemRefreshShow(m_Tick, false);
    const int count =
        m_GetRefillCountFn.IsValid()
            ? UpgradeDialogInteger(
                  GetId(), "GetRefillCount",
                  UpgradeDialogCall(GetId(), "GetRefillCount", m_GetRefillCountFn, m_SouvenirManager, item))
                  .value_or(0)
            : 0;
    if (count <= 0)
        return;
    const int refillCoins =
        UpgradeDialogInteger(
            GetId(), "GetRefillCostCoins",
            UpgradeDialogCall(GetId(), "GetRefillCostCoins", m_GetRefillCostCoinsFn, m_SouvenirManager, item))
            .value_or(0);
    const int refillGems =
        UpgradeDialogInteger(
            GetId(), "GetRefillCostGems",
            UpgradeDialogCall(GetId(), "GetRefillCostGems", m_GetRefillCostGemsFn, m_SouvenirManager, item))
            .value_or(0);
    // The label of this button mode is a phrase with a number in it, here how many souvenirs one
    // refill gives.
    if (KettleCore::Utilities::PhraseText* label = SetButtonMode(kItemRefreshBuyMoreMode))
        label->SetInt(count);
    auto* youHave =
        m_YouHave ? dynamic_cast<KettleCore::Utilities::PhraseText*>(m_YouHave->GetTextSource()) : nullptr;
    const GameData* data = GameData::GetInstance();
    if (m_ApparatusId <= 0 || !youHave || !data)
        return;
    // The number is set before the text is made visible. It is the stock the player holds at this
    // location, not the size of the refill.
    youHave->SetInt(data->GetSouvenirCount(m_Location, m_ApparatusId));
    m_YouHave->SetVisible(true);
    m_UpgradeButton->SetEnabled(true);
    SetPriceTexts(refillCoins, refillGems);
    ShowPrice(true, refillCoins, refillGems);
}

// Walks the additional items in name order, fills the control at each one's slot from the scripts,
// counts the complete ones and points the slot's two actions at the spawner. It relies on
// ResetAdditionalItems having run just before.
void ItemUpgradeDialog::RefreshAdditionalItems()
{
    const int location = std::max(m_Location, 0);
    const GameData* data = GameData::GetInstance();
    // Asked once for all items. Without game data no video is offered.
    const bool offer = data && data->IsVideoUpgradesOffer();
    for (const auto& [name, index] : m_AdditionalItemIndex) {
        // An item without a position is skipped whole: it gets no control, its income is not added
        // and it is not counted as complete.
        const int slot = SlotOf(index);
        if (slot < 0)
            continue;
        AdditionalItem* control = m_AdditionalItems[slot];
        // Two names are in use: the item table is asked by the item's own name, while level,
        // costs, video and id are asked by the spawner's name.
        const std::string spawner = name + kSpawner;
        const char* spawnerName = spawner.c_str();

        if (m_AdditionalPictureLayout) {
            // Matches are gathered first, so the walk by index is over before any picture is
            // handed to the control.
            std::vector<IObject*> pictures;
            for (size_t i = 0; i < m_AdditionalPictureLayout->GetObjectCount(); ++i) {
                IObject* object = m_AdditionalPictureLayout->GetObject(static_cast<int>(i));
                const char* shows = GetObjectStringProperty(object, kPictureNameProperty, nullptr);
                if (shows && name == shows)
                    pictures.push_back(object);
            }
            for (IObject* picture : pictures)
                control->AddPicture(picture);
        }
        control->SetVisible(true);
        control->SetEnabled(true);
        ItemRefreshShow(control->GetHostObject(), true);

        const std::string nameId = ItemRefreshText(
            UpgradeDialogCall(GetId(), "GetItemNameId", m_NameIdFn, m_ItemTable, name.c_str()));
        if (!nameId.empty())
            control->SetName(nameId.c_str(), location);
        const int income =
            ItemRefreshIncome(UpgradeDialogCall(GetId(), "GetAdditionalItem", m_GetAdditionalItemFn,
                                                m_ItemTable, m_BaseName.c_str(), name.c_str()));
        // An income of 0 is not written to the control. The sum for the info row is later read
        // back from the control, not from this variable.
        if (income != 0)
            control->SetIncomeCoins(income);

        const int32_t level = GetScriptLevel(spawnerName).value_or(-1) + 1;
        const int coins =
            UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostCoins",
                                 UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostCoins", m_GetCostCoinsFn,
                                                   m_UpgradeHelper, spawnerName, level))
                .value_or(kItemRefreshNoPrice);
        const int gems =
            UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostGems",
                                 UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostGems", m_GetCostGemsFn,
                                                   m_UpgradeHelper, spawnerName, level))
                .value_or(kItemRefreshNoPrice);
        // The script is asked only while the offer is on and the function exists; otherwise the
        // answer is no.
        const bool video =
            offer && m_GetUpgradeWithAdFn.IsValid() &&
            ItemRefreshBool(GetId(), "GetApparatusUpgradeWithAd",
                            UpgradeDialogCall(GetId(), "GetApparatusUpgradeWithAd", m_GetUpgradeWithAdFn,
                                              m_UpgradeHelper, spawnerName, level));
        const int id = UpgradeDialogInteger(GetId(), "GetApparatusId",
                                            UpgradeDialogCall(GetId(), "GetApparatusId", m_GetApparatusIdFn,
                                                              m_UpgradeHelper, spawnerName))
                           .value_or(-1);
        control->SetCanUpgradeWithAd(video);
        control->SetLevel(level);
        control->SetApparatusId(id);
        control->SetPrice(coins, gems);
        // The same test as IsSpawnerComplete, made on the costs already fetched. A complete item
        // moves the bar by one step and adds its income to the row.
        if (coins < 0 && gems < 0) {
            ++m_CompletedAdditionalCount;
            AddIncome(control->GetIncomeCoins());
        }

        // The coin or gem button and the video button of a slot must buy the same thing, so both
        // get the spawner as argument. Each action receives its own copy of its present
        // parameters, with only the arguments changed.
        for (Orvane::UI::Action* action : {m_UpgradeActions[slot], m_VideoActions[slot].get()}) {
            auto* parameters = new Orvane::UI::ActionParameters(*action->GetParameters());
            parameters->SetArguments(spawnerName);
            action->SetParameters(parameters);
        }
    }
    if (m_AdditionalPictureLayout) {
        // Runs after the loop, when every control has its pictures. Requests come before the load,
        // and unloading comes last, so that what is needed now is already requested when unused
        // resources go.
        RequestAdditionalPictures();
        ResourceHelper::LoadSyncRequested();
        ResourceHelper::UnloadUnused();
    }
}

// Only the rows shown in this refresh: a hidden row keeps its last values until it is filled again.
void ItemUpgradeDialog::AddIncome(int income)
{
    for (unsigned row = 0; row < kInfoRowCount; ++row) {
        // Rows that are missing, hidden or show another stat are passed over.
        UpgradeInfo* info = GetInfoRow(row);
        if (!info || !info->IsVisible() || info->GetStatName() != kIncomeStat)
            continue;
        const float from = info->GetFromValue();
        const float to = info->GetToValue();
        // kNoValue marks an empty side of the row, and adding to it would turn the mark into a
        // number. With an income of 15, a row from 100 to 120 becomes 115 to 135, while an empty
        // side stays empty.
        if (from != UpgradeInfo::kNoValue)
            info->SetFromValue(from + static_cast<float>(income));
        if (to != UpgradeInfo::kNoValue)
            info->SetToValue(to + static_cast<float>(income));
        info->UpdateLayout(true);
    }
}

// Asks the scripts afresh instead of using the counts of RefreshAdditionalItems, so
// ShowLevelObjects can call it at any point of a refresh. Costs of -1 and -1 mean complete; -1 and
// 10 do not.
bool ItemUpgradeDialog::IsSpawnerComplete(const std::string& spawner) const
{
    const char* name = spawner.c_str();
    const int32_t level = GetScriptLevel(name).value_or(-1) + 1;
    const int coins = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostCoins",
                                           UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostCoins",
                                                             m_GetCostCoinsFn, m_UpgradeHelper, name, level))
                          .value_or(kItemRefreshNoPrice);
    const int gems = UpgradeDialogInteger(GetId(), "GetApparatusUpgradeCostGems",
                                          UpgradeDialogCall(GetId(), "GetApparatusUpgradeCostGems",
                                                            m_GetCostGemsFn, m_UpgradeHelper, name, level))
                         .value_or(kItemRefreshNoPrice);
    return coins < 0 && gems < 0;
}

void ItemUpgradeDialog::RequestAdditionalPictures()
{
    // A refresh may come without a release before it. The flag keeps the requests at one, so the
    // single release later balances them.
    if (m_AdditionalPicturesRequested)
        return;
    for (AdditionalItem* item : m_AdditionalItems)
        item->RequestPictureResources();
    m_AdditionalPicturesRequested = true;
}

// Once per request: the video step refreshes without a purchase's release before it.
void ItemUpgradeDialog::ReleaseAdditionalPictures()
{
    if (!m_AdditionalPicturesRequested)
        return;
    for (AdditionalItem* item : m_AdditionalItems)
        item->ReleasePictureResources();
    m_AdditionalPicturesRequested = false;
}

void ItemUpgradeDialog::ReturnAdditionalPictures()
{
    if (!m_AdditionalPictureLayout)
        return;
    for (AdditionalItem* item : m_AdditionalItems)
        item->ReturnPictures(m_AdditionalPictureLayout.get());
}

void ItemUpgradeDialog::ShowItemPictures(const char* name)
{
    if (!m_PictureLayout || !m_DisplayLayout)
        return;
    // Removing an object while walking the layout by index would skip its neighbour, so the
    // matches are gathered first and moved afterwards.
    std::vector<IObject*> pictures;
    for (size_t i = 0; i < m_PictureLayout->GetObjectCount(); ++i) {
        IObject* object = m_PictureLayout->GetObject(static_cast<int>(i));
        // Every picture starts hidden, including those about to move; ShowLevelObjects makes the
        // fitting ones visible.
        object->SetVisible(false);
        const char* item = GetObjectStringProperty(object, kPictureItemProperty, nullptr);
        const char* additional = GetObjectStringProperty(object, kItemNameProperty, nullptr);
        // A null name matches no picture of the item itself, but pictures of its additional items
        // are still taken.
        if ((item && name && std::strcmp(item, name) == 0) ||
            (additional && m_AdditionalItemIndex.count(additional) > 0))
            pictures.push_back(object);
    }
    for (IObject* picture : pictures) {
        // The picture goes straight into the display layout, so taking it out here must not
        // destroy it.
        m_PictureLayout->RemoveObject(picture, false);
        m_DisplayLayout->AddObject(picture, true);
    }
}

// Picks from the display layout by three rules: pictures of additional items, pictures without a
// level, and pictures of one level. It only turns objects on; those it skips keep the hidden state
// from ShowItemPictures.
void ItemUpgradeDialog::ShowLevelObjects(int level)
{
    if (!m_DisplayLayout)
        return;
    for (size_t i = 0; i < m_DisplayLayout->GetObjectCount(); ++i) {
        IObject* object = m_DisplayLayout->GetObject(static_cast<int>(i));
        const int32_t objectLevel = GetObjectIntProperty(object, kPictureLevelProperty, -1);
        if (const char* additional = GetObjectStringProperty(object, kItemNameProperty, nullptr)) {
            // With a parent level of 2 the picture needs item level 2; without the property it
            // fits every level. This cheap test stands before the script calls of
            // IsSpawnerComplete.
            const int32_t parentLevel = GetObjectIntProperty(object, kParentLevelProperty, -1);
            if ((parentLevel != -1 && parentLevel != level) ||
                !IsSpawnerComplete(std::string(additional) + kSpawner))
                continue;
        } else if (objectLevel == -1) {
            // A scene without a level of its own is shown, but its parts are sorted: at level 1,
            // parts marked 1 or unmarked are visible and a part marked 2 is hidden.
            if (object->GetTypeID() == IObject::TypeScene)
                if (const Orvane::Layout::CLayout2D* inner =
                        static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout())
                    for (size_t j = 0; j < inner->GetObjectCount(); ++j) {
                        IObject* part = inner->GetObject(static_cast<int>(j));
                        const int32_t partLevel = GetObjectIntProperty(part, kPictureLevelProperty, -1);
                        part->SetVisible(partLevel == -1 || partLevel == level);
                    }
        } else if (objectLevel != level) {
            continue;
        }
        object->SetVisible(true);
        object->RequestResources();
        // Each object whose resources are requested is noted, so that ReleaseLevelObjects gives
        // back exactly these.
        m_ShownObjects.push_back(object);
    }
}

// The list holds plain pointers, so this must run while the objects are still alive. Clearing it
// makes a second call release nothing twice.
void ItemUpgradeDialog::ReleaseLevelObjects()
{
    for (IObject* object : m_ShownObjects)
        object->ReleaseResources();
    m_ShownObjects.clear();
    UpgradeDialog::ReleaseLevelObjects();
}

float ItemUpgradeDialog::GetBarFraction() const
{
    // At level 2 of 3 with one of two additional items complete, this is 3 out of 5.
    return BarFraction(m_Level + m_CompletedAdditionalCount, m_MaxLevel + m_AdditionalCount);
}

void ItemUpgradeDialog::OnUpgrade(Orvane::UI::ActionParameters* parameters)
{
    if (!m_SouvenirRefillMode) {
        // Also clears the request flag; if it stayed set, the next RequestAdditionalPictures would
        // return early and the pictures would stay unrequested.
        ReleaseAdditionalPictures();
        UpgradeDialog::OnUpgrade(parameters);
        ResourceHelper::LoadSyncRequested();
        ResourceHelper::UnloadUnused();
        return;
    }
    // The refill does not go through the base's purchase, so it clears the pictures itself: first
    // the resources of the shown objects, then the pictures back to their layout.
    ReleaseLevelObjects();
    ReturnItemPictures();
    // Missing parameters or a null argument text become an empty name, as a std::string must not
    // be built from null.
    m_ItemName = parameters && parameters->GetArguments() ? parameters->GetArguments() : "";
    bool bought = false;
    if (m_SouvenirHelper)
        bought = m_SouvenirHelper->RefillSouvenir(m_ItemName.c_str());
    else
        Plinth::Log("ItemUpgradeDialog %s: no souvenir helper; \"%s\" is not refilled\n", GetId(),
                    m_ItemName.c_str());
    if (bought) {
        if (m_UpgradeEffect)
            m_UpgradeEffect->EmitterStart();
        PlayUpgradeSound();
    }
    // Needed after a failed refill too, because the pictures were taken down above. It also reads
    // the costs and the souvenir count again.
    OnActivate();
    // Comes last, once the refreshed dialog is in place.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->RecaptureBackgroundShadow();
}
}
