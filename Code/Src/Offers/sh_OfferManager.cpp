// The offer manager: offer scripts, their life cycle and the questions about running offers.
#include "Src/Offers/sh_OfferManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferDlc.h"
#include "Src/Offers/sh_OfferLuaData.h"
#include "Src/Offers/sh_OfferScript.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <lua5.3/lua.hpp>

#include <string>
#include <utility>

namespace Skyhaul
{
namespace
{
OfferManager* g_OfferManagerInstance = nullptr;

constexpr const char* kOffersTable = "Offers";
constexpr const char* kLastOfferCheckCounter = "last_offer_check";
constexpr int32_t kLetEventPropagate = 3;
constexpr uint64_t kMsPerSecond = 1000;

const ServerManager::OfferMap* ServerOffers()
{
    const ServerManager* server = ServerManager::GetInstance();
    return server ? &server->GetOffers() : nullptr;
}

const Offers::OfferData* FindServerOffer(int32_t id)
{
    const ServerManager::OfferMap* offers = ServerOffers();
    if (!offers)
        return nullptr;
    const auto found = offers->find(id);
    return found != offers->end() ? &found->second : nullptr;
}

// The group limit object and the offer's limit, when both say something about the offer.
bool IsGroupFull(const nlohmann::json& data, const nlohmann::json& groupLimits)
{
    if (!data.is_object() || !groupLimits.is_object())
        return false;
    const auto limitData = data.find("limitData");
    if (limitData == data.end() || !limitData->is_object())
        return false;
    const auto limit = limitData->find("limit");
    const auto group = limitData->find("group");
    if (limit == limitData->end() || group == limitData->end() || !group->is_string() || !limit->is_number())
        return false;
    const auto counts = groupLimits.find(group->get_ref<const std::string&>());
    if (counts == groupLimits.end() || !counts->is_object())
        return false;
    const auto count = counts->find("limit");
    if (count == counts->end() || !count->is_number())
        return false;
    return count->get<int64_t>() >= limit->get<int64_t>();
}

// Pieces of the path that name objects are walked into, the others skipped.
const nlohmann::json* WalkPath(const nlohmann::json& data, const char* key, const char* path)
{
    if (!key || !data.is_object())
        return nullptr;
    const nlohmann::json* at = &data;
    if (path) {
        const std::string text(path);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('/', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start) {
                const auto member = at->find(text.substr(start, end - start));
                if (member != at->end() && member->is_object())
                    at = &*member;
            }
            start = end + 1;
        }
    }
    const auto found = at->find(key);
    return found != at->end() ? &*found : nullptr;
}

// Never throws: offer data comes from the game services.
const nlohmann::json* FindByPointer(const nlohmann::json& data, const char* key, const char* path)
{
    if (!key)
        return nullptr;
    const std::string text = path ? "/" + std::string(path) + "/" + key : "/" + std::string(key);
    try {
        const nlohmann::json::json_pointer pointer(text);
        return data.contains(pointer) ? &data.at(pointer) : nullptr;
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

int32_t IntOrMissing(const nlohmann::json* value)
{
    if (!value || !value->is_number_integer())
        return -1;
    if (value->is_number_unsigned())
        return value->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX) ? value->get<int32_t>() : -1;
    const int64_t number = value->get<int64_t>();
    return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
}

uint64_t ServerSeconds()
{
    return static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs()) / kMsPerSecond;
}

Orvane::CResourceManager* EngineResources()
{
    return Orvane::CAssetModule::FindResourceManager();
}

void CallWithoutArguments(const Orvane::LuaObject& function)
{
    if (!function.IsValid())
        return;
    function.Push();
    function.Call(0, 0);
}
}

OfferManager::OfferManager() : EventHandler("OfferManager") {}

OfferManager::~OfferManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->RemoveCallbacks(this);
    if (g_OfferManagerInstance == this)
        g_OfferManagerInstance = nullptr;
}

OfferManager* OfferManager::GetInstance()
{
    return g_OfferManagerInstance;
}

void OfferManager::SetInstance(OfferManager* instance)
{
    g_OfferManagerInstance = instance;
}

void OfferManager::Init()
{
    RegisterAsEventHandler();
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        using Callback = Orvane::FunctionMember<void, OfferManager, int32_t>;
        scripts->AddOnCreateCallback(Callback(this, &OfferManager::OnScriptEnvironmentCreated), this);
        scripts->AddOnResumeCallback(Callback(this, &OfferManager::OnScriptEnvironmentResumed), this);
    }
    SubscribeToEvent("SessionStarted");
    SubscribeToEvent("OFFER_CHANGED");
    SubscribeToEvent("OFFER_DELETED");
}

