// Gameplay manager: the level set-up methods of the level controller, the task list and the smart
// objects.
#include "Src/Flight/sh_GameplayManager.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_RequestManager.h"
#include "Src/Flight/sh_SmartObject.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace Skyhaul
{
namespace
{
using TaskData = GameplayManager::TaskData;
using TaskSetter = std::function<void(TaskData&, const nlohmann::json&)>;

// The generic parameters of a task entry, at their fixed indices.
constexpr const char* kTaskGenericKeys[] = {
    "Name",     "Count",   "Level",         "Time",       "Type",
    "Duration", "SubName", "CheckOnFinish", "ObjectType", "VisualProgressMultipler"};

// Level-data keys of the three star thresholds.
constexpr int32_t kLevelDataLow = 0;
constexpr int32_t kLevelDataMedium = 1;
constexpr int32_t kLevelDataHigh = 2;

// The configuration is the game services'; a value of another kind than the key's is said once per
// load and read as the named fields' rule gives.
std::string TaskText(const nlohmann::json& value, const char* key)
{
    // Configuration values are expected as JSON strings, even for numbers. An unquoted 5 is not
    // converted: it is logged and gives an empty string.
    if (value.is_string())
        return value.get<std::string>();
    Plinth::Log("GameplayManager: task key \"%s\" is no text; read as empty\n", key);
    return std::string();
}

int32_t TaskNumber(const nlohmann::json& value, const char* key)
{
    // The text goes through atoi, which reads leading digits: "25" gives 25, "12abc" gives 12 and
    // "abc" gives 0. An unquoted 25 is not text, so it is logged and gives 0.
    if (value.is_string())
        return std::atoi(value.get_ref<const std::string&>().c_str());
    Plinth::Log("GameplayManager: task key \"%s\" is no text; read as 0\n", key);
    return 0;
}

// Builds the table from configuration key to the function that stores its value. The stored
// lambdas hold their key, field or index by value, so they stay usable after this function
// returns; the reference to the local map is held just by the helper below, which ends with it.
std::map<std::string, TaskSetter> TaskSetters()
{
    std::map<std::string, TaskSetter> setters;
    // Registers a plain text field: the pointer to member lets one lambda body serve fields that
    // differ only in where the text is written.
    const auto text = [&setters](const char* key, std::string TaskData::*field) {
        setters[key] = [key, field](TaskData& task, const nlohmann::json& value) {
            task.*field = TaskText(value, key);
        };
    };
    text("TaskId", &TaskData::TaskId);
    text("Script", &TaskData::Script);
    text("LuaObject", &TaskData::LuaObject);
    text("Event", &TaskData::Event);
    text("PhraseId", &TaskData::PhraseId);
    text("HelpPhraseId", &TaskData::HelpPhraseId);
    setters["Coins"] = [](TaskData& task, const nlohmann::json& value) {
        task.Coins = TaskNumber(value, "Coins");
    };
    setters["Gems"] = [](TaskData& task, const nlohmann::json& value) {
        task.Gems = TaskNumber(value, "Gems");
    };
    // The index is the position in kTaskGenericKeys, so "Name" is 0, "Level" is 2 and
    // "VisualProgressMultipler" is 9. Reordering that array, or inserting into its middle, moves
    // values to other slots of paramsByIndex.
    int32_t index = 0;
    for (const char* key : kTaskGenericKeys) {
        setters[key] = [key, index](TaskData& task, const nlohmann::json& value) {
            const std::string stored = TaskText(value, key);
            // The same text is kept twice, once by slot and once by key together with its slot, so
            // both must be written whenever one is.
            task.paramsByIndex[index] = stored;
            task.paramsByName[key] = {index, stored};
        };
        ++index;
    }
    return setters;
}

std::string TaskKeyUpperFirst(std::string key)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold outside ASCII.
    if (!key.empty())
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

// The member of an object, or null when the value is no object or lacks it.
const nlohmann::json* ConfigMember(const nlohmann::json* object, const std::string& key)
{
    // Accepting null lets lookups be nested: a missing outer member passes through the inner calls
    // as null without a check at each level.
    if (!object || !object->is_object())
        return nullptr;
    const auto found = object->find(key);
    // The pointer leads into the caller's JSON value and not to a copy, so it holds just as long
    // as that value is neither changed nor destroyed.
    return found == object->end() ? nullptr : &*found;
}

// The first element of a loaded XML resource that parsed; null (logged) otherwise.
const tinyxml2::XMLElement* LoadedXmlRoot(const char* resourceName, const char* what)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const auto* file =
        resources ? resources->GetResource<Orvane::CResourceXmlFile>(resourceName ? resourceName : "")
                  : nullptr;
    const tinyxml2::XMLElement* root = file ? file->GetRootElement() : nullptr;
    if (!root)
        Plinth::Log("GameplayManager: %s \"%s\" is not loaded, did not parse or has no element\n", what,
                    resourceName ? resourceName : "");
    // The element belongs to the XML document of the loaded resource, so callers walk it at once
    // and do not keep or free it.
    return root;
}

// Expects the target table on top of the stack. After the key and the value are pushed the table
// is at -3, and lua_rawset pops both, which leaves the table on top for the next call.
void SetSeatsInteger(lua_State* l, const char* key, lua_Integer value)
{
    lua_pushstring(l, key);
    lua_pushinteger(l, value);
    lua_rawset(l, -3);
}
}

