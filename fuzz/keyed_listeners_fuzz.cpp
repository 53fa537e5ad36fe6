// Fuzzed command results through every keyed request listener, each with callers waiting: the first
// byte chooses success or failure (bit 0), whether an error comes with the failure (bit 1) and its
// code, 1016 or 2008 (bit 2); the rest is JSON text, the command's result. Nothing may throw or crash,
// no waiting caller runs twice, and the purchase and video-ad callers always find their own key in
// the copy when the result can hold one.
#include "Nimbrel/Context/Error.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace
{
struct KeyedFuzzCalls
{
    std::map<std::string, int> count;

    Skyhaul::KeyedReplyCallback Counted(const std::string& name)
    {
        return [this, name](const nlohmann::json&) { FuzzSupport::Check(++count[name] == 1); };
    }
};

// Whether a copy that could hold the key holds it.
bool HasOwnKey(const nlohmann::json& original, const nlohmann::json& copy, const char* key)
{
    if (!original.is_null() && !original.is_object())
        return copy == original;
    const auto lid = copy.find("lid");
    return lid != copy.end() && *lid == key;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json value;
    if (!FuzzSupport::ParseAfterFlags(data, size, value))
        return 0;
    static TestSupport::GameDataRig rig;
    static Skyhaul::DialogManager dialogs;
    static Skyhaul::Nimbrel_Helper bridge;
    rig.ClearJournals();
    const bool success = (data[0] & 1) == 0;
    const Nimbrel::Context::Error error(nullptr, "game", (data[0] & 4) ? 1016 : 2008, "fuzz", "");
    const Nimbrel::Context::Error* given = (data[0] & 2) ? &error : nullptr;

    KeyedFuzzCalls calls;
    Skyhaul::KeyedRequestListeners listeners(bridge);
    for (const char* key : {"a", "b", ""})
        listeners.leaderboard.Register(key, calls.Counted(std::string("lboard ") + key));
    for (const char* key : {"t", ""})
        listeners.tournamentData.Register(key, calls.Counted(std::string("tournament ") + key));
    listeners.dailyTournament.Register("d", calls.Counted("daily"));
    listeners.deepLink.Register(Skyhaul::GetDeepLinkCommandListener::kKey, calls.Counted("link"));
    listeners.offerCompleted.Register(
        Skyhaul::GetOfferCompletedListiner::kKey,
        [&calls](bool, const nlohmann::json&) { calls.Counted("offer")(nullptr); });
    listeners.offerPurchase.Register(
        Skyhaul::GetOfferPurchaseListiner::kKey,
        {"shop", [&](const std::string& context, bool, const nlohmann::json& copy) {
             FuzzSupport::Check(context == "shop");
             FuzzSupport::Check(HasOwnKey(value, copy, "purchase-offer"));
             calls.Counted("purchase")(copy);
         }});
    listeners.claimVideoAd.Register(Skyhaul::GetClaimVideoAdListiner::kKey,
                                    {nullptr, [&](void*, bool, const nlohmann::json& copy) {
                                         FuzzSupport::Check(HasOwnKey(value, copy, "claim-video-ad"));
                                         calls.Counted("video")(copy);
                                     }});
    listeners.assignedLid.SetCallback([&](const nlohmann::json& answer) {
        if (!success)
            FuzzSupport::Check(answer == nlohmann::json{{"err", given ? given->GetCodeValue() : 0}});
        calls.Counted("assigned")(answer);
    });
    listeners.friends.SetCallback(calls.Counted("friends"));

    // Twice: what the first answer left waiting may take the second, and nothing runs again.
    for (int round = 0; round < 2; ++round) {
        if (success) {
            listeners.leaderboard.OnSuccess(value);
            listeners.tournamentData.OnSuccess(value);
            listeners.dailyTournament.OnSuccess(value);
            listeners.deepLink.OnSuccess(value);
            listeners.offerCompleted.OnSuccess(value);
            listeners.offerPurchase.OnSuccess(value);
            listeners.claimVideoAd.OnSuccess(value);
            listeners.enterPvp.OnSuccess(value);
            listeners.pvpStatus.OnSuccess(value);
            listeners.assignedLid.OnSuccess(value);
            listeners.friends.OnSuccess(value);
        } else {
            listeners.leaderboard.OnFail(value, given);
            listeners.tournamentData.OnFail(value, given);
            listeners.dailyTournament.OnFail(value, given);
            listeners.deepLink.OnFail(value, given);
            listeners.offerCompleted.OnFail(value, given);
            listeners.offerPurchase.OnFail(value, given);
            listeners.claimVideoAd.OnFail(value, given);
            listeners.enterPvp.OnFail(value, given);
            listeners.pvpStatus.OnFail(value, given);
            listeners.assignedLid.OnFail(value, given);
            listeners.friends.OnFail(value, given);
        }
    }
    // The purchase and the claim are answered whatever the result; the friends' caller only by a success.
    FuzzSupport::Check(calls.count["purchase"] == 1 && calls.count["video"] == 1);
    FuzzSupport::Check(calls.count["friends"] == (success ? 1 : 0));
    return 0;
}
