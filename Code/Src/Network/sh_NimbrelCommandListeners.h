// The listeners of the replies to the bridge's own commands: the experiment, the player profile, the
// ended offers, the daily quests, the player's tags, a tournament level's end and unlimited fuel. Each
// handler takes the command's own result in the batched reply (an empty object when it has none), reads
// it without ever letting a JSON type error out, and reaches the game's managers only when they exist.
// Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Nimbrel::Context
{
class Error;
}

namespace Skyhaul
{
class Nimbrel_Helper;

// "get-experiment-data".
class GetExperimentDataListener
{
public:
    // The analytics user properties "experiment_name" and "experiment_variant": the result's "name" and
    // its "variant"'s "name" when "included" is true, "None" for what is not there.
    void OnSuccess(const nlohmann::json& result) const;
    void OnFail(const nlohmann::json& result, Nimbrel::Context::Error* error) const;
};

// "upd-player-profile".
class UpdatePlayerProfileListener
{
public:
    // A numeric "avatarId" in the 32-bit range and a text "name" (UTF-8; invalid sequences become
    // U+FFFD) go to the profile, each followed by a notice to its listeners.
    void OnSuccess(const nlohmann::json& result) const;
    // The server sends the name to keep as "error"'s text "name"; anything else changes nothing.
    void OnFail(const nlohmann::json& result, Nimbrel::Context::Error* error) const;
};

// "get-ended-offers".
class GetEndedOffersListener
{
public:
    // An object of offer id (the leading integer of the key) to offer data. Each id that is not a current
    // offer and whose data passes the offer check becomes an ended offer waiting in the server manager.
    void OnSuccess(const nlohmann::json& result) const;
};

// "daily-quest".
class GetDailyQuestData
{
public:
    // A copy goes to the daily quest manager.
    void OnSuccess(const nlohmann::json& result) const;
};

// "update-player-tags".
class UpdatePlayerTagsListener
{
public:
    // An array "PlayerTags" replaces the player's tags with its texts, each once; the challenge manager
    // is refreshed whatever the result.
    void OnSuccess(const nlohmann::json& result) const;
};

// "tn-lvl-end".
class SendTournamentLevelEndListener
{
public:
    // Texts "lid" and "group": the group's leading integer is the player's group in that tournament.
    void OnSuccess(const nlohmann::json& result) const;
    void OnFail(const nlohmann::json& result, Nimbrel::Context::Error* error) const;
};

// "activate-unlimited-fuel". Every request adds one success and one failure callback; answers come in
// the order of the requests, so each answer, either way, takes the oldest waiting request's pair and
// calls the callback of its kind once, leaving the later requests' pairs for their own answers. A
// callback is called only while the token of its request is held.
class GetUnlimitedFuelActivateListener
{
public:
    using Callback = std::function<void(const nlohmann::json& result)>;

    // The bridge whose player data the success applies; it must outlive the listener.
    explicit GetUnlimitedFuelActivateListener(Nimbrel_Helper& bridge);

    // Either callback may be empty. Dropping the token drops both callbacks.
    [[nodiscard]] std::shared_ptr<void> Add(Callback onSuccess, Callback onFailure);
    // Some request still waits for its answer with a callback whose token is held.
    bool HasCallbacks() const;

    // The success callbacks with a copy of the result, then the result as player data of the game data.
    void OnSuccess(const nlohmann::json& result);
    // The failure callbacks with the result.
    void OnFail(const nlohmann::json& result, Nimbrel::Context::Error* error);

private:
    struct Request
    {
        std::weak_ptr<void> owner;
        Callback onSuccess;
        Callback onFailure;
    };
    // The oldest request's callback of the kind, taken out before the call: a callback may ask again,
    // and its request then waits behind the others. Empty when no request waits or its owner is gone.
    Callback TakeOldest(bool success);

    Nimbrel_Helper& m_Bridge;
    std::deque<Request> m_Requests;
};
}