void OfferManager::SetMetaData(const nlohmann::json& playerData)
{
    const auto member = [&playerData](const char* key) {
        if (!playerData.is_object())
            return nlohmann::json();
        const auto found = playerData.find(key);
        return found != playerData.end() ? *found : nlohmann::json();
    };
    m_MetaData = member("OffersMetaData");
    m_GroupLimits = member("offersLimit");
}

namespace
{
int32_t EventId(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        PLINTH_FATAL("Not implemented!");
    return game->GetArg<int32_t>("ID");
}

void RequestEndedOffers()
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->GetEndedOffers(true);
}
}

int32_t OfferManager::HandleEvent(const Orvane::CEvent& event)
{
    if (EventHelper::IsEventNamed(event, "OFFER_CHANGED")) {
        if (m_SessionStarted)
            m_PendingIds.push_back(EventId(event));
    } else if (EventHelper::IsEventNamed(event, "OFFER_DELETED")) {
        const int32_t id = EventId(event);
        RemoveOffer(id);
        if (id == kEndedOffersOfferId)
            RequestEndedOffers();
    } else if (EventHelper::IsEventNamed(event, "SessionStarted")) {
        ProcessAllOffers();
        m_SessionStarted = true;
        RequestEndedOffers();
    }
    return kLetEventPropagate;
}

void OfferManager::Update(float dt)
{
    if (!m_PendingIds.empty()) {
        const int32_t id = m_PendingIds.front();
        m_PendingIds.pop_front();
        ProcessOffer(id);
    }
    std::vector<int32_t> full;
    std::vector<Orvane::LuaObject> ticks;
    for (const auto& [id, active] : m_ActiveOffers) {
        if (IsGroupFull(active.offer.data, m_GroupLimits))
            full.push_back(id);
        else if (active.tick.IsValid())
            ticks.push_back(active.tick);
    }
    // A Tick may remove offers, so the functions are taken before any runs.
    lua_State* interpreter =
        Orvane::LuaState::GetCurrent() ? Orvane::LuaState::GetCurrent()->m_Interpreter : nullptr;
    for (const Orvane::LuaObject& tick : ticks) {
        if (!interpreter)
            break;
        tick.Push();
        lua_pushnumber(interpreter, dt);
        tick.Call(1, 0);
    }
    for (const int32_t id : full)
        RaiseOfferEvent("OFFER_DELETED", id);
}

void OfferManager::RemoveAllOffers()
{
    while (!m_ActiveOffers.empty())
        RemoveOffer(m_ActiveOffers.begin()->first);
}

void OfferManager::RemoveAllOffersAndUnload()
{
    while (!m_ActiveOffers.empty()) {
        const int32_t id = m_ActiveOffers.begin()->first;
        const Offers::OfferData offer = m_ActiveOffers.begin()->second.offer;
        RemoveOffer(id);
        Offers::UnloadOfferDlc(id, offer.dlc, Offers::GetOfferResourceGroup(id).c_str());
    }
}

Orvane::LuaObject OfferManager::EnsureOffersTable()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state)
        return Orvane::LuaObject();
    Orvane::LuaObject offers = Orvane::LuaState::GetCurrentGlobal(kOffersTable);
    if (offers.IsValid() && offers.IsTable())
        return offers;
    lua_State* interpreter = state->m_Interpreter;
    lua_newtable(interpreter);
    lua_pushvalue(interpreter, -1);
    lua_setglobal(interpreter, kOffersTable);
    return Orvane::LuaObject(interpreter, -1, true);
}

