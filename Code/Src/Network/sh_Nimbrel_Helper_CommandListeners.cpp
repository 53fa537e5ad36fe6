// The listeners of the bridge's own commands on the commands' success and failure lists, which own
// them; the unlimited-fuel listener is the bridge's too, since its sender adds to it.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Network/sh_NimbrelCommandListeners.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Skyhaul
{
namespace
{
// A copy: a handler may send the next request, and the managers may keep what they are handed.
nlohmann::json CommandListenerResult(const Nimbrel::Utils::ResponseData* reply)
{
    // Handlers receive an empty object when there is no reply, so they need no null check on the
    // result.
    return reply ? reply->GetResult(-1) : nlohmann::json::object();
}

template <typename Listener>
void ListenForCommandSuccess(BaseCommand* command, const std::shared_ptr<Listener>& listener)
{
    if (!command)
        return;
    constexpr bool kKept = false;
    // The lambda holds its own shared_ptr, so the listener lives as long as the callback does. For
    // a null command nothing is added.
    command->GetSuccessCallbacks().Add(
        [listener](Nimbrel::Utils::ResponseData* reply) {
            listener->OnSuccess(CommandListenerResult(reply));
        },
        kKept);
}

template <typename Listener>
void ListenForCommandOutcome(BaseCommand* command, const std::shared_ptr<Listener>& listener)
{
    if (!command)
        return;
    // One listener serves both lists, so state it keeps from a success is there on a failure too.
    ListenForCommandSuccess(command, listener);
    constexpr bool kKept = false;
    command->GetFailCallbacks().Add(
        [listener](Nimbrel::Utils::ResponseData* reply, Nimbrel::Context::Error* error) {
            listener->OnFail(CommandListenerResult(reply), error);
        },
        kKept);
}
}

std::shared_ptr<GetUnlimitedFuelActivateListener>
Nimbrel_Helper::MakeUnlimitedFuelListener(Nimbrel_Helper& bridge)
{
    return std::make_shared<GetUnlimitedFuelActivateListener>(bridge);
}

void Nimbrel_Helper::RegisterCommandListeners()
{
    // The services must exist before this is called, as the pointer is not checked here.
    Services& services = *m_Services;
    const auto command = [&services](const char* name) -> BaseCommand* {
        // find is used so that an unknown name adds no empty entry to the map. The null it yields
        // makes the registration helpers do nothing.
        const auto found = services.commandsByName.find(name);
        return found == services.commandsByName.end() ? nullptr : found->second;
    };
    ListenForCommandOutcome(command("get-experiment-data"), std::make_shared<GetExperimentDataListener>());
    ListenForCommandOutcome(command("upd-player-profile"), std::make_shared<UpdatePlayerProfileListener>());
    // Listeners registered for success only are not told of a failure through this registration.
    ListenForCommandSuccess(command("get-ended-offers"), std::make_shared<GetEndedOffersListener>());
    ListenForCommandSuccess(command("daily-quest"), std::make_shared<GetDailyQuestData>());
    ListenForCommandSuccess(command("update-player-tags"), std::make_shared<UpdatePlayerTagsListener>());
    ListenForCommandOutcome(command("tn-lvl-end"), std::make_shared<SendTournamentLevelEndListener>());
    // This listener is shared with the bridge rather than made here, so m_UnlimitedFuel must be
    // set beforehand: the callbacks dereference it without a check.
    ListenForCommandOutcome(services.unlimitedFuelCommand.get(), m_UnlimitedFuel);
}
}