// Fills m_TaskList in two passes: first the tasks of the current location from the game
// configuration, then the phrases from the XML resource laid over them by task id. Tasks are
// appended, so entries already in the list stay.
void GameplayManager::LoadTaskListFromGameconfig(const char* taskXmlResource)
{
    const nlohmann::json& config = GameData::GetGameConfig();
    // Without a configuration the content helper is asked to fetch or parse it and the method
    // ends, leaving the list as it was; the phrase pass is not run either.
    if (config.is_null()) {
        if (DLC_Helper* content = ServerManager::GetDLCHelper())
            content->CheckDownloadParseGameConfig();
        return;
    }
    // Locations are keyed by their number as text, so location 3 is read from "locations", "3",
    // "tasks".
    const nlohmann::json* location =
        ConfigMember(ConfigMember(&config, "locations"), std::to_string(GetCurrentLocation()));
    const nlohmann::json* tasks = ConfigMember(location, "tasks");
    if (tasks && !tasks->is_object()) {
        Plinth::Log("GameplayManager: the location's \"tasks\" is no object; no task read\n");
        tasks = nullptr;
    }
    const std::map<std::string, TaskSetter> setters = TaskSetters();
    const size_t count = tasks ? tasks->size() : 0;
    // Tasks are looked up by number and not iterated, because a JSON object sorts its keys as text
    // and would give "10" before "2". The keys must run from "1" without a gap: with "1", "2" and
    // "4" the count is 3, so "3" is logged as missing and "4" is not reached.
    for (size_t i = 1; i <= count; ++i) {
        const nlohmann::json* entry = ConfigMember(tasks, std::to_string(i));
        if (!entry || !entry->is_object()) {
            Plinth::Log("GameplayManager: task %zu is missing or no object; skipped\n", i);
            continue;
        }
        TaskData task;
        for (const auto& [key, value] : entry->items()) {
            const auto setter = setters.find(key);
            // A key without a setter is kept as an extra parameter with its first letter in upper
            // case, so "goal" is stored as "Goal". The list keeps pairs, so nothing is lost when
            // two keys end up with the same name.
            if (setter != setters.end())
                setter->second(task, value);
            else
                task.extraParams.emplace_back(TaskKeyUpperFirst(key), TaskText(value, key.c_str()));
        }
        m_TaskList.push_back(std::move(task));
    }

    const tinyxml2::XMLElement* phrases = LoadedXmlRoot(taskXmlResource, "task list");
    for (const tinyxml2::XMLElement* element = phrases ? phrases->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement()) {
        // An element without an id names the tasks whose id is empty; a repeated id is applied again.
        const char* attribute = element->Attribute("TaskId");
        const std::string id = attribute ? attribute : "";
        const char* phrase = element->Attribute("PhraseId");
        // The search stops at the first task with this id, so a later task with the same id keeps
        // the phrase from the configuration.
        for (TaskData& task : m_TaskList)
            if (task.TaskId == id) {
                // The XML has the last word: an element without a "PhraseId" clears the phrase
                // that the configuration gave.
                task.PhraseId = phrase ? phrase : "";
                break;
            }
    }
}