void OfferManager::ProcessOffer(int32_t id)
{
    const Orvane::LuaObject offers = EnsureOffersTable();
    const Offers::OfferData* server = FindServerOffer(id);
    if (!server)
        return;
    const Offers::OfferData offer = *server;
    if (offer.script.empty()) {
        Plinth::DebugPrintf("Offer %i script name is not set!", id);
        return;
    }
    if (IsGroupFull(offer.data, m_GroupLimits))
        return;
    if (!offer.dlc.empty() && !Offers::IsPlainOfferDlcName(offer.dlc)) {
        Plinth::Log("OfferManager: offer %d refuses the package name \"%s\"\n", id, offer.dlc.c_str());
        return;
    }

    const std::string base = Offers::GetOfferDlcBaseName(offer.dlc);
    Offers::SendOfferEvent("offer_process", "item", id, "name", base.c_str());
    if (KettleCore::Utilities::ResourceManager* layouts =
            KettleCore::Utilities::ResourceManager::GetInstance()) {
        for (const std::string& list : Offers::GetOfferDlcResourceLists(offer.dlc))
            layouts->RequestLayouts(list.c_str());
    }

    Orvane::CResourceManager* resources = EngineResources();
    Orvane::CResourceBase* resource = resources ? resources->GetResource(offer.script.c_str()) : nullptr;
    auto* scriptResource = dynamic_cast<Orvane::IScriptResource*>(resource);
    if (!scriptResource) {
        Plinth::DebugPrintf("Missing script (resource) for offer: %i\n", id);
        return;
    }
    resources->RequestResource(resource, true, false);
    ResourceHelper::LoadSyncRequested();
    const Orvane::LuaObject module = Offers::RunOfferScript(scriptResource->GetScript());
    if (!module.IsValid() || !module.IsTable()) {
        Plinth::DebugPrintf("Missing required function Created in script for offer: %i\n", id);
        return;
    }
    if (offers.IsValid())
        offers.SetField(Offers::LuaInteger(id), module);

    if (!module.GetField("Created").IsValid()) {
        Plinth::DebugPrintf("Missing required function Created in script for offer: %i\n", id);
        return;
    }
    if (!module.GetField("Removed").IsValid()) {
        Plinth::DebugPrintf("Missing required function Removed in script for offer: %i\n", id);
        return;
    }
    m_ActiveOffers[id] = Offers::ActiveOffer{offer, module, module.GetField("Tick")};

    nlohmann::json creation = offer.data;
    const auto names = offer.data.is_object() ? offer.data.find("playerData") : offer.data.end();
    if (offer.data.is_object() && names != offer.data.end() && names->is_array() && m_MetaData.is_object()) {
        for (const nlohmann::json& name : *names) {
            if (!name.is_string())
                continue;
            const auto value = m_MetaData.find(name.get_ref<const std::string&>());
            if (value != m_MetaData.end())
                creation[name.get_ref<const std::string&>()] = *value;
        }
    }
    const Orvane::LuaObject created = m_ActiveOffers[id].module.GetField("Created");
    if (created.IsValid())
        created.Call(Offers::ToLuaData(creation, offer), this);
    RaiseOfferEvent("OFFER_PROCESSED", id);
}

void OfferManager::ProcessAllOffers()
{
    const ServerManager::OfferMap* offers = ServerOffers();
    if (!offers)
        return;
    const ServerManager::OfferMap copy = *offers;
    for (const auto& entry : copy)
        ProcessOffer(entry.first);
}

void OfferManager::RemoveOffer(int32_t id)
{
    const auto found = m_ActiveOffers.find(id);
    if (found == m_ActiveOffers.end())
        return;
    const Offers::ActiveOffer active = found->second;
    const Orvane::LuaObject cleanup = active.module.GetField("Cleanup");
    if (cleanup.IsValid()) {
        CallWithoutArguments(cleanup);
        if (GameContext* context = GameContext::GetInstance(); context && context->GetUIManager())
            context->GetUIManager()->Update(-1.0f);
    }
    CallWithoutArguments(active.module.GetField("Removed"));
    const Orvane::LuaObject offers = Orvane::LuaState::GetCurrent()
                                         ? Orvane::LuaState::GetCurrentGlobal(kOffersTable)
                                         : Orvane::LuaObject();
    if (offers.IsValid() && offers.IsTable())
        offers.SetField(Offers::LuaInteger(id), Orvane::LuaObject());
    const std::string unit = "unit_" + std::to_string(id);
    if (GameContext* context = GameContext::GetInstance(); context && context->GetUIManager()) {
        if (context->GetUIManager()->FindUnit(unit.c_str()))
            context->GetUIManager()->DestroyUnit(unit.c_str());
    }
    if (KettleCore::Utilities::ResourceManager* layouts =
            KettleCore::Utilities::ResourceManager::GetInstance()) {
        for (const std::string& list : Offers::GetOfferDlcResourceLists(active.offer.dlc))
            layouts->ReleaseLayouts(list.c_str());
    }
    if (Orvane::CResourceManager* resources = EngineResources()) {
        Orvane::CResourceBase* script = resources->GetResource(active.offer.script.c_str());
        if (script && script->IsLoaded()) {
            resources->ReleaseResource(script, true, false);
            if (script->GetRequestCount() < 1)
                script->Unload();
        }
    }
    RaiseOfferEvent("OFFER_REMOVED", id);
    m_ActiveOffers.erase(id);
}

void OfferManager::OnScriptEnvironmentCreated(int32_t)
{
    ResetForNewEnvironment();
}

void OfferManager::OnScriptEnvironmentResumed(int32_t)
{
    ResetForNewEnvironment();
}

void OfferManager::ResetForNewEnvironment()
{
    m_ActiveOffers.clear();
    m_SessionStarted = false;
    EnsureOffersTable();
}

void OfferManager::RaiseOfferEvent(const char* name, int32_t id) const
{
    EventHelper::SendEvent(name, "ID", id);
}

