// Paying, rewarding and completing the running offers, and the shop's questions about their rewards.
#include "Src/Offers/sh_OfferManager.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Resources/Script/ovResourceScript.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Plinth.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferNumbers.h"
#include "Src/Offers/sh_OfferScript.h"
#include "Src/Offers/sh_RewardsAndDeductions.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kUnlimitedFuelTypeName = "offer_unlimited_fuel";
constexpr const char* kUnlimitedFuelEndCounter = "UnlimitedFuelEndTime";
// Steps in progress count up from 0, so this one negative value marks a finished offer. It is
// stored in the game data, and GetProgress also returns it for an offer that is not active.
constexpr int32_t kFinishedStep = -1;

// Null, {} and [] mean there is nothing to pay or to give. A plain value such as 0 or "" is not
// empty and goes on to the paying or rewarding code.
bool IsEmptyPart(const nlohmann::json& part)
{
    return part.is_null() || ((part.is_object() || part.is_array()) && part.empty());
}

// The integer "limit"; a fraction or any other kind counts as once.
int64_t CompletionLimit(const nlohmann::json& data)
{
    const nlohmann::json& limit = Json::GetOrNull(data, "limit");
    // The unsigned test comes first because is_number_integer() is also true for unsigned numbers.
    // A limit of 2^63 read as int64_t would turn negative and end the offer at its first
    // completion; here it becomes INT64_MAX.
    if (limit.is_number_unsigned())
        return limit.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<int64_t>(limit.get<uint64_t>());
    return limit.is_number_integer() ? limit.get<int64_t>() : 1;
}

// The answer to CompleteOffer_Lua's report can come after the offer is gone, so this holds no
// offer and looks up the game data afresh. A reply without a "counters" object or a readable end
// time leaves the stored end time as it was.
void OnOfferCompleteReply(const nlohmann::json& reply)
{
    const nlohmann::json* counters = Json::FindObject(reply, "counters");
    GameData* data = GameData::GetInstance();
    if (!counters || !data)
        return;
    int64_t end = 0;
    if (Json::ReadInt64(Json::GetOrNull(*counters, kUnlimitedFuelEndCounter), end))
        data->SetUnlimitedFuelEndTime(end);
}

// Runs the offer's script chunk again, as its creation does, for a fresh module table; invalid on any
// failure.
Orvane::LuaObject RunScriptAgain(const Offers::OfferData& offer)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    Orvane::CResourceBase* resource = resources ? resources->GetResource(offer.script.c_str()) : nullptr;
    if (!resource) {
        Plinth::DebugPrintf("Missing script (resource) for offer: %i\n", offer.id);
        return {};
    }
    // A resource of another kind under the script's name, or one not loaded yet, gives no script
    // and so an invalid module. Only a name that finds nothing is printed.
    auto* scriptResource = dynamic_cast<Orvane::CResourceScript*>(resource);
    Orvane::CScript* script = scriptResource && resource->IsLoaded() ? scriptResource->GetScript() : nullptr;
    return script ? Offers::RunOfferScript(script) : Orvane::LuaObject();
}

// A positive integer member kind of a reward table or object.
bool RewardHas(const Offers::OfferData& offer, const char* kind)
{
    // The script is asked before the record. Once its module has a valid "inApp" table, that table
    // alone decides, and the record's reward is read only when there is none. A script that cannot
    // run answers false whatever the record says.
    const Orvane::LuaObject module = RunScriptAgain(offer);
    if (!module.IsValid())
        return false;
    if (module.IsTable()) {
        const Orvane::LuaObject inApp = module.GetTableField("inApp");
        if (inApp.IsValid()) {
            const Orvane::LuaObject reward = inApp.GetTableField("reward");
            if (!reward.IsValid())
                return false;
            const Orvane::LuaObject amount = reward.GetTableField(kind);
            return amount.IsValid() && reward.GetInt(kind, 0) > 0;
        }
    }
    const nlohmann::json& amount = Json::GetOrNull(offer.reward, kind);
    // The amount is cut to a whole number before the test: 0.5 becomes 0 and answers false, 1.5
    // becomes 1 and answers true.
    return amount.is_number() && Offers::ClampToInt32(amount) > 0;
}
}

