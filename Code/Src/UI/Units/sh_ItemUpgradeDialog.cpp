// The item upgrade dialog: its life cycle, the binding of its scripts, scenes and additional items, and
// its resources. The refresh, the pictures, the level bar and the purchase are in
// sh_ItemUpgradeDialog_Refresh.cpp.
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"

#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_AdditionalItem.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_UpgradeDialogScripts.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kItemDialogObjectId = "UI_ObjectID";

// The fallback covers a missing game context or gameplay manager; callers pass the last known
// location, so it survives such a moment.
int32_t ItemDialogLocation(int32_t fallback)
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetCurrentLocation() : fallback;
}

// The text values of the table, in the table's order; other values are skipped.
void ItemDialogTextValues(const Orvane::LuaObject& table, std::vector<std::string>& values)
{
    if (!table.IsTable())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Stack use: the table stays below while lua_next swaps the key for the next key and value.
    // Popping one inside the loop removes the value and keeps the key for the next step; the last
    // pop removes the table, so the stack ends as it began.
    table.Push(l);
    lua_pushnil(l);
    while (lua_next(l, -2) != 0) {
        // The exact type is tested because lua_isstring would also accept numbers.
        if (lua_type(l, -1) == LUA_TSTRING)
            values.emplace_back(lua_tostring(l, -1));
        lua_pop(l, 1);
    }
    lua_pop(l, 1);
}

// The scene's layout; null for no scene or a resource of another kind.
const Orvane::Layout::CLayout2D* ItemDialogSceneLayout(Orvane::CResourceBase* scene)
{
    const auto* layout = dynamic_cast<Orvane::CResourceLayout2D*>(scene);
    return layout ? layout->GetLayout() : nullptr;
}

std::string ItemDialogSceneName(const char* format, int32_t location)
{
    // A name longer than 95 characters is cut off, not overrun.
    char name[96];
    std::snprintf(name, sizeof name, format, location);
    return name;
}
}

ItemUpgradeDialog::ItemUpgradeDialog() = default;

ItemUpgradeDialog::~ItemUpgradeDialog()
{
    // In a destructor the call reaches this class's version, while its members still exist; the
    // base's destructor alone would not release the additional scene.
    ReleaseResources(false, true);
}

bool ItemUpgradeDialog::ProcessInput(Orvane::CMappedInput& input)
{
    // With input disabled the base never sees the event. The result is false either way, whatever
    // the base returned.
    if (IsInputEnabled())
        UpgradeDialog::ProcessInput(input);
    return false;
}

void ItemUpgradeDialog::CreateLayout()
{
    UpgradeDialog::CreateLayout();
}

void ItemUpgradeDialog::Activate(bool fade)
{
    const std::string arguments = GetArguments();
    // Without an item name the dialog does not open at all: the base activation is skipped and the
    // previous names stay.
    if (arguments.empty())
        return;
    m_ItemName = arguments;
    m_BaseName = GetBaseName(arguments);
    // Read again at each activation, as a layout made anew reads them.
    m_IndexedBaseName.clear();
    UpgradeDialog::Activate(fade);
}

// The video callbacks go whether or not the location has pictures of its additional items: a reward
// that arrives while the dialog is hidden grants nothing.
void ItemUpgradeDialog::Deactivate(bool fade)
{
    // The pictures are dealt with before the base hides the dialog, in the same order as in
    // ReleaseResources.
    ReleaseAdditionalPictures();
    ReturnAdditionalPictures();
    for (AdditionalItem* item : m_AdditionalItems)
        item->UnregisterVideoCallback();
    UpgradeDialog::Deactivate(fade);
}