const Offers::ActiveOffer* OfferManager::FindActive(int32_t id) const
{
    const auto found = m_ActiveOffers.find(id);
    return found != m_ActiveOffers.end() ? &found->second : nullptr;
}

bool OfferManager::HasOffer(int32_t id) const
{
    return FindActive(id) != nullptr;
}

Offers::OfferData OfferManager::GetOfferData(int32_t id) const
{
    if (const Offers::ActiveOffer* active = FindActive(id))
        return active->offer;
    if (const Offers::OfferData* server = FindServerOffer(id))
        return *server;
    return Offers::OfferData();
}

std::map<int32_t, Offers::OfferData> OfferManager::GetOffers() const
{
    std::map<int32_t, Offers::OfferData> offers;
    for (const auto& [id, active] : m_ActiveOffers)
        offers.emplace(id, active.offer);
    return offers;
}

const char* OfferManager::GetStringProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    const nlohmann::json* value = active ? WalkPath(active->offer.data, key, path) : nullptr;
    return value && value->is_string() ? value->get_ref<const std::string&>().c_str() : nullptr;
}

nlohmann::json OfferManager::GetJsonProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    const nlohmann::json* value = active ? WalkPath(active->offer.data, key, path) : nullptr;
    return value ? *value : nlohmann::json();
}

int32_t OfferManager::GetIntProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    return IntOrMissing(active ? FindByPointer(active->offer.data, key, path) : nullptr);
}

bool OfferManager::GetBoolProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    const nlohmann::json* value = active ? FindByPointer(active->offer.data, key, path) : nullptr;
    return value && value->is_boolean() && value->get<bool>();
}

std::string OfferManager::GetServerOfferStringProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::OfferData* server = FindServerOffer(id);
    const nlohmann::json* value = server ? WalkPath(server->data, key, path) : nullptr;
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool OfferManager::GetServerOfferBoolProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::OfferData* server = FindServerOffer(id);
    const nlohmann::json* value = server ? FindByPointer(server->data, key, path) : nullptr;
    return value && value->is_boolean() && value->get<bool>();
}

nlohmann::json OfferManager::GetServerOfferObjectProperty(int32_t id, const char* key, const char* path) const
{
    const Offers::OfferData* server = FindServerOffer(id);
    const nlohmann::json* value = server ? FindByPointer(server->data, key, path) : nullptr;
    return value && (value->is_object() || value->is_array()) ? *value : nlohmann::json();
}

void OfferManager::GetOfferIdsWithProperty(const char* key, const char* value,
                                           std::vector<int32_t>& ids) const
{
    if (!key || !value)
        return;
    for (const auto& [id, active] : m_ActiveOffers) {
        const nlohmann::json& data = active.offer.data;
        if (!data.is_object())
            continue;
        const auto found = data.find(key);
        if (found != data.end() && found->is_string() && found->get_ref<const std::string&>() == value)
            ids.push_back(id);
    }
}

bool OfferManager::CanDeleteOffer(int32_t id) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    return !active || active->offer.deletable;
}

void OfferManager::DisableOfferDeletion(int32_t id)
{
    const auto found = m_ActiveOffers.find(id);
    if (found != m_ActiveOffers.end())
        found->second.offer.deletable = false;
}

bool OfferManager::ShouldShowOfferPopup(int32_t id) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    if (!active)
        return false;
    const uint64_t now = ServerSeconds();
    int32_t lastCheck = 0;
    GameData* data = GameData::GetInstance();
    if (data && !data->GetCounter(kLastOfferCheckCounter, lastCheck)) {
        lastCheck = 0;
        data->SetCounterAndReport(kLastOfferCheckCounter, 0);
    }
    const uint64_t start = static_cast<uint64_t>(active->offer.startTime);
    return start != 0 && start <= now && start >= static_cast<uint64_t>(static_cast<int64_t>(lastCheck)) &&
           active->offer.popup;
}

bool OfferManager::HasNewPopupOffers() const
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    const auto* shop = dialogs ? dynamic_cast<const ShopMenu*>(dialogs->FindUnit("Shop")) : nullptr;
    const ServerManager::OfferMap* offers = ServerOffers();
    if (!shop || !offers)
        return false;
    for (const auto& entry : *offers) {
        if (shop->IsOfferSliderAdded(entry.first) && ShouldShowOfferPopup(entry.first))
            return true;
    }
    return false;
}

void OfferManager::MarkOffersChecked()
{
    if (GameData* data = GameData::GetInstance())
        data->SetCounterAndReport(kLastOfferCheckCounter, static_cast<int32_t>(ServerSeconds()));
}

bool OfferManager::HasPendingOffers() const
{
    const ServerManager* server = ServerManager::GetInstance();
    return !m_PendingIds.empty() && server && server->HasOffers();
}
}
