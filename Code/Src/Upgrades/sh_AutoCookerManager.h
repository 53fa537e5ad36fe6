// The manager of the automatic cookers, a member of the game managers list and the game event handler
// "AutoCookerManager". It keeps, for the whole program, the open auto-cooker offers (those whose type
// text holds "offer_autocooker" and that name a location and an upgrade id) and the recorded on/off
// state of every auto-cooker per location. The states come back with the game service's player data
// ("upgrState"); each switch the apparatus manager announces ("AutoCookerSwitchOn") is sent as
// "updt-upgrd-st" and recorded. The lists are not saved and are shared by every instance. Main thread
// only; the lists have no lock.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Skyhaul
{
class AutoCookerManager : public Manager, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "AutoCookerManager";
    // Found anywhere in an offer's type text.
    static constexpr const char* kOfferType = "offer_autocooker";
    static constexpr const char* kStateCommand = "updt-upgrd-st";
    static constexpr const char* kPlayerDataKey = "upgrState";

    AutoCookerManager();
    // Leaves the bus alone: Deinit does that while the bus is there.
    ~AutoCookerManager() override;
    AutoCookerManager(const AutoCookerManager&) = delete;
    AutoCookerManager& operator=(const AutoCookerManager&) = delete;

    // Registers the handler and subscribes to "OFFER_PROCESSED", "OFFER_CHANGED", "OFFER_REMOVED",
    // "DeactivatedUnit" and "AutoCookerSwitchOn".
    void Init() override;
    void Deinit() override;
    void Update(float) override {}
    // With the player data present, every number of the object "upgrState" ({"<location>": {"<id>":
    // state}}) is recorded; nothing is cleared first. A member of another kind is logged and skipped.
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int) override {}
    void OnStateLeave(int) override {}
    // Never stops an event.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // State 1 is on, any other value off. Overwrites the pair's record, else appends one.
    static void SetAutoCookerState(int32_t location, int32_t apparatusId, int32_t state);
    // Sends "updt-upgrd-st" with {"loc", "id", "state"} through the game-services bridge; nothing
    // without a bridge.
    static void SendAutoCookerState(int32_t location, int32_t apparatusId, int32_t state);
    // False for a pair never recorded.
    static bool IsAutoCookerSwitchedOn(int32_t location, int32_t apparatusId);
    // The location's apparatus ids whose state is 1, in the order they were first recorded.
    static std::vector<int32_t> GetSwitchedOnAutoCookers(int32_t location);
    // The offer id of the first open offer for the location's upgrade; no value when none is open.
    static std::optional<int32_t> GetAutoCookerOfferId(int32_t location, int32_t upgradeId);
    // The offer names a location and upgrade id from 1, its "minLevel" is not 1 and the player has
    // played up to it in the location, and the game configuration prices the upgrade's level 0.
    static bool IsAutoCookerOfferValid(int32_t offerId);
    // For tests, which share the one list of each kind in the process.
    static void ClearAutoCookerStates();
    static void ClearAutoCookerOffers();
};
}
