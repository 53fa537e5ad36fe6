// The grants of the service's complex events: the player data's resources with a source name by event
// code, the income's reports, and the completion.
#include "Src/Quests/sh_NimbrelEventManager.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Plinth/Log.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_NimbrelEventValues.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Nimbrel::Context::ComplexEvent;

// Grants one held complex event and settles it with the service. ApplyEventReward looks the event
// up, reads its amount, lets the event's code choose the analytics report and the source name,
// then lets the event's flag choose which resource of the player data grows. Code and flag are
// read independently, so a new code needs a row in the report step and a new resource needs a
// branch in the grant step. One souvenir key reader is shared by both steps, and completion
// follows the grant except for one code that is completed first.
constexpr const char* kRewardServerSource = "sent_from_server";
constexpr const char* kRewardVideoAdSource = "video_ad_reward";
constexpr const char* kRewardAccountSource = "harbrook_id_connect_reward";
constexpr const char* kRewardAccountShopSource = "harbrook_shop_reward";
constexpr const char* kRewardVideoAdTypeName = "VIDEOADREWARD";

// Serves both as a source name and as an error title: flag "coins" with code 170 gives
// "flag_coins_code_170".
std::string RewardFlagCode(const ComplexEvent& event)
{
    return TextHelper::FormatString("flag_%s_code_%d", event.GetFlag().c_str(), event.GetCode());
}

std::string RewardWithoutUnderscores(const char* text)
{
    return TextHelper::RemoveAllCopy(text, "_", 1);
}

// The type name without "_", in upper case.
std::string RewardShopCategory(const std::string& typeName)
{
    return TextHelper::ToUpper(RewardWithoutUnderscores(typeName.c_str()).c_str());
}

