// Auto-cooker manager.
#include "Src/Upgrades/sh_AutoCookerManager.h"

#include "Core/Event/sh_Event.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
// Keeps two lists for the whole run, the switch states of auto-cookers and the offers that sell
// them, and feeds them from events. States come from the player data or from "AutoCookerSwitchOn",
// which is also sent on through the network helper. Offers are added when processed or changed, or
// when the start screen closes in a flight, and go when removed. The queries search the lists
// directly. Events arrive only between Init and Deinit.
struct AutoCookerStateRecord
{
    int32_t location;
    int32_t apparatusId;
    // 1 is on; the queries take any other value as off.
    int32_t state;
};

// One offer can have several records, since collecting does not look for an earlier one; removal
// takes them all out.
struct AutoCookerOfferRecord
{
    int32_t location;
    int32_t upgradeId;
    int32_t offerId;
};

// Both outlive every flight: the states stay known between flights and locations, and the offers
// between the offer manager's announcements.
std::vector<AutoCookerStateRecord>& AutoCookerStateRecords()
{
    static std::vector<AutoCookerStateRecord> records;
    return records;
}

std::vector<AutoCookerOfferRecord>& AutoCookerOfferRecords()
{
    static std::vector<AutoCookerOfferRecord> records;
    return records;
}

// The offer's location and upgrade id when it is an auto-cooker offer that names both.
std::optional<AutoCookerOfferRecord> AutoCookerRecognise(const OfferManager& offers, int32_t offerId)
{
    const Offers::OfferData offer = offers.GetOfferData(offerId);
    // When the data is not an object, the result is its own end iterator, so the test below covers
    // that case and a missing "typeName" together.
    const auto type = offer.data.is_object() ? offer.data.find("typeName") : offer.data.end();
    // The type may have other text around kOfferType, as it is searched for and not compared.
    if (type == offer.data.end() || !type->is_string() ||
        type->get_ref<const std::string&>().find(AutoCookerManager::kOfferType) == std::string::npos)
        return std::nullopt;
    const int32_t location = offers.GetIntProperty(offerId, "loc");
    const int32_t upgradeId = offers.GetIntProperty(offerId, "upgr_id");
    // -1 stands for a property the offer does not have.
    if (location == -1 || upgradeId == -1)
        return std::nullopt;
    return AutoCookerOfferRecord{location, upgradeId, offerId};
}

void AutoCookerCollectOffer(int32_t offerId)
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return;
    if (const auto record = AutoCookerRecognise(*offers, offerId))
        AutoCookerOfferRecords().push_back(*record);
}

// The location and upgrade id are read from the offer manager, so the offer must still be readable
// there when its removal is announced; otherwise the list stays as it is.
void AutoCookerRemoveOffer(int32_t offerId)
{
    const OfferManager* offers = OfferManager::GetInstance();
    const auto removed = offers ? AutoCookerRecognise(*offers, offerId) : std::nullopt;
    if (!removed)
        return;
    std::vector<AutoCookerOfferRecord>& records = AutoCookerOfferRecords();
    int32_t count = 0;
    // Records match by location and upgrade, not by offer id. With (1, 5, 70), (2, 5, 71) and (1,
    // 5, 72) listed, removing offer 70 leaves only (2, 5, 71), and the event goes out twice, both
    // times with offer id 70.
    for (auto record = records.begin(); record != records.end();)
        if (record->location == removed->location && record->upgradeId == removed->upgradeId) {
            // Erasing returns the record that follows, so the iterator moves on by itself only in
            // the other branch.
            record = records.erase(record);
            ++count;
        } else {
            ++record;
        }
    // Raised after the list is settled: a listener that asks for the offer finds it gone.
    for (int32_t i = 0; i < count; ++i)
        EventHelper::SendEvent("AutoCookerOfferRemoved", "Loc", static_cast<float>(removed->location), "ID",
                               static_cast<float>(removed->upgradeId), "OfferID",
                               static_cast<float>(offerId));
}

