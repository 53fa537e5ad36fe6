// The listeners of the commands whose callers wait for the answer to their own request: a leaderboard,
// tournament data, a daily-tournament registration, a deep link, an offer completion or purchase, a
// video-ad reward claim. The client's listeners are per command, so each of these keeps its waiting
// callers by a request key that the server echoes as the result's "lid"; "get-a-lid" and "get-friends"
// keep one caller each. A registration under a key that still waits is dropped: the first caller gets
// the answer and the second is never called.
//
// The handlers take the command's own result (an object with the client; any JSON value here) and
// never throw on its shape. A callable is out of its table before it runs, so it may register again.
// No lock: the senders and the client's reply delivery both run on the main thread.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace Nimbrel::Context
{
class Error;
}

namespace Skyhaul
{
class Nimbrel_Helper;

using KeyedReplyCallback = std::function<void(const nlohmann::json& result)>;
// An offer completion's caller hears which way it went.
using OfferCompletedCallback = std::function<void(bool success, const nlohmann::json& result)>;

struct OfferPurchaseEntry
{
    // The caller's own listener key, handed back with the answer.
    std::string context;
    std::function<void(const std::string& context, bool success, const nlohmann::json& result)> callback;
};

struct ClaimVideoAdEntry
{
    void* context = nullptr;
    std::function<void(void* context, bool success, const nlohmann::json& result)> callback;
};

// The result's "lid" when the result is an object holding "lid" as a string; "" otherwise.
std::string ReadRequestKey(const nlohmann::json& result);

template <typename Entry> class KeyedRequestListener
{
public:
    // False, and the entry dropped, when an entry waits under the key already or the entry has nothing
    // to call.
    bool Register(const std::string& key, Entry entry)
    {
        if (!HasCall(entry))
            return false;
        return m_Pending.emplace(key, std::move(entry)).second;
    }
    // Drops every waiting entry without calling it.
    void Clear() { m_Pending.clear(); }
    bool HasPending() const { return !m_Pending.empty(); }
    bool IsPending(const std::string& key) const { return m_Pending.count(key) != 0; }
    size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    // The entry under key, out of the table; false when none waits there.
    bool Take(const std::string& key, Entry& entry)
    {
        const auto found = m_Pending.find(key);
        if (found == m_Pending.end())
            return false;
        entry = std::move(found->second);
        m_Pending.erase(found);
        return true;
    }

    std::map<std::string, Entry> m_Pending;

private:
    template <typename Signature> static bool HasCall(const std::function<Signature>& callable)
    {
        return static_cast<bool>(callable);
    }
    template <typename Form> static bool HasCall(const Form& entry)
    {
        return static_cast<bool>(entry.callback);
    }
};

// Success: with at least one entry waiting and a result that holds "lid", the entry under the key gets
// the result. Failure: the entry under a text "lid" gets the result; without a usable "lid" every
// waiting entry gets null and the table empties, since the failure may be anyone's.
template <typename Callable> class StandardKeyedListener : public KeyedRequestListener<Callable>
{
public:
    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error);

protected:
    // The debug line of a failure is "<failureName> failed: <message>"; null for none.
    explicit StandardKeyedListener(const char* failureName) : m_FailureName(failureName) {}

private:
    const char* m_FailureName;
};

extern template class StandardKeyedListener<KeyedReplyCallback>;
extern template class StandardKeyedListener<OfferCompletedCallback>;

// "get-lboard", keyed by the leaderboard's id.
class GetLeaderboardCommandListener : public StandardKeyedListener<KeyedReplyCallback>
{
public:
    GetLeaderboardCommandListener();
};

// "dtn-r", keyed by the tournament id; the sender sends no registration while one waits.
class RegisterDTCommandListener : public StandardKeyedListener<KeyedReplyCallback>
{
public:
    RegisterDTCommandListener();
};

// "deeplink-activate", keyed "DeepLink".
class GetDeepLinkCommandListener : public StandardKeyedListener<KeyedReplyCallback>
{
public:
    static constexpr const char* kKey = "DeepLink";

