// The offer manager's stand-in.
#include "Src/Offers/sh_OfferManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_ServerManager.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace Skyhaul
{
namespace
{
OfferManager* g_OfferManagerInstance = nullptr;

struct OfferAnswers
{
    std::map<std::pair<int32_t, std::string>, nlohmann::json> properties;
    std::set<std::string> presentPackages;
    bool shopOffer = false;
    bool purchasePending = false;
};

OfferAnswers& CurrentOfferAnswers()
{
    static OfferAnswers answers;
    return answers;
}

const nlohmann::json* FindOfferProperty(int32_t id, const char* key)
{
    const auto& properties = CurrentOfferAnswers().properties;
    const auto found = properties.find({id, key ? key : ""});
    return found != properties.end() ? &found->second : nullptr;
}
}

OfferManager::OfferManager() : EventHandler("OfferManager")
{
    StandInLog::Record("OfferManager::OfferManager()");
}

OfferManager::~OfferManager()
{
    StandInLog::Record("OfferManager::~OfferManager()");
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

void OfferManager::SetMetaData(const nlohmann::json& playerData)
{
    const auto member = [&playerData](const char* key) {
        const auto found = playerData.is_object() ? playerData.find(key) : playerData.end();
        return playerData.is_object() && found != playerData.end() ? found->dump() : std::string("null");
    };
    StandInLog::Record(
        StandInCall("OfferManager::SetMetaData", member("OffersMetaData"), member("offersLimit")));
}

void OfferManager::Init()
{
    StandInLog::Record("OfferManager::Init()");
}

void OfferManager::Update(float dt)
{
    StandInLog::Record(StandInCall("OfferManager::Update", dt));
}

void OfferManager::Detach()
{
    StandInLog::Record("OfferManager::Detach()");
}

std::string OfferManager::GetServerOfferStringProperty(int32_t id, const char* key, const char* path) const
{
    StandInLog::Record(StandInCall("OfferManager::GetServerOfferStringProperty", id, key, path));
    const nlohmann::json* value = FindOfferProperty(id, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool OfferManager::GetServerOfferBoolProperty(int32_t id, const char* key, const char* path) const
{
    StandInLog::Record(StandInCall("OfferManager::GetServerOfferBoolProperty", id, key, path));
    const nlohmann::json* value = FindOfferProperty(id, key);
    return value && value->is_boolean() && value->get<bool>();
}

nlohmann::json OfferManager::GetServerOfferObjectProperty(int32_t id, const char* key, const char* path) const
{
    StandInLog::Record(StandInCall("OfferManager::GetServerOfferObjectProperty", id, key, path));
    const nlohmann::json* value = FindOfferProperty(id, key);
    return value && (value->is_object() || value->is_array()) ? *value : nlohmann::json();
}

void OfferManager::SetServerOfferProperty(int32_t id, const std::string& key, nlohmann::json value)
{
    CurrentOfferAnswers().properties[{id, key}] = std::move(value);
}

Offers::OfferData OfferManager::GetOfferData(int32_t id) const
{
    StandInLog::Record(StandInCall("OfferManager::GetOfferData", id));
    if (const ServerManager* server = ServerManager::GetInstance()) {
        const auto found = server->GetOffers().find(id);
        if (found != server->GetOffers().end())
            return found->second;
    }
    return Offers::OfferData();
}

int32_t OfferManager::HandleEvent(const Orvane::CEvent&)
{
    return 3;
}

std::map<int32_t, Offers::OfferData> OfferManager::GetOffers() const
{
    StandInLog::Record("OfferManager::GetOffers()");
    static const std::map<int32_t, Offers::OfferData> none;
    const ServerManager* server = ServerManager::GetInstance();
    return server ? server->GetOffers() : none;
}

namespace
{
// Null when the offer is not active or the pointer is invalid or names nothing; never throws, since the
// offers' data comes from the game services.
const nlohmann::json* FindActiveOfferValue(int32_t id, const char* key, const char* path)
{
    const ServerManager* server = ServerManager::GetInstance();
    if (!server || !key)
        return nullptr;
    const auto offer = server->GetOffers().find(id);
    if (offer == server->GetOffers().end())
        return nullptr;
    const std::string text = path && *path ? "/" + std::string(path) + "/" + key : "/" + std::string(key);
    try {
        const nlohmann::json::json_pointer pointer(text);
        const nlohmann::json& data = offer->second.data;
        return data.contains(pointer) ? &data.at(pointer) : nullptr;
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}
}

int32_t OfferManager::GetIntProperty(int32_t id, const char* key, const char* path) const
{
    const nlohmann::json* value = FindActiveOfferValue(id, key, path);
    if (!value || !value->is_number_integer())
        return -1;
    if (value->is_number_unsigned())
        return value->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX) ? value->get<int32_t>() : -1;
    const int64_t number = value->get<int64_t>();
    return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
}

const char* OfferManager::GetStringProperty(int32_t id, const char* key, const char* path) const
{
    const nlohmann::json* value = FindActiveOfferValue(id, key, path);
    return value && value->is_string() ? value->get_ref<const std::string&>().c_str() : nullptr;
}

bool OfferManager::GetBoolProperty(int32_t id, const char* key, const char* path) const
{
    const nlohmann::json* value = FindActiveOfferValue(id, key, path);
    return value && value->is_boolean() && value->get<bool>();
}

bool OfferManager::HasOffer(int32_t id) const
{
    const ServerManager* server = ServerManager::GetInstance();
    return server && server->GetOffers().count(id) != 0;
}

bool OfferManager::CanDeleteOffer(int32_t id) const
{
    StandInLog::Record(StandInCall("OfferManager::CanDeleteOffer", id));
    const ServerManager* server = ServerManager::GetInstance();
    if (!server)
        return true;
    const auto active = server->GetOffers().find(id);
    return active == server->GetOffers().end() || active->second.deletable;
}

void OfferManager::GetOfferIdsWithProperty(const char* key, const char* value,
                                           std::vector<int32_t>& ids) const
{
    const ServerManager* server = ServerManager::GetInstance();
    if (!server || !key || !value)
        return;
    for (const auto& [id, offer] : server->GetOffers()) {
        const nlohmann::json& data = offer.data;
        const auto found = data.is_object() ? data.find(key) : data.end();
        if (data.is_object() && found != data.end() && found->is_string() &&
            found->get_ref<const std::string&>() == value)
            ids.push_back(id);
    }
}

bool OfferManager::IsOfferContentPresent(const std::string& packageName) const
{
    StandInLog::Record(StandInCall("OfferManager::IsOfferContentPresent", packageName));
    return CurrentOfferAnswers().presentPackages.count(packageName) != 0;
}

void OfferManager::SetOfferContentPresent(const std::string& packageName, bool present)
{
    if (present)
        CurrentOfferAnswers().presentPackages.insert(packageName);
    else
        CurrentOfferAnswers().presentPackages.erase(packageName);
}

void OfferManager::ReloadOffer(int32_t id, const std::string& packageOrFile, bool wasActive)
{
    StandInLog::Record(StandInCall("OfferManager::ReloadOffer", id, packageOrFile, wasActive));
}

void OfferManager::UnloadOffer(int32_t id, const std::string& packageName, const std::string& resourceName)
{
    StandInLog::Record(StandInCall("OfferManager::UnloadOffer", id, packageName, resourceName));
}

void OfferManager::RemoveAllPending()
{
    StandInLog::Record("OfferManager::RemoveAllPending()");
}

void OfferManager::UnloadOfferUnits()
{
    StandInLog::Record("OfferManager::UnloadOfferUnits()");
}

bool OfferManager::HasShopOffer() const
{
    StandInLog::Record("OfferManager::HasShopOffer()");
    return CurrentOfferAnswers().shopOffer;
}

bool OfferManager::IsPurchasePending() const
{
    StandInLog::Record("OfferManager::IsPurchasePending()");
    return CurrentOfferAnswers().purchasePending;
}

void OfferManager::SetShopOffer(bool present)
{
    CurrentOfferAnswers().shopOffer = present;
}

void OfferManager::SetPurchasePending(bool pending)
{
    CurrentOfferAnswers().purchasePending = pending;
}

void OfferManager::ResetAnswers()
{
    CurrentOfferAnswers() = OfferAnswers();
}
}