void ItemUpgradeDialog::OnLayoutCreated()
{
    // Comes before the base's work because the stored pointers belong to the previous layout and
    // may already dangle.
    ForgetAdditionalItems();
    UpgradeDialog::OnLayoutCreated();
    // The base can refuse the layout; nothing is bound then, and the lists stay empty from the
    // call above.
    if (!IsLayoutAccepted())
        return;
    ReadParameterList(kParameterList);
    BindItemScripts();
    m_Location = ItemDialogLocation(m_Location);

    // Both are used unchecked by the pictures' placement: without them the dialog sells nothing.
    const Orvane::Layout::CLayout2D* pictures =
        ItemDialogSceneLayout(FindLocationScene(kPictureSceneFormat, m_Location));
    if (!pictures || !m_ApparatusFrame || !GetLayout()) {
        Plinth::Log("ItemUpgradeDialog %s: refused: %s\n", GetId(),
                    m_ApparatusFrame ? ("location " + std::to_string(m_Location) + " has no picture scene " +
                                        ItemDialogSceneName(kPictureSceneFormat, m_Location))
                                           .c_str()
                                     : "the layout has no \"ApparatusFrame\"");
        RefuseLayout();
        return;
    }
    // The dialog works with a copy, so taking pictures out of it leaves the loaded scene resource
    // unchanged for the next layout.
    m_PictureLayout.reset(pictures->Clone());
    InsertDisplayLayout(kDisplayRoot);
    BindAdditionalItems();
    // Unlike the picture scene, this one is optional: a location without it keeps a working
    // dialog, only without a copy of additional pictures.
    if (const Orvane::Layout::CLayout2D* additional =
            ItemDialogSceneLayout(FindLocationScene(kAdditionalSceneFormat, m_Location)))
        m_AdditionalPictureLayout.reset(additional->Clone());
    // Has to follow BindAdditionalItems, since it gives up when there are no additional item
    // controls and reads the arrangements filled in there.
    ReadAdditionalItems(GetBaseName(GetArguments()));
    for (AdditionalItem* item : m_AdditionalItems)
        item->Collapse();
}

// Looks the functions up once per layout, so later code calls them without searching the tables
// again. A function replaced in the script table is noticed only when the next layout is made.
void ItemUpgradeDialog::BindItemScripts()
{
    m_ItemTable = Orvane::LuaState::GetCurrentGlobal(kItemTable);
    m_NameIdFn = m_ItemTable.GetTableField("GetItemNameId");
    m_LevelTableFn = m_ItemTable.GetTableField("GetUpgradeTable");
    m_IsSouvenirFn = m_ItemTable.GetTableField("IsSouvenir");
    m_GetAdditionalItemsSizeFn = m_ItemTable.GetTableField("GetAdditionalItemsSize");
    m_GetAdditionalItemsFn = m_ItemTable.GetTableField("GetAdditionalItems");
    m_GetAdditionalItemFn = m_ItemTable.GetTableField("GetAdditionalItem");
    m_SouvenirManager = Orvane::LuaState::GetCurrentGlobal("SouvenirManager");
    m_GetRefillCountFn = m_SouvenirManager.GetTableField("GetRefillCount");
    m_GetRefillCostCoinsFn = m_SouvenirManager.GetTableField("GetRefillCostCoins");
    m_GetRefillCostGemsFn = m_SouvenirManager.GetTableField("GetRefillCostGems");
}