// Builds the Lua table that describes the cabin to the scripts. With 3 seats on either side, row 4
// becomes an entry under key 4 with SeatCount 6, EquipedSeatCount 0 and the slots 1 to 6 set to 0.
Orvane::LuaObject GameplayManager::BuildSeatsTable() const
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state)
        return Orvane::LuaObject();
    lua_State* l = state->m_Interpreter;
    lua_newtable(l);
    const int32_t rows = m_Plane ? m_Plane->GetRowCount() : 0;
    for (int32_t row = 0; row < rows; ++row) {
        // Seat counts depend on the class of the row, and the total adds side 0 and side 1.
        const int32_t seatClass = m_Plane->GetRowClass(row);
        const int32_t seats =
            m_Plane->GetSeatCountInRow(seatClass, 0) + m_Plane->GetSeatCountInRow(seatClass, 1);
        // The row number is pushed before its table so that the closing lua_rawset finds key and
        // value in that order. Row keys start at 0 like the plane's rows, while the seat slots
        // start at 1.
        lua_pushinteger(l, row);
        lua_newtable(l);
        SetSeatsInteger(l, "SeatCount", seats);
        SetSeatsInteger(l, "EquipedSeatCount", 0);
        for (int32_t seat = 1; seat <= seats; ++seat) {
            lua_pushinteger(l, 0);
            lua_rawseti(l, -2, seat);
        }
        lua_rawset(l, -3);
    }
    return Orvane::LuaObject(state, -1, true);
}

void GameplayManager::LoadLevelFromXml(const char* levelXmlResource)
{
    const tinyxml2::XMLElement* level = LoadedXmlRoot(levelXmlResource, "level");
    const tinyxml2::XMLElement* timeLine = level ? level->FirstChildElement("TimeLine") : nullptr;
    const tinyxml2::XMLElement* seatMap = level ? level->FirstChildElement("SeatMap") : nullptr;
    // The cabin is emptied before either branch runs, so passengers seated from the map are not
    // removed again.
    if (m_Plane)
        m_Plane->RemovePassengers();
    // A seat map fixes the passengers, so they are seated first, the requests follow and the
    // script generator is not called. Without a map one seats table is shared by the request
    // loading and the generator.
    if (seatMap) {
        if (m_RequestManager) {
            m_RequestManager->SeatPassengersFromSeatMap(seatMap);
            m_RequestManager->LoadLevelRequests(timeLine, BuildSeatsTable(), false);
        }
    } else {
        // A level that could not be loaded ends up here too, with a null time line, and still gets
        // its generated passengers.
        const Orvane::LuaObject seats = BuildSeatsTable();
        if (m_RequestManager)
            m_RequestManager->LoadLevelRequests(timeLine, seats, true);
        CallGenerateAdditionalPassengers(seats);
    }
    ResourceHelper::LoadSyncRequested();
}

