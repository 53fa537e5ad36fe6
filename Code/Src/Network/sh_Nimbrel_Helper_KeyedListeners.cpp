// The keyed request listeners on their commands' success and failure lists, for the bridge's lifetime.
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Commands/GetLeaderboard.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
// A copy: the reply lives in its builder, and a callable may send the next request meanwhile.
nlohmann::json KeyedCommandResult(const Nimbrel::Utils::ResponseData* response)
{
    // A null response becomes an empty object, so a listener gets a JSON object to look members up
    // in without a null test of its own.
    return response ? response->GetResult(-1) : nlohmann::json::object();
}

// Both callbacks hold the listener by reference, so it must outlive the command's callback lists.
// The template accepts any listener type with an OnSuccess for the result and an OnFail for the
// result and the error.
template <typename Listener>
void AttachKeyedListener(Nimbrel::Commands::BaseCommand& command, Listener& listener)
{
    constexpr bool kKept = false;
    command.GetSuccessCallbacks().Add(
        [&listener](Nimbrel::Utils::ResponseData* response) {
            listener.OnSuccess(KeyedCommandResult(response));
        },
        kKept);
    command.GetFailCallbacks().Add(
        [&listener](Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error) {
            listener.OnFail(KeyedCommandResult(response), error);
        },
        kKept);
}
}

void Nimbrel_Helper::RegisterKeyedListeners()
{
    // Both pointers are used untested, so the services and the listeners must exist before this
    // call.
    KeyedRequestListeners& listeners = *m_KeyedListeners;
    AttachKeyedListener(*m_Services->leaderboardCommand, listeners.leaderboard);
    const auto attach = [this](const char* name, auto& listener) {
        // A name with no command is passed over without a log, and the other listeners are still
        // attached.
        if (BaseCommand* command = GetCommand(name))
            AttachKeyedListener(*command, listener);
    };
    attach("tn-gd", listeners.tournamentData);
    attach("dtn-r", listeners.dailyTournament);
    attach("deeplink-activate", listeners.deepLink);
    attach("offer-complete", listeners.offerCompleted);
    attach("purchase-offer", listeners.offerPurchase);
    attach("claim-video-ad-reward", listeners.claimVideoAd);
    attach("pvp-e", listeners.enterPvp);
    attach("pvp-gs", listeners.pvpStatus);
    attach("get-a-lid", listeners.assignedLid);
    attach("get-friends", listeners.friends);
}
}