// A number read as an integer, fractions cut toward zero; none for another kind or one beyond 32 bits,
// whose conversion would be undefined.
std::optional<int32_t> AutoCookerReadState(const nlohmann::json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    // The limits lie one outside the range because the cast cuts the fraction off: 2147483647.5
    // passes and becomes 2147483647, while 2147483648 is refused. Written as a negation, the test
    // refuses a NaN too.
    if (!(number > INT32_MIN - 1.0 && number < INT32_MAX + 1.0))
        return std::nullopt;
    return static_cast<int32_t>(number);
}

// The offer manager's active offers are walked over a copy: recognising reads the offers again.
void AutoCookerCollectActiveOffers()
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return;
    const std::map<int32_t, Offers::OfferData> active = offers->GetOffers();
    for (const auto& entry : active)
        AutoCookerCollectOffer(entry.first);
}
}

AutoCookerManager::AutoCookerManager() : EventHandler(kHandlerName) {}

// The managers' list outlives the event bus at exit, so only Deinit leaves the bus.
AutoCookerManager::~AutoCookerManager() = default;

void AutoCookerManager::Init()
{
    // Unlike the apparatus manager, which subscribes in its constructor, this one hears nothing
    // until Init is called.
    RegisterAsEventHandler();
    for (const char* name :
         {"OFFER_PROCESSED", "OFFER_CHANGED", "OFFER_REMOVED", "DeactivatedUnit", "AutoCookerSwitchOn"})
        SubscribeToEvent(name);
}

void AutoCookerManager::Deinit()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

int32_t AutoCookerManager::HandleEvent(const Orvane::CEvent& event)
{
    // Events of another class have no named arguments to read; they get the same answer as handled
    // ones.
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const char* name = game->GetName();
    if (std::strcmp(name, "OFFER_PROCESSED") == 0 || std::strcmp(name, "OFFER_CHANGED") == 0) {
        AutoCookerCollectOffer(game->GetArg<int32_t>("ID"));
    } else if (std::strcmp(name, "OFFER_REMOVED") == 0) {
        AutoCookerRemoveOffer(game->GetArg<int32_t>("ID"));
    } else if (std::strcmp(name, "DeactivatedUnit") == 0) {
        const char* unit = game->GetArg<const char*>("Name");
        // Picks up offers that are already active without waiting for another event about them.
        if (unit && std::strcmp(unit, "StartScreen") == 0 && StateChanger::IsFlightState())
            AutoCookerCollectActiveOffers();
    } else if (std::strcmp(name, "AutoCookerSwitchOn") == 0) {
        // The switch event carries floats where the offer events carry an int32_t id: 3.0, 12.0
        // and 1.0 become location 3, apparatus 12, switched on.
        const auto location = static_cast<int32_t>(game->GetArg<float>("Loc"));
        const auto id = static_cast<int32_t>(game->GetArg<float>("ID"));
        const auto state = static_cast<int32_t>(game->GetArg<float>("SwitchOn"));
        // Only a switch made during play is sent out; LoadPlayerData records its states without
        // sending them back.
        SendAutoCookerState(location, id, state);
        SetAutoCookerState(location, id, state);
    }
    return 1;
}

// Expects an object of locations, each an object of apparatus ids: {"3": {"12": 1}} under
// kPlayerDataKey switches apparatus 12 of location 3 on. Records that the data does not mention
// keep their state, so a fresh start needs ClearAutoCookerStates first.
void AutoCookerManager::LoadPlayerData(const nlohmann::json& playerData)
{
    if (!GameData::GetInstance() || !playerData.is_object())
        return;
    const auto states = playerData.find(kPlayerDataKey);
    if (states == playerData.end() || !states->is_object())
        return;
    for (const auto& [locationKey, inner] : states->items()) {
        if (!inner.is_object()) {
            Plinth::Log("AutoCookerManager: \"%s\" %s is not an object: %s\n", kPlayerDataKey,
                        locationKey.c_str(), inner.dump().c_str());
            // A bad entry is logged and passed over; the others still load.
            continue;
        }
        for (const auto& [idKey, value] : inner.items()) {
            const std::optional<int32_t> state = AutoCookerReadState(value);
            if (!state) {
                Plinth::Log("AutoCookerManager: \"%s\" %s/%s is not a 32-bit number: %s\n", kPlayerDataKey,
                            locationKey.c_str(), idKey.c_str(), value.dump().c_str());
                continue;
            }
            // JSON keys are text, so both ids are converted here; atoi gives 0 for a key that does
            // not start with a number.
            SetAutoCookerState(std::atoi(locationKey.c_str()), std::atoi(idKey.c_str()), *state);
        }
    }
}