    GetDeepLinkCommandListener();
};

// "offer-complete", keyed "offer-complete"; the entry hears success true or false.
class GetOfferCompletedListiner : public StandardKeyedListener<OfferCompletedCallback>
{
public:
    static constexpr const char* kKey = "offer-complete";

    GetOfferCompletedListiner();
};

// "tn-gd", keyed by the tournament id. Success and failure alike reach only the entry under the
// result's key ("" without a text "lid").
class GetTournamentDataListener : public KeyedRequestListener<KeyedReplyCallback>
{
public:
    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error);

private:
    void Resolve(const nlohmann::json& result);
};

// "purchase-offer", keyed "purchase-offer" whatever the server's "lid": the entry gets a copy of the
// result whose "lid" is that key. Every success then asks for the player's tags.
class GetOfferPurchaseListiner : public KeyedRequestListener<OfferPurchaseEntry>
{
public:
    static constexpr const char* kKey = "purchase-offer";

    explicit GetOfferPurchaseListiner(std::function<void()> updatePlayerTags = nullptr);
    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error);

private:
    std::function<void()> m_UpdatePlayerTags;
};

// "claim-video-ad-reward", keyed "claim-video-ad" as the purchase is. A failure with code 1016 while a
// claim waited shows the expired-offer popup after the caller has heard of it.
class GetClaimVideoAdListiner : public KeyedRequestListener<ClaimVideoAdEntry>
{
public:
    static constexpr const char* kKey = "claim-video-ad";
    static constexpr int kOfferExpiredCode = 1016;

    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error);
};

// "pvp-e" and "pvp-gs": nobody sends them, and their replies are heard and dropped.
class EnterPvpCommandListener : public KeyedRequestListener<KeyedReplyCallback>
{
public:
    void OnSuccess(const nlohmann::json&) {}
    void OnFail(const nlohmann::json&, const Nimbrel::Context::Error*) {}
};

class GetPvpStatusListener : public KeyedRequestListener<KeyedReplyCallback>
{
public:
    void OnSuccess(const nlohmann::json&) {}
    void OnFail(const nlohmann::json&, const Nimbrel::Context::Error*) {}
};

// One caller at a time; a new one replaces the one waiting.
class SingleRequestListener
{
public:
    void SetCallback(KeyedReplyCallback callback) { m_Callback = std::move(callback); }
    bool HasCallback() const { return static_cast<bool>(m_Callback); }

protected:
    KeyedReplyCallback TakeCallback()
    {
        KeyedReplyCallback callback = std::move(m_Callback);
        m_Callback = nullptr;
        return callback;
    }

private:
    KeyedReplyCallback m_Callback;
};

// "get-a-lid": a failure hands the caller {"err": the error's code, 0 without an error}.
class GetAssignedLidListener : public SingleRequestListener
{
public:
    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error);
};

// "get-friends": a failure keeps the caller waiting for the next answer.
class GetFriendsListener : public SingleRequestListener
{
public:
    void OnSuccess(const nlohmann::json& result);
    void OnFail(const nlohmann::json&, const Nimbrel::Context::Error*) {}
};

// What the bridge owns, with or without a client; the purchase listener asks the bridge for the tags.
struct KeyedRequestListeners
{
    explicit KeyedRequestListeners(Nimbrel_Helper& bridge);

    GetLeaderboardCommandListener leaderboard;
    GetTournamentDataListener tournamentData;
    RegisterDTCommandListener dailyTournament;
    GetDeepLinkCommandListener deepLink;
    GetOfferCompletedListiner offerCompleted;
    GetOfferPurchaseListiner offerPurchase;
    GetClaimVideoAdListiner claimVideoAd;
    EnterPvpCommandListener enterPvp;
    GetPvpStatusListener pvpStatus;
    GetAssignedLidListener assignedLid;
    GetFriendsListener friends;
};
}