void ItemUpgradeDialog::BindAdditionalItems()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        // The property only marks an object as a position when it is 0 or more. The slot number is
        // the order in which the loop meets the objects, and the offset and direction are pushed
        // together so that both lists share one index.
        if (GetObjectIntProperty(object, kPositionProperty, -1) >= 0) {
            m_Positions.push_back(object->GetOffset());
            m_ExpandDirections.push_back(GetObjectIntProperty(object, kExpandDirectionProperty, -1));
        }
        const char* id = GetObjectStringProperty(object, kItemDialogObjectId, nullptr);
        if (id && std::string(id) == "RecommendedBadge")
            m_RecommendedBadge = object;
    }
    // Row n places n additional items: the position of each, in the order of their names.
    m_Arrangements = {{}, {0}, {1, 2}, {3, 0, 4}, {3, 1, 2, 4}};

    auto* first = dynamic_cast<AdditionalItem*>(GetControl(kFirstAdditionalItem));
    // The first item is the pattern for all the others, so it needs a host to clone and a button
    // to carry the action. Without either the dialog stays usable but has no additional items.
    if (!first || !first->GetHostObject() || !first->GetUpgradeButton()) {
        Plinth::Log("ItemUpgradeDialog %s: %s; the dialog shows no additional items\n", GetId(),
                    !first ? "the layout has no additional item \"AdditionalItem-0\""
                           : "\"AdditionalItem-0\" has no upgrade button");
        return;
    }
    first->SetVisible(true);
    first->SetEnabled(true);
    m_AdditionalItems.push_back(first);
    // One control per position; the first already fills slot 0, so copies start at 1. With five
    // positions, four copies are made.
    for (size_t i = 1; i < m_Positions.size(); ++i) {
        AdditionalItem* copy = first->Clone();
        Orvane::Layout::IObject* host = copy ? copy->GetHostObject() : nullptr;
        // A failed copy ends the loop, so the controls made so far keep gapless slots from 0. The
        // count logged is i because exactly i controls exist at that point.
        if (!host || !copy->GetUpgradeButton()) {
            Plinth::Log("ItemUpgradeDialog %s: additional item %zu could not be made; the dialog has %zu\n",
                        GetId(), i, i);
            delete copy;
            break;
        }
        const std::string name = kAdditionalItemPrefix + std::to_string(i);
        // Copies start hidden, while the first item was made visible above.
        host->SetVisible(false);
        host->SetName(name.c_str());
        layout->AddObject(host, true);
        AddControl(name.c_str(), copy);
        // The map's key outlives the control, so the control can report itself by it.
        const auto stored = GetControlMap().find(name);
        if (stored != GetControlMap().end())
            copy->Orvane::UI::Control::SetName(stored->first.c_str());
        m_AdditionalItems.push_back(copy);
    }
    const Orvane::FunctionMember<void, UpgradeDialog, Orvane::UI::ActionParameters*> upgrade(
        this, &UpgradeDialog::OnUpgrade);
    const Orvane::FunctionMember<void, UpgradeDialog, Orvane::UI::ActionParameters*> video(
        this, &UpgradeDialog::OnUpgradeForVideo);
    // The two kinds of action are kept differently: the dialog owns the video actions through
    // unique_ptr, and holds the upgrade actions only as plain pointers that ForgetAdditionalItems
    // drops without deleting.
    for (size_t j = 0; j < m_AdditionalItems.size(); ++j) {
        AdditionalItem* item = m_AdditionalItems[j];
        auto* action = new Orvane::UI::Action(&upgrade);
        item->SetUpgradeAction(action);
        m_UpgradeActions.push_back(action);
        m_VideoActions.push_back(std::make_unique<Orvane::UI::Action>(&video));
        item->SetVideoAction(m_VideoActions.back().get());
        // Guards the case of a layout with "AdditionalItem-0" but no marked positions, where one
        // control exists and both position lists are empty.
        if (j < m_Positions.size()) {
            item->SetExpandDirection(m_ExpandDirections[j]);
            item->SetPosition(m_Positions[j].x, m_Positions[j].y);
        }
    }
}

// Rebuilds the index from name to place for one item. The old entries go first, so an early return
// leaves a count of 0 and not the data of the item before. The base name is recorded even then,
// which marks an item without additional items as already read.
void ItemUpgradeDialog::ReadAdditionalItems(const std::string& baseName)
{
    m_AdditionalItemIndex.clear();
    m_AdditionalCount = 0;
    m_IndexedBaseName = baseName;
    const char* base = baseName.c_str();
    // Without a control to show them the item has none, in the bar too.
    if (baseName.empty() || m_AdditionalItems.empty())
        return;
    const std::optional<int> size =
        m_GetAdditionalItemsSizeFn.IsValid()
            ? UpgradeDialogInteger(GetId(), "GetAdditionalItemsSize",
                                   UpgradeDialogCall(GetId(), "GetAdditionalItemsSize",
                                                     m_GetAdditionalItemsSizeFn, m_ItemTable, base))
            : std::nullopt;
    // A missing function, a failed call and a size of 0 all end here. The size only decides
    // whether to go on; the real count comes from the names below.
    if (size.value_or(0) == 0)
        return;
    std::vector<std::string> names;
    ItemDialogTextValues(
        UpgradeDialogCall(GetId(), "GetAdditionalItems", m_GetAdditionalItemsFn, m_ItemTable, base), names);
    // Names act as keys, so a repeated name counts once, and their order replaces the order of the
    // script table. The places are still 0 here because entries may yet be dropped.
    for (const std::string& name : names)
        m_AdditionalItemIndex.emplace(name, 0);
    std::string dropped;
    while (m_AdditionalItemIndex.size() > kMaxAdditionalItems) {
        const auto last = std::prev(m_AdditionalItemIndex.end());
        // Entries go from the end of the name order and are put in front of the text, so the
        // message lists them in order: if "e" and "f" are too many, "f" goes first, then "e",
        // giving "e, f".
        dropped = last->first + (dropped.empty() ? "" : ", ") + dropped;
        m_AdditionalItemIndex.erase(last);
    }
    if (!dropped.empty())
        Plinth::Log("ItemUpgradeDialog %s: \"%s\" has more than %zu additional items; %s not shown\n",
                    GetId(), base, kMaxAdditionalItems, dropped.c_str());
    // Numbered only after the surplus is gone, so places run from 0 to count - 1 without gaps, as
    // the arrangement rows expect.
    int index = 0;
    for (auto& entry : m_AdditionalItemIndex)
        entry.second = index++;
    m_AdditionalCount = static_cast<int>(m_AdditionalItemIndex.size());
    for (const auto& [name, position] : m_AdditionalItemIndex)
        if (SlotOf(position) < 0)
            Plinth::Log("ItemUpgradeDialog %s: the layout has no position %d for the additional item \"%s\"; "
                        "it is not shown\n",
                        GetId(), m_Arrangements[m_AdditionalCount][position], name.c_str());
}

