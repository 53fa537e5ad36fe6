#include "Nimbrel/Commands/OpenSession.h"

#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace Commands
{
namespace
{
constexpr const char* kVendorIdKey = "idfv";
constexpr const char* kAdvertisingIdKey = "idfa";

// What the platform reports when ad tracking is not allowed.
bool IsZeroId(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '-'; });
}

void SetIfNotEmpty(nlohmann::json& payload, const char* key, const std::string& value)
{
    if (!value.empty())
        payload[key] = value;
}

std::string ChooseVendorId(Utils::Utils& utils)
{
    std::string id = utils.GetVendorId();
    if (id.empty())
        id = utils.GetStoredString(kVendorIdKey);
    if (!id.empty())
        utils.SetStoredString(kVendorIdKey, id);
    return id;
}

std::string ChooseAdvertisingId(Utils::Utils& utils)
{
    std::string stored = utils.GetStoredString(kAdvertisingIdKey);
    if (!stored.empty() && IsZeroId(stored)) {
        stored.clear();
        utils.RemoveStoredString(kAdvertisingIdKey);
    }
    // A zero identifier is the platform withholding it, as an empty one is: the remembered one stands
    // in for both.
    std::string id = utils.GetAdvertisingId();
    if (IsZeroId(id))
        id = stored;
    if (!id.empty())
        utils.SetStoredString(kAdvertisingIdKey, id);
    return id;
}
}

OpenSession::OpenSession(const Object* owner) : BaseCommand(owner, "open-session", 1, 0) {}

void OpenSession::SetExtraKey(const std::string& key, const std::string& value)
{
    if (value.empty())
        m_ExtraKeys.erase(key);
    else
        m_ExtraKeys[key] = value;
}

nlohmann::json* OpenSession::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    const Context::Settings& settings = *GetSettings();
    Utils::Utils& utils = *GetUtils();

    payload["dplt"] = settings.GetPlatform();
    payload["did"] = settings.GetDeviceId();
    payload["cv"] = Manager::kClientVersion;
    if (settings.GetGameBuild() != 0)
        payload["gbld"] = settings.GetGameBuild();
    SetIfNotEmpty(payload, "dmod", settings.GetDeviceModel());
    SetIfNotEmpty(payload, "dos", settings.GetOsVersion());
    SetIfNotEmpty(payload, "glng", settings.GetGameLanguage());
    SetIfNotEmpty(payload, "dlng", settings.GetDeviceLanguage());
    SetIfNotEmpty(payload, "dreg", settings.GetDeviceRegion());
    SetIfNotEmpty(payload, "hbtk", settings.GetHarbrookIdToken());
    SetIfNotEmpty(payload, "fbid", settings.GetFacebookId());
    SetIfNotEmpty(payload, "aid", settings.GetGameCenterId());
    SetIfNotEmpty(payload, "apid", settings.GetAppleId());
    if (settings.IsAppAttestationEnabled())
        SetIfNotEmpty(payload, "fact", settings.GetAppCheckToken());
    SetIfNotEmpty(payload, kVendorIdKey, ChooseVendorId(utils));
    SetIfNotEmpty(payload, kAdvertisingIdKey, ChooseAdvertisingId(utils));
    SetIfNotEmpty(payload, "bundle_id", utils.GetBundleIdentifier());
    SetIfNotEmpty(payload, "nt", settings.GetNotificationToken());
    if (GetSession() != nullptr && GetSession()->GetSessionConnection() != nullptr)
        SetIfNotEmpty(payload, "opid", GetSession()->GetSessionConnection()->GetOldPlayerId());
    SetIfNotEmpty(payload, "stor", settings.GetStore());
    payload["to"] = utils.GetHelper()->GetTimeZoneOffset();
    payload["dto"] = utils.GetHelper()->GetServerTimeOffset();
    payload["up"] = utils.GetUptime();
    for (const auto& [key, value] : m_ExtraKeys)
        payload[key] = value;
    m_ExtraKeys.clear();
    return &payload;
}
}
}