bool RewardCodeIn(int32_t code, const std::vector<int32_t>& codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Codes that report one resource the same way.
struct RewardCodeRow
{
    std::vector<int32_t> codes;
    const char* resource;
};

// An amount below 1 sends no report; the check covers the report alone, and the grant that follows
// does not depend on it.
void RewardReportGift(const char* resource, int32_t amount)
{
    if (amount >= 1)
        EventHelper::SendExternalEvent("PLAYER", "SPECIAL", "", resource, "REWARD", amount);
}

struct RewardSouvenir
{
    int32_t location = 0;
    int32_t id = 0;
    // Location and id padded to two digits each: key "3.7" gives "03S07".
    std::string name;
};

// The key read once per grant: a malformed one is reported once.
class RewardSouvenirKey
{
public:
    // Keeps a reference, so the event must outlive this reader.
    explicit RewardSouvenirKey(const ComplexEvent& event) : m_Event(event) {}
    // Null when the key cannot be used. The pointer leads into this object and is good as long as
    // the reader lives.
    const RewardSouvenir* Get()
    {
        if (!m_Read) {
            // Set before parsing, so a failed key is remembered as read and the grant step does
            // not parse and report it a second time.
            m_Read = true;
            RewardSouvenir souvenir;
            if (NimbrelEventManager::ParseSouvenirKey(m_Event, souvenir.location, souvenir.id)) {
                souvenir.name = TextHelper::FormatString("%02dS%02d", souvenir.location, souvenir.id);
                m_Souvenir = souvenir;
            }
        }
        return m_Souvenir ? &*m_Souvenir : nullptr;
    }

private:
    const ComplexEvent& m_Event;
    bool m_Read = false;
    std::optional<RewardSouvenir> m_Souvenir;
};

void RewardReportSouvenir(const ComplexEvent& event, RewardSouvenirKey& key, int32_t amount)
{
    const RewardSouvenir* souvenir = key.Get();
    if (!souvenir)
        return;
    const std::string typeName = NimbrelEventManager::GetEventTypeName(event);
    if (typeName != kRewardVideoAdTypeName) {
        EventHelper::SendExternalEvent("SHOP", RewardShopCategory(typeName).c_str(), "",
                                       souvenir->name.c_str(), "BUY", amount);
        NimbrelEventManager::ReportConsumablePurchase(typeName, souvenir->location, souvenir->name, amount);
        return;
    }
    const DialogManager* dialogs = DialogManager::GetInstance();
    // Either manager may be absent and either text null; the report is still sent, with
    // "undefined" for the screen and an empty text for the placement.
    const char* top = dialogs ? dialogs->GetTopUnitId() : nullptr;
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    const char* placement = ads ? ads->GetCurrentPlacement() : nullptr;
    EventHelper::SendExternalEvent("ADS", RewardWithoutUnderscores(top ? top : "undefined").c_str(),
                                   RewardWithoutUnderscores(placement ? placement : "").c_str(),
                                   souvenir->name.c_str(), "REWARD", amount);
}

// The code's row: the source name, and its report before the grant.
std::string RewardReportIncome(const ComplexEvent& event, RewardSouvenirKey& souvenir, int32_t amount)
{
    const int32_t code = event.GetCode();
    // No code stands in two groups, so the order of the checks below does not change the result.
    // This group sends no report and names its source after flag and code.
    if (RewardCodeIn(code, {0, 170, 171, 172}))
        return RewardFlagCode(event);
    // Code 104, for example, reports a "GEMS" gift and returns "sent_from_server" as the source.
    static const RewardCodeRow gifts[] = {
        {{5, 104, 105}, "GEMS"}, {{8, 108, 109}, "COINS"},  {{115, 116}, "SMILES"},
        {{151, 152}, "STARS"},   {{162, 163, 165}, "FUEL"},
    };
    for (const auto& [codes, resource] : gifts)
        if (RewardCodeIn(code, codes)) {
            RewardReportGift(resource, amount);
            return kRewardServerSource;
        }
    static const RewardCodeRow purchases[] = {
        {{6, 16, 176}, "GEMS"},
        {{9, 15, 177}, "COINS"},
        {{18, 19, 178}, "FUEL"},
    };
    for (const auto& [codes, resource] : purchases)
        if (RewardCodeIn(code, codes)) {
            // The source keeps the type name as it came, while the report's category drops
            // underscores and goes to upper case: "spring_pack" is the source, "SPRINGPACK" the
            // category.
            const std::string typeName = NimbrelEventManager::GetEventTypeName(event);
            NimbrelEventManager::ReportShopPurchase(typeName, resource, amount);
            return typeName;
        }
    // The souvenir branch of the grant sets a count and takes no source name, so none is made up
    // here.
    if (RewardCodeIn(code, {50, 179})) {
        RewardReportSouvenir(event, souvenir, amount);
        return "";
    }
    // No report from here for these codes, just the source name under which the grant is booked.
    if (RewardCodeIn(code, {173, 174, 175}))
        return kRewardVideoAdSource;
    const std::pair<int32_t, const char*> accountRewards[] = {{180, "COINS"}, {181, "GEMS"}, {182, "FUEL"}};
    for (const auto& [accountCode, resource] : accountRewards)
        if (code == accountCode) {
            NimbrelEventManager::ReportAccountReward(resource, amount);
            return kRewardAccountSource;
        }
    if (RewardCodeIn(code, {186, 187, 188}))
        return kRewardAccountShopSource;
    if (code >= 191 && code <= 195)
        return "";
    // An unknown code is recorded as an error but not refused: the grant still runs, with the flag
    // and code as its source.
    const std::string source = RewardFlagCode(event);
    CrashReport::RecordError(source.c_str(), "event not handled in sh_PopupResourcesAdded");
    return source;
}

void RewardGrant(const ComplexEvent& event, RewardSouvenirKey& souvenir, int32_t amount,
                 const std::string& source)
{
    GameData* data = GameData::GetInstance();
    if (!data)
        return;
    // The flag alone decides what is added; the code has no say here. A flag outside this list
    // adds nothing.
    const std::string& flag = event.GetFlag();
    if (flag == "coins")
        data->AddCoins(amount, source.c_str());
    else if (flag == "gems")
        data->AddGems(amount, source.c_str());
    else if (flag == "fuel")
        data->AddFuel(amount, source.c_str());
    else if (flag == "stars")
        data->AddStars(amount, source.c_str());
    else if (flag == "smiles")
        data->AddSmiles(amount, source.c_str());
    else if (flag == "souvenir")
        if (const RewardSouvenir* key = souvenir.Get())
            data->SetSouvenirCount(key->location, key->id,
                                   data->GetSouvenirCount(key->location, key->id) + amount);
}
}