void GameplayManager::GenerateLevel(int32_t level)
{
    if (m_Plane)
        m_Plane->RemovePassengers();
    const Orvane::LuaObject seats = BuildSeatsTable();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const int32_t type = GetTournamentType();
    // Outside a tournament the data stays null, which skips the seeded generator below while the
    // additional passengers are still generated.
    const TournamentData* data =
        tournaments && IsTournament() ? tournaments->GetTournamentData(GetCurrentLocation(), type) : nullptr;
    if (m_GeneratorOnLevelStart.IsValid() && data && m_GeneratorSetSeed.IsValid()) {
        // The seed is unsigned 32-bit: pushed whole, not as a signed argument.
        lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
        // Lua wants the function first and its arguments after it. The generator is passed as the
        // self argument, so the call has two arguments and no results.
        m_GeneratorSetSeed.Push();
        m_Generator.Push();
        // A seed of 4000000000 would turn into -294967296 as a signed 32-bit argument; lua_Integer
        // is wide enough to keep it.
        lua_pushinteger(l, static_cast<lua_Integer>(data->GetSeed()));
        m_GeneratorSetSeed.Call(2, 0);
        // The level start must follow the seeding, or the generator would begin with whatever seed
        // it had before.
        m_GeneratorOnLevelStart.Call(m_Generator);
        if (type == 0) {
            Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
            // The three thresholds are sent as 0 when there is no location context.
            const auto threshold = [this, level](int32_t key) {
                return m_LocationContext ? m_LocationContext->GetLevelData(level, key) : 0;
            };
            if (bridge)
                bridge->SendTournamentUpdate({{"lid", data->GetName()},
                                              {"lvl", level},
                                              {"tl", threshold(kLevelDataLow)},
                                              {"tm", threshold(kLevelDataMedium)},
                                              {"th", threshold(kLevelDataHigh)}});
        }
    }
    CallGenerateAdditionalPassengers(seats);
    ResourceHelper::LoadSyncRequested();
}

void GameplayManager::CallGenerateAdditionalPassengers(const Orvane::LuaObject& seats) const
{
    if (m_GenerateAdditionalPassengersFunction.IsValid())
        m_GenerateAdditionalPassengersFunction.Call(m_Controller, seats);
}

void GameplayManager::SetupItemRegistry(ApparatusManager* apparatusManager, const char* scriptResource,
                                        const char* tableName)
{
    // The script has to run before the lookup below, which reads the global table named by
    // tableName.
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->ExecuteFlightScript(scriptResource, tableName);
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_ItemRegistry = state && state->GetGlobals() ? state->GetGlobals()->GetField(tableName ? tableName : "")
                                                  : Orvane::LuaObject();
    // The function is taken anew together with its registry and emptied when the registry is no
    // table, so it cannot belong to an earlier one.
    m_RegisterItem = m_ItemRegistry.IsTable() ? m_ItemRegistry.GetField("RegisterItem") : Orvane::LuaObject();
    if (apparatusManager)
        apparatusManager->SetItemRegistry(m_ItemRegistry);
}

void GameplayManager::RegisterApparatusPrototype(const char* scriptResource, const char* name)
{
    // The script is run before the registry is looked up, so its effects happen even when there is
    // no registry to take the controller.
    ScriptManager* scripts = ScriptManager::GetInstance();
    Orvane::CScript* script = scripts ? scripts->ExecuteFlightScript(scriptResource, name) : nullptr;
    ControllerRegistry* registry = m_ApparatusManager ? m_ApparatusManager->GetControllerRegistry() : nullptr;
    if (registry)
        registry->RegisterController(script, name);
}

// The manager owns the smart object through m_SmartObjects, while the controller table gets a
// plain pointer under "SmartObjectCpp". That pointer is set before Init, so the table is complete
// by the time Init runs.
void GameplayManager::CreateSmartObject(const Orvane::LuaObject& controller, const char* name)
{
    auto object = std::make_unique<SmartObject>();
    object->SetName(name);
    object->SetController(controller);
    if (controller.IsTable()) {
        lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
        controller.Push();
        lua_pushstring(l, "SmartObjectCpp");
        // The address given to Lua stays valid when the unique_ptr moves into the vector, since
        // the move passes on ownership without relocating the object.
        Orvane::LuaExposed<SmartObject>::Push(l, object.get());
        lua_rawset(l, -3);
        // Removes the controller pushed above, so the stack is left as it was found.
        lua_pop(l, 1);
    }
    object->Init(m_ApparatusManager ? m_ApparatusManager->GetItemHolder() : nullptr);
    m_SmartObjects.push_back(std::move(object));
}

// Returns the first object with the name, or null; a null name is searched as an empty one. The
// result stays owned by the manager.
SmartObject* GameplayManager::FindSmartObject(const char* name) const
{
    for (const auto& object : m_SmartObjects)
        if (std::strcmp(object->GetName(), name ? name : "") == 0)
            return object.get();
    return nullptr;
}
}
