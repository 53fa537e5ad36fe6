// Offer content packages: their record, their mounting and their resource lists.
#include "Src/Offers/sh_OfferDlc.h"

#include "AdSystem/Events.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Analytics/sh_AnalyticsParams.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul::Offers
{
namespace
{
constexpr const char* kDlcKeyPrefix = "offerdlc_";
constexpr const char* kGroupPrefix = "Offer_";
constexpr const char* kDataFileSuffix = ".P00";
constexpr const char* kIndexFileSuffix = ".PK2";
constexpr const char* kResourceListSuffix = ".RES";

// The name came from the game services: it must stay a file of the content folder. An offer without a
// package has none.
bool RefusesName(const std::string& dlc, const char* operation)
{
    if (dlc.empty() || IsPlainOfferDlcName(dlc))
        return false;
    Plinth::Log("Offers: %s refuses the package name \"%s\", which is not a plain file name\n", operation,
                dlc.c_str());
    return true;
}
}

const char* GetOfferDlcKeyPrefix()
{
    return kDlcKeyPrefix;
}

std::string GetOfferDlcBaseName(const std::string& dlc)
{
    const size_t dot = dlc.rfind('.');
    return dot == std::string::npos ? dlc : dlc.substr(0, dot);
}

bool IsPlainOfferDlcName(const std::string& dlc)
{
    return !dlc.empty() && dlc.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           dlc.find("..") == std::string::npos;
}

std::vector<std::string> GetOfferDlcResourceLists(const std::string& dlc)
{
    std::vector<std::string> lists;
    DLC_Helper* content = DLC_Helper::GetInstance();
    if (!content || !IsPlainOfferDlcName(dlc))
        return lists;
    CVolumePkf_Ios* volume = content->GetPackageVolume(GetOfferDlcBaseName(dlc));
    if (!volume)
        return lists;
    const size_t suffix = std::strlen(kResourceListSuffix);
    for (const CString& file : volume->ListFiles()) {
        const std::string name = file.CStr();
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kResourceListSuffix) == 0)
            lists.push_back(name);
    }
    return lists;
}

std::string GetOfferResourceGroup(int32_t id)
{
    return kGroupPrefix + std::to_string(id);
}

bool IsOfferDlcInstalled(const std::string& dlc, const std::string& hash)
{
    if (RefusesName(dlc, "IsOfferDlcInstalled"))
        return false;
    const std::string stored = SavesHelper::GetCacheString(kDlcKeyPrefix + dlc);
    if (stored.empty() || stored != hash)
        return false;
    const DLC_Helper* content = DLC_Helper::GetInstance();
    const std::string base = GetOfferDlcBaseName(dlc);
    return content && content->HasLocalFile(base + kDataFileSuffix) &&
           content->HasLocalFile(base + kIndexFileSuffix);
}

void ReloadOfferDlc(int32_t id, const std::string& dlc, bool wasActive)
{
    if (RefusesName(dlc, "ReloadOfferDlc"))
        return;
    SendOfferEvent("offer_reload", "item", id, "name", dlc.c_str());
    const std::string group = GetOfferResourceGroup(id);
    if (wasActive) {
        EventHelper::SendEvent("OFFER_UNLOAD", "ID", id);
        UnloadOfferDlc(id, dlc, group.c_str());
    }
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (resources)
        resources->DeleteGroup(group.c_str());
    DLC_Helper* content = DLC_Helper::GetInstance();
    if (!content)
        return;
    content->MountPackage(GetOfferDlcBaseName(dlc));
    if (!resources)
        return;
    for (const std::string& list : GetOfferDlcResourceLists(dlc))
        resources->LoadDescriptors(list.c_str(), group.c_str());
}

void UnloadOfferDlc(int32_t id, const std::string& dlc, const char* group)
{
    if (RefusesName(dlc, "UnloadOfferDlc"))
        return;
    SendOfferEvent("offer_unload", "item", id, "name", dlc.c_str());
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources)
        return;
    resources->UnloadUnused();
    for (const std::string& list : GetOfferDlcResourceLists(dlc))
        resources->UnloadDescriptorsForGroup(list.c_str(), group);
}

void SendOfferEvent(const char* event, const char* intKey, int32_t id, const char* stringKey,
                    const char* value)
{
    const char* text = value ? value : "";
    std::map<std::string, std::string> params;
    AnalyticsParams::AddInt(params, intKey, id);
    AnalyticsParams::Add(params, stringKey, text);
    if (adsystem::Events* events = EventHelper::GetAdEvents())
        events->SendEvent(adsystem::kProviderAttribution, event, params, {});
    Firebase::Parameter logged[2];
    int count = 0;
    Firebase::AddIntParameter(logged, count, intKey, id);
    Firebase::AddParameter(logged, count, stringKey, text);
    Firebase::LogEvent(event, logged, count);
}
}