std::string NimbrelEventManager::GetEventTypeName(const ComplexEvent& event)
{
    if (!EventValues::HasTypeName(event))
        return "REGULAR";
    const std::string typeName = EventValues::TypeName(event);
    if (!typeName.empty())
        return typeName;
    // Recorded under flag and code, since the event has no name to be found by.
    CrashReport::RecordError(RewardFlagCode(event).c_str(), "Non-Fatal: TypeName of InApp reward is missing");
    return "TYPE_UNDEFINED";
}

bool NimbrelEventManager::ParseSouvenirKey(const ComplexEvent& event, int32_t& location, int32_t& souvenir)
{
    const nlohmann::json& entry = event.GetJson();
    const auto key = entry.is_object() ? entry.find("key") : entry.end();
    if (!entry.is_object() || key == entry.end() || !key->is_string())
        return false;
    const std::string text = key->get<std::string>();
    std::vector<std::string> fields;
    // "12.5" splits into location 12 and souvenir 5. "3" and "1.2.3" fail on the field count,
    // "0.5" because locations start at 1; souvenir 0 is accepted.
    TextHelper::SplitString(text, '.', fields, false);
    int32_t first = 0;
    int32_t second = 0;
    if (fields.size() == 2 && EventValues::ParseDecimal(fields[0], first) &&
        EventValues::ParseDecimal(fields[1], second) && first >= 1 && first <= kMaxSouvenirKeyPart &&
        second >= 0 && second <= kMaxSouvenirKeyPart) {
        // The outputs are written after all checks have passed, so a refused key leaves the
        // caller's values untouched.
        location = first;
        souvenir = second;
        return true;
    }
    CrashReport::RecordError(TextHelper::FormatString("flag_%s_code_%d_key_%s", event.GetFlag().c_str(),
                                                      event.GetCode(), text.c_str())
                                 .c_str(),
                             "Souvenir Bought key is not formatted correctly");
    return false;
}

void NimbrelEventManager::ReportShopPurchase(const std::string& typeName, const char* resource,
                                             int32_t amount)
{
    EventHelper::SendExternalEvent("SHOP", RewardShopCategory(typeName).c_str(), "", resource, "BUY", amount);
}

void NimbrelEventManager::ReportConsumablePurchase(const std::string& typeName, int32_t location,
                                                   const std::string& item, int32_t amount)
{
    // Both legs: the ad system's providers and the analytics service.
    Analytics::LogEventStringIntStringInt("consumables_buy", "item_name", item.c_str(), "location", location,
                                          "offer", typeName.c_str(), "value", amount);
}

void NimbrelEventManager::ReportAccountReward(const char* resource, int32_t amount)
{
    // Goes out in the keyed event format, with a fixed "WEBSHOP" source that is separate from the
    // source name the grant receives.
    EventHelper::SendExternalEventV2({{"event_type", "resource"},
                                      {"event_name", "resource_reward"},
                                      {"resource_id", resource},
                                      {"amount", amount},
                                      {"source_1", "WEBSHOP"}});
}

void NimbrelEventManager::ApplyEventReward(const std::string& id, bool now)
{
    const ComplexEvent* event = FindEvent(id);
    if (!event) {
        CompleteEvent(id, now);
        return;
    }
    // Read once, before any completion, and tested on both sides of the grant, so exactly one of
    // the two CompleteEvent calls below runs.
    const bool completedFirst = event->GetCode() == kCompletedFirstCode;
    // The module keeps the context: it stays readable after the completion.
    if (completedFirst)
        CompleteEvent(id, now);
    int32_t amount = 0;
    // A value such as 2.5 or one beyond int range is refused as a whole, not rounded. The event is
    // completed all the same.
    if (EventValues::Amount(*event, amount)) {
        RewardSouvenirKey souvenir(*event);
        // The report comes first because it also yields the source name that the grant needs.
        const std::string source = RewardReportIncome(*event, souvenir, amount);
        RewardGrant(*event, souvenir, amount, source);
    } else {
        Plinth::Log("NimbrelEventManager: event %s has no whole-number value of int range, nothing granted\n",
                    id.c_str());
    }
    if (!completedFirst)
        CompleteEvent(id, now);
}
}
