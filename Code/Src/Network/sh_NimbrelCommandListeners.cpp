// The listeners of the replies to the bridge's own commands.
#include "Src/Network/sh_NimbrelCommandListeners.h"

#include "Nimbrel/Context/Error.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <utility>

namespace Skyhaul
{
namespace
{
constexpr const char* kCommandReplyNone = "None";

// For the log: a text that is not UTF-8 must not make the dump throw.
std::string CommandReplyDump(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A null error gives an empty text, so the "%s" in the OnFail logs always has a string to print.
const char* CommandReplyErrorMessage(const Nimbrel::Context::Error* error)
{
    return error ? error->GetMessage().c_str() : "";
}

// Null when either the game context or its profile manager does not exist; the callers then change
// nothing.
ProfileManager* CommandReplyProfile()
{
    const GameContext* game = GameContext::GetInstance();
    return game ? game->GetProfileManager() : nullptr;
}

void CommandReplyApplyName(ProfileManager& profile, const std::string& name)
{
    // Invalid sequences decode as U+FFFD.
    const std::u32string codePoints = Plinth::Unicode::Utf8ToUtf32(name.c_str());
    // The name is set before the notice goes out, so a listener that reads the profile finds the
    // new one.
    profile.SetName(ProfileManager::CodePoints(codePoints.begin(), codePoints.end()));
    profile.NotifyListeners();
}

}

void GetExperimentDataListener::OnSuccess(const nlohmann::json& result) const
{
    std::string name = kCommandReplyNone;
    std::string variant = kCommandReplyNone;
    // Here end() stands both for a result that is no object and for a missing "included", so one
    // comparison below covers the two.
    const auto included = result.is_object() ? result.find("included") : result.end();
    // The type is tested before get<bool>, which throws on another type. A text "true" therefore
    // counts as not included.
    if (included != result.end() && included->is_boolean() && included->get<bool>()) {
        if (const std::string* text = Json::FindString(result, "name"))
            name = *text;
        // Filled apart from the experiment's name: {"included": true, "name": "A"} without a
        // variant sends "A" and "None".
        if (const nlohmann::json* variantObject = Json::FindObject(result, "variant"))
            if (const std::string* text = Json::FindString(*variantObject, "name"))
                variant = *text;
    }
    // Both properties are sent on every success, so values from an earlier experiment are
    // overwritten with "None" when the player is in none.
    Firebase::SetUserProperty("experiment_name", name.c_str());
    Firebase::SetUserProperty("experiment_variant", variant.c_str());
}

void GetExperimentDataListener::OnFail(const nlohmann::json&, Nimbrel::Context::Error* error) const
{
    Plinth::DebugPrintf("GetExperimentDataListener:OnFail error: %s\n", CommandReplyErrorMessage(error));
}

void UpdatePlayerProfileListener::OnSuccess(const nlohmann::json& result) const
{
    ProfileManager* profile = CommandReplyProfile();
    if (!profile || !result.is_object())
        return;
    // A missing or non-numeric "avatarId" is passed over silently; the log line below is for
    // numbers that ReadInt32 refuses.
    if (const auto avatar = result.find("avatarId"); avatar != result.end() && avatar->is_number()) {
        int32_t id = 0;
        if (Json::ReadInt32(*avatar, id)) {
            profile->SetAvatar(id);
            profile->NotifyListeners();
        } else {
            Plinth::Log("UpdatePlayerProfileListener: \"avatarId\" is beyond 32 bits: %s\n",
                        CommandReplyDump(*avatar).c_str());
        }
    }
    // Independent of the avatar: an id that was refused above does not hold back the name.
    if (const std::string* name = Json::FindString(result, "name"))
        CommandReplyApplyName(*profile, *name);
}

void UpdatePlayerProfileListener::OnFail(const nlohmann::json& result, Nimbrel::Context::Error*) const
{
    const nlohmann::json* error = Json::FindObject(result, "error");
    const std::string* name = error ? Json::FindString(*error, "name") : nullptr;
    ProfileManager* profile = CommandReplyProfile();
    // For example {"error": {"name": "Ann"}} sets the profile's name back to "Ann" through the
    // same path as a success.
    if (name && profile)
        CommandReplyApplyName(*profile, *name);
}

void GetEndedOffersListener::OnSuccess(const nlohmann::json& result) const
{
    ServerManager* server = ServerManager::GetInstance();
    if (!server || !result.is_object())
        return;
    for (auto entry = result.begin(); entry != result.end(); ++entry) {
        // The keys are texts, so a key "417" is looked up among the current offers as 417. An
        // entry that is refused is skipped and the loop goes on with the next.
        const int32_t id = ReadLeadingInt32(entry.key());
        // What the player has now wins, whatever the server says the offer was.
        if (server->GetOffers().count(id) != 0 || !Nimbrel_Helper::IsOfferDataAcceptable(entry.value()))
            continue;
        server->AddPendingOffer(id, Nimbrel_Helper::MakeOfferRecord(id, entry.value(), true));
    }
}

void GetDailyQuestData::OnSuccess(const nlohmann::json& result) const
{
    const GameContext* game = GameContext::GetInstance();
    if (DailyQuestManager* quests = game ? game->GetDailyQuestManager() : nullptr)
        quests->ApplyQuestData(result);
}

void UpdatePlayerTagsListener::OnSuccess(const nlohmann::json& result) const
{
    GameData* data = GameData::GetInstance();
    const auto tags = result.is_object() ? result.find("PlayerTags") : result.end();
    // The old tags are cleared only once an array is known to be there. An empty array thus
    // removes every tag, while a missing or wrongly typed "PlayerTags" leaves them alone.
    if (data && tags != result.end() && tags->is_array()) {
        data->ClearPlayerTags();
        for (const nlohmann::json& tag : *tags) {
            if (!tag.is_string()) {
                Plinth::Log("UpdatePlayerTagsListener: a player tag is no text: %s\n",
                            CommandReplyDump(tag).c_str());
                continue;
            }
            // get_ref copies nothing, so the pointer reaches into the result and must not be used
            // after this call.
            const char* text = tag.get_ref<const std::string&>().c_str();
            // Checked against what was added so far: ["a", "b", "a"] adds "a" and "b" and skips
            // the last.
            if (!data->FindPlayerTag(text))
                data->AddPlayerTag(text);
        }
    }
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->Refresh();
}

void SendTournamentLevelEndListener::OnSuccess(const nlohmann::json& result) const
{
    const std::string* lid = Json::FindString(result, "lid");
    const std::string* group = Json::FindString(result, "group");
    TournamentManager* tournaments = TournamentManager::GetInstance();
    // A missing text or manager leaves the group as it was; partial data is not applied.
    if (lid && group && tournaments)
        tournaments->SetGroup(*lid, ReadLeadingInt32(*group));
}

void SendTournamentLevelEndListener::OnFail(const nlohmann::json&, Nimbrel::Context::Error* error) const
{
    Plinth::DebugPrintf("SendTournamentLevelEndListener:OnFail error: %s\n", CommandReplyErrorMessage(error));
}

GetUnlimitedFuelActivateListener::GetUnlimitedFuelActivateListener(Nimbrel_Helper& bridge) : m_Bridge(bridge)
{}

std::shared_ptr<void> GetUnlimitedFuelActivateListener::Add(Callback onSuccess, Callback onFailure)
{
    // The char is never read. The shared pointer serves only as a sign of life, which the request
    // watches through its weak owner.
    std::shared_ptr<void> token = std::make_shared<char>(0);
    // New requests go to the back, which keeps the front the oldest; TakeOldest depends on that
    // order. The queue holds the token weakly, so the caller's copy alone keeps the callbacks
    // callable.
    m_Requests.push_back({token, std::move(onSuccess), std::move(onFailure)});
    return token;
}

bool GetUnlimitedFuelActivateListener::HasCallbacks() const
{
    // A request whose token was dropped stays queued until its answer comes, so an unemptied queue
    // alone does not mean that somebody waits.
    return std::any_of(m_Requests.begin(), m_Requests.end(),
                       [](const Request& request) { return !request.owner.expired(); });
}

GetUnlimitedFuelActivateListener::Callback GetUnlimitedFuelActivateListener::TakeOldest(bool success)
{
    if (m_Requests.empty())
        return Callback();
    Request oldest = std::move(m_Requests.front());
    // Removed before the owner is checked, because a dropped request still has an answer coming.
    // With A dropped and B held, the first answer uses up A without a call and the second reaches
    // B; keeping A queued or purging it early would shift the answers.
    m_Requests.pop_front();
    if (oldest.owner.expired())
        return Callback();
    return std::move(success ? oldest.onSuccess : oldest.onFailure);
}

void GetUnlimitedFuelActivateListener::OnSuccess(const nlohmann::json& result)
{
    // The test matters because calling an empty std::function throws. The callback runs before the
    // player data is applied below, so it still sees the old game data.
    if (const Callback callback = TakeOldest(true))
        callback(result);
    // Done even when the request's token is gone: the server has answered, and its player data
    // counts regardless of who asked.
    if (GameData* data = GameData::GetInstance())
        m_Bridge.ApplyPlayerData(*data, result);
}

void GetUnlimitedFuelActivateListener::OnFail(const nlohmann::json& result, Nimbrel::Context::Error*)
{
    // A failure uses up its request just as a success does, but applies no player data.
    if (const Callback callback = TakeOldest(false))
        callback(result);
}
}