// Keeps one record for each pair of location and apparatus, which lets the queries stop at the
// first match and GetSwitchedOnAutoCookers list no id twice.
void AutoCookerManager::SetAutoCookerState(int32_t location, int32_t apparatusId, int32_t state)
{
    for (AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.apparatusId == apparatusId) {
            record.state = state;
            return;
        }
    AutoCookerStateRecords().push_back({location, apparatusId, state});
}

void AutoCookerManager::SendAutoCookerState(int32_t location, int32_t apparatusId, int32_t state)
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // Sends the new state only and leaves the records alone; HandleEvent updates those separately,
    // also when there is no helper to send through.
    bridge->UpdateUpgradeState({{"loc", static_cast<uint32_t>(location)},
                                {"id", static_cast<uint32_t>(apparatusId)},
                                {"state", static_cast<uint32_t>(state)}});
}

bool AutoCookerManager::IsAutoCookerSwitchedOn(int32_t location, int32_t apparatusId)
{
    for (const AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.apparatusId == apparatusId)
            return record.state == 1;
    // A pair that was never recorded counts as off.
    return false;
}

// The ids come in the order in which their pairs were first recorded, as a later change of state
// keeps its place.
std::vector<int32_t> AutoCookerManager::GetSwitchedOnAutoCookers(int32_t location)
{
    std::vector<int32_t> ids;
    for (const AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.state == 1)
            ids.push_back(record.apparatusId);
    return ids;
}

std::optional<int32_t> AutoCookerManager::GetAutoCookerOfferId(int32_t location, int32_t upgradeId)
{
    // When several offers name the same upgrade, the one collected first is returned.
    for (const AutoCookerOfferRecord& record : AutoCookerOfferRecords())
        if (record.location == location && record.upgradeId == upgradeId)
            return record.offerId;
    return std::nullopt;
}

// An offer holds when it names a location and an upgrade, the player's level there reaches its
// minimum and the upgrade has a price. The offer type is not checked here.
bool AutoCookerManager::IsAutoCookerOfferValid(int32_t offerId)
{
    const OfferManager* offers = OfferManager::GetInstance();
    const GameData* player = GameData::GetInstance();
    if (!offers || !player)
        return false;
    const int32_t minLevel = offers->GetIntProperty(offerId, "minLevel");
    const int32_t location = offers->GetIntProperty(offerId, "loc");
    const int32_t upgradeId = offers->GetIntProperty(offerId, "upgr_id");
    // Exactly 1 is refused on purpose; 0 and the higher minimums go on to the level check.
    if (minLevel == 1 || location < 1 || upgradeId < 1)
        return false;
    // Unsigned, so that a missing minimum (-1) is never reached.
    if (static_cast<uint32_t>(player->GetLastPlayedMaxLevel(location)) < static_cast<uint32_t>(minLevel))
        return false;
    const UpgradeManager* upgrades = Manager::Find<UpgradeManager>();
    if (!upgrades) {
        Plinth::Log("AutoCookerManager: no upgrade manager to price offer %d\n", offerId);
        return false;
    }
    // A price in either currency will do, and only its presence is tested, so a configured price
    // of 0 counts as well.
    return upgrades->GetConfigCostCoins(location, upgradeId, 0).has_value() ||
           upgrades->GetConfigCostGems(location, upgradeId, 0).has_value();
}

void AutoCookerManager::ClearAutoCookerStates()
{
    // Drops the states of every location, so each auto-cooker reads as off until it is recorded
    // again.
    AutoCookerStateRecords().clear();
}

void AutoCookerManager::ClearAutoCookerOffers()
{
    // Raises no "AutoCookerOfferRemoved", unlike the removal of a single offer.
    AutoCookerOfferRecords().clear();
}
}