// Turns an item's place into a control slot, or -1 when it cannot be shown. With three items the
// row is {3, 0, 4}: place 0 goes to slot 3, place 1 to slot 0 and place 2 to slot 4. If the layout
// has only four positions, slot 4 does not exist and the third item gives -1, while the other two
// still show.
int ItemUpgradeDialog::SlotOf(int index) const
{
    if (m_AdditionalCount <= 0 || static_cast<size_t>(m_AdditionalCount) >= m_Arrangements.size())
        return -1;
    const std::vector<int>& row = m_Arrangements[m_AdditionalCount];
    if (index < 0 || static_cast<size_t>(index) >= row.size())
        return -1;
    const int slot = row[index];
    return slot >= 0 && static_cast<size_t>(slot) < m_AdditionalItems.size() &&
                   static_cast<size_t>(slot) < m_Positions.size()
               ? slot
               : -1;
}

// Null covers both an unknown name and a known one without a slot, so callers need only one check.
AdditionalItem* ItemUpgradeDialog::FindAdditionalItem(const std::string& name) const
{
    const auto found = m_AdditionalItemIndex.find(name);
    const int slot = found == m_AdditionalItemIndex.end() ? -1 : SlotOf(found->second);
    return slot < 0 ? nullptr : m_AdditionalItems[slot];
}

void ItemUpgradeDialog::RequestResources()
{
    // Asks for the current location without storing it; m_Location is updated only when the layout
    // is created.
    const int32_t location = ItemDialogLocation(m_Location);
    RequestPictureTree(FindLocationScene(kPictureSceneFormat, location));
    Orvane::CResourceBase* additional = FindLocationScene(kAdditionalSceneFormat, location);
    // The remembered pointer prevents a second request before the first is released.
    if (LoadsResourcesOnActivate() && !m_RequestedAdditionalScene && additional)
        if (KettleCore::Utilities::ResourceManager* helper =
                KettleCore::Utilities::ResourceManager::GetInstance()) {
            // Set only when there is a manager to take the request, so a later release always has
            // a request to match.
            m_RequestedAdditionalScene = additional;
            helper->RequestResourceTree(additional);
        }
    UpgradeDialog::RequestResources();
}

void ItemUpgradeDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    // Releases the scene that was requested, not the one of the current location, which may have
    // changed in between.
    if (m_RequestedAdditionalScene) {
        if (KettleCore::Utilities::ResourceManager* helper =
                KettleCore::Utilities::ResourceManager::GetInstance())
            helper->ReleaseResourceTree(m_RequestedAdditionalScene);
        m_RequestedAdditionalScene = nullptr;
    }
    m_SouvenirRefillMode = false;
    m_CompletedAdditionalCount = 0;
    // While the controls still live: the pictures go back to the scene's copy, which owns them.
    if (GetLayout()) {
        ReleaseAdditionalPictures();
        ReturnAdditionalPictures();
    }
    // Called after the pictures are returned, because it may destroy the layout they were placed
    // in. The layout is then asked for again, as only the base decides whether it stays.
    UpgradeDialog::ReleaseResources(flush, destroyLayout);
    // A layout that stays keeps its additional items, as the base keeps its bindings.
    if (!GetLayout())
        ForgetAdditionalItems();
}

// Only forgets: the controls and the shown pictures may already have gone with their layouts.
void ItemUpgradeDialog::ForgetAdditionalItems()
{
    m_ShownObjects.clear();
    m_IndexedBaseName.clear();
    m_AdditionalPicturesRequested = false;
    m_AdditionalCount = 0;
    m_CompletedAdditionalCount = 0;
    m_SouvenirRefillMode = false;
    m_AdditionalItemIndex.clear();
    m_AdditionalItems.clear();
    m_UpgradeActions.clear();
    // Destroys the video actions, since this list owns them. The controls list was cleared before
    // it, so no entry here still leads to a control holding one.
    m_VideoActions.clear();
    m_Positions.clear();
    m_ExpandDirections.clear();
    m_Arrangements.clear();
    m_AdditionalPictureLayout.reset();
}
}
