// The listeners of the bridge's own command replies on fuzzed results: the first byte chooses a row of
// the handler table, the rest is JSON text, the result as the command's listener gets it (of any kind).
// The handlers run over the game context's managers and a bridge without a client. Nothing may throw or
// crash; an ended offer never replaces the current one, the player's tags stay unique, and each
// unlimited-fuel request's callback of the answer's kind runs exactly once.
#include "Nimbrel/Context/Error.h"
#include "Src/Network/sh_NimbrelCommandListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kCurrentOffer = 5;

// Made once and never destroyed: the managers outlive every input.
struct CommandRepliesWorld
{
    CommandRepliesWorld()
    {
        const std::string dir = FuzzSupport::MountTempDir("command_replies");
        Skyhaul::UserDefaults::Init(dir + "save/", dir + "caches/");
        Skyhaul::Nimbrel_Helper::SetInstance(bridge);
        context = new Skyhaul::GameContext(0, nullptr);
        Skyhaul::Offers::OfferData current;
        current.data = {{"contentAvailable", "false"}};
        Server().SetOffer(kCurrentOffer, current);
        Server().CheckOfferDLC(kCurrentOffer);
    }
    Skyhaul::ServerManager& Server() const { return *context->GetServerManager(); }

    Skyhaul::Nimbrel_Helper* bridge = new Skyhaul::Nimbrel_Helper();
    Skyhaul::GameContext* context = nullptr;
    Nimbrel::Context::Error error{nullptr, "fuzz", 1, "message", "stack"};
};

CommandRepliesWorld& World()
{
    static CommandRepliesWorld* world = new CommandRepliesWorld();
    return *world;
}

using Handle = std::function<void(CommandRepliesWorld&, const nlohmann::json&)>;

// Rows for more listeners go at the end.
const std::vector<Handle>& Handlers()
{
    static const std::vector<Handle> handlers = {
        [](CommandRepliesWorld&, const nlohmann::json& r) {
            Skyhaul::GetExperimentDataListener().OnSuccess(r);
        },
        [](CommandRepliesWorld& w, const nlohmann::json& r) {
            Skyhaul::GetExperimentDataListener().OnFail(r, &w.error);
        },
        [](CommandRepliesWorld&, const nlohmann::json& r) {
            Skyhaul::UpdatePlayerProfileListener().OnSuccess(r);
        },
        [](CommandRepliesWorld& w, const nlohmann::json& r) {
            Skyhaul::UpdatePlayerProfileListener().OnFail(r, &w.error);
        },
        [](CommandRepliesWorld&, const nlohmann::json& r) { Skyhaul::GetEndedOffersListener().OnSuccess(r); },
        [](CommandRepliesWorld&, const nlohmann::json& r) { Skyhaul::GetDailyQuestData().OnSuccess(r); },
        [](CommandRepliesWorld&, const nlohmann::json& r) {
            Skyhaul::UpdatePlayerTagsListener().OnSuccess(r);
        },
        [](CommandRepliesWorld&, const nlohmann::json& r) {
            Skyhaul::SendTournamentLevelEndListener().OnSuccess(r);
        },
        [](CommandRepliesWorld& w, const nlohmann::json& r) {
            Skyhaul::SendTournamentLevelEndListener().OnFail(r, &w.error);
        },
        [](CommandRepliesWorld& w, const nlohmann::json& r) {
            int success = 0;
            int failure = 0;
            const std::shared_ptr<void> token =
                w.bridge->ActivateUnlimitedFuel([&success](const nlohmann::json&) { ++success; },
                                                [&failure](const nlohmann::json&) { ++failure; });
            w.bridge->GetUnlimitedFuelListener().OnSuccess(r);
            w.bridge->GetUnlimitedFuelListener().OnSuccess(r);
            FuzzSupport::Check(success == 1 && failure == 0);
        },
        [](CommandRepliesWorld& w, const nlohmann::json& r) {
            int failure = 0;
            const std::shared_ptr<void> token =
                w.bridge->ActivateUnlimitedFuel(nullptr, [&failure](const nlohmann::json&) { ++failure; });
            w.bridge->GetUnlimitedFuelListener().OnFail(r, &w.error);
            w.bridge->GetUnlimitedFuelListener().OnFail(r, &w.error);
            FuzzSupport::Check(failure == 1);
        },
    };
    return handlers;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json result;
    if (!FuzzSupport::ParseAfterFlags(data, size, result))
        return 0;
    CommandRepliesWorld& world = World();
    Handlers()[data[0] % Handlers().size()](world, result);

    const Skyhaul::ServerManager& server = world.Server();
    FuzzSupport::Check(server.GetOffers().count(kCurrentOffer) == 1 &&
                       server.GetPendingOffers().count(kCurrentOffer) == 0);
    for (const auto& entry : server.GetPendingOffers())
        FuzzSupport::Check(entry.second.forced && entry.second.deletable && entry.second.id == entry.first &&
                           !entry.second.reward.is_null() && !entry.second.price.is_null());
    const std::vector<std::string>& tags = Skyhaul::GameData::GetInstance()->GetPlayerTags();
    FuzzSupport::Check(std::set<std::string>(tags.begin(), tags.end()).size() == tags.size());
    return 0;
}