// Works in a fixed order: pay, give the reward, report to the server, then count the step. Nothing
// is given or counted unless the price was paid or is empty, and only the last allowed completion
// ends the offer.
void OfferManager::CompleteOffer_Lua(int32_t id)
{
    const Offers::ActiveOffer* active = FindActive(id);
    if (!active || IsCompleted(id))
        return;
    const Offers::OfferData& offer = active->offer;
    if (!IsEmptyPart(offer.price)) {
        const int code = RewardsAndDeductions::TryToPayPrice("offer", offer.price);
        if (code != RewardsAndDeductions::kPaid) {
            // The popup is chosen by the payment code itself, and only a lack of gems or coins has
            // one. Any other failed payment ends quietly, with the offer still running.
            const bool shows =
                code == RewardsAndDeductions::kShortGems || code == RewardsAndDeductions::kShortCoins;
            if (DialogManager* dialogs = DialogManager::GetInstance(); shows && dialogs)
                dialogs->ShowPopup(code);
            return;
        }
    }
    if (!IsEmptyPart(offer.reward)) {
        if (offer.typeName == kUnlimitedFuelTypeName)
            RewardsAndDeductions::GiveUnlimitedFuelReward(offer.reward);
        else
            RewardsAndDeductions::GiveReward("offer", offer.reward);
    }
    const int64_t limit = CompletionLimit(offer.data);
    GameData* data = GameData::GetInstance();
    const int32_t step = data->GetOfferStep(id);
    if (step < 0)
        return;
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteOfferWithCallback(id, &OnOfferCompleteReply, nullptr);
    // With a limit of 3, the completions at steps 0 and 1 store 1 and 2 and the offer stays
    // active; at step 2, 3 < 3 fails and it finishes. A limit of 1 or less finishes at the first
    // completion.
    if (static_cast<int64_t>(step) + 1 < limit) {
        data->SetOfferStep(id, step + 1);
        return;
    }
    // The finished step is stored before the event goes out, so whoever handles the event already
    // finds the offer completed.
    data->SetOfferStep(id, kFinishedStep);
    // The record is copied: the event below tears the active offer down.
    const Offers::OfferData record = offer;
    if (ServerManager* server = ServerManager::GetInstance())
        server->StageOffer(id, record);
    // Must stay last: active and offer refer to the entry this event removes, so nothing after it
    // may read them.
    RaiseOfferEvent("OFFER_DELETED", id);
}

// Charges and gives nothing itself; it reports the day and marks the offer finished. No
// "OFFER_DELETED" is raised here, so the active entry stays and its record can be passed on
// without a copy.
void OfferManager::CompleteWelcomeBackOffer(int32_t id, int32_t day)
{
    const Offers::ActiveOffer* active = FindActive(id);
    if (!active || IsCompleted(id))
        return;
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendOfferCompleteDay(id, day);
    GameData::GetInstance()->SetOfferStep(id, kFinishedStep);
    if (ServerManager* server = ServerManager::GetInstance())
        server->StageOffer(id, active->offer);
}

void OfferManager::CompleteWithoutReward(int32_t id)
{
    const Offers::ActiveOffer* active = FindActive(id);
    if (!active || IsCompleted(id))
        return;
    GameData::GetInstance()->SetOfferStep(id, kFinishedStep);
    const Offers::OfferData record = active->offer;
    if (ServerManager* server = ServerManager::GetInstance())
        server->StageOffer(id, record);
    // The entry may be gone after this event, which is why the record was copied before it and the
    // report after it uses only the id.
    RaiseOfferEvent("OFFER_DELETED", id);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendOfferProgress(id, kFinishedStep);
}

// Only passes the request on: the active entry and the stored step are not touched here, and the
// offer need not be active.
void OfferManager::DeleteOffer(int32_t id)
{
    if (ServerManager* server = ServerManager::GetInstance())
        server->DeleteOffer(id);
}

bool OfferManager::IsCompleted(int32_t id) const
{
    const ServerManager* server = ServerManager::GetInstance();
    // An offer the server manager does not list counts as completed, as does every offer while
    // there is no server manager. The completing methods and UpdateProgress therefore refuse to
    // act on it.
    if (!server || server->GetOffers().count(id) == 0)
        return true;
    return GameData::GetInstance()->GetOfferStep(id) == kFinishedStep;
}

// The step is stored as given, without a range check. A step of -1 makes IsCompleted true, so
// later calls for this offer do nothing, but no event is raised and the offer is not staged.
void OfferManager::UpdateProgress(int32_t id, int32_t step)
{
    if (!FindActive(id) || IsCompleted(id))
        return;
    GameData::GetInstance()->SetOfferStep(id, step);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendOfferProgress(id, step);
}

// -1 can mean finished or not active; HasOffer tells the two apart.
int32_t OfferManager::GetProgress(int32_t id) const
{
    return FindActive(id) ? GameData::GetInstance()->GetOfferStep(id) : kFinishedStep;
}

// This and the two questions below run the offer's script on each call for an active offer, so
// they are too costly to ask every frame. An offer that is not active answers false.
bool OfferManager::OfferRewardHasFuel(int32_t id) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    return active && RewardHas(active->offer, "fuel");
}

bool OfferManager::OfferRewardHasCoins(int32_t id) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    return active && RewardHas(active->offer, "coins");
}

bool OfferManager::OfferRewardHasGems(int32_t id) const
{
    const Offers::ActiveOffer* active = FindActive(id);
    return active && RewardHas(active->offer, "gems");
}
}
