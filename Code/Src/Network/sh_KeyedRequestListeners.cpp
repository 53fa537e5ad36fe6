// The keyed request listeners' handlers: which waiting caller a reply or a failure reaches.
#include "Src/Network/sh_KeyedRequestListeners.h"

#include "Nimbrel/Context/Error.h"
#include "Plinth/Plinth.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Skyhaul
{
namespace
{
const char* KeyedFailureMessage(const Nimbrel::Context::Error* error)
{
    return error ? error->GetMessage().c_str() : "";
}

// Separates an empty key from an absent one, which ReadRequestKey both returns as "". {"lid": ""}
// gives true here, {"lid": 7} and {} give false.
bool HoldsTextRequestKey(const nlohmann::json& result)
{
    if (!result.is_object())
        return false;
    const auto lid = result.find("lid");
    return lid != result.end() && lid->is_string();
}

// The listener's own key in a copy of the result. A result that cannot hold a member goes as it came.
nlohmann::json WithRequestKey(const nlohmann::json& result, const char* key)
{
    nlohmann::json copy = result;
    // Indexing a null value by name turns it into an object, so null becomes {"lid": key}. On an
    // array, number or text the same indexing would throw, hence the check.
    if (copy.is_null() || copy.is_object())
        copy["lid"] = key;
    return copy;
}

// This overload and the next let the template call either callable type. The success flag is
// dropped here, so such a caller can tell a failure only from the value.
void CallKeyedEntry(const KeyedReplyCallback& callback, bool, const nlohmann::json& value)
{
    callback(value);
}

void CallKeyedEntry(const OfferCompletedCallback& callback, bool success, const nlohmann::json& value)
{
    callback(success, value);
}
}

std::string ReadRequestKey(const nlohmann::json& result)
{
    return HoldsTextRequestKey(result) ? result.at("lid").get<std::string>() : std::string();
}

template <typename Callable> void StandardKeyedListener<Callable>::OnSuccess(const nlohmann::json& result)
{
    // A "lid" of another type passes this check: {"lid": 7} reads as "" and can reach only an
    // entry registered under "".
    if (this->m_Pending.empty() || !result.is_object() || !result.contains("lid"))
        return;
    Callable callable;
    if (this->Take(ReadRequestKey(result), callable))
        CallKeyedEntry(callable, true, result);
}

template <typename Callable>
void StandardKeyedListener<Callable>::OnFail(const nlohmann::json& result,
                                             const Nimbrel::Context::Error* error)
{
    if (m_FailureName)
        Plinth::DebugPrintf("%s failed: %s\n", m_FailureName, KeyedFailureMessage(error));
    if (this->m_Pending.empty())
        return;
    const std::string key = ReadRequestKey(result);
    Callable callable;
    // With {"lid": "A"} only the entry under A is called, and nobody if none waits there. With
    // {"lid": ""} the entry under "" gets the result first, then the code below gives null to the
    // rest.
    if (HoldsTextRequestKey(result) && this->Take(key, callable))
        CallKeyedEntry(callable, false, result);
    if (!key.empty())
        return;
    // A failure without its request's key may be any of them. What registers meanwhile waits on.
    std::map<std::string, Callable> pending;
    // The loop runs over a local map, so a callback that registers again changes m_Pending without
    // disturbing the iteration and is not called in this round.
    pending.swap(this->m_Pending);
    for (auto& entry : pending)
        CallKeyedEntry(entry.second, false, nlohmann::json());
}

// The template's member bodies live in this file and the header declares these instantiations
// extern. Another callable type needs its own line here and a CallKeyedEntry overload.
template class StandardKeyedListener<KeyedReplyCallback>;
template class StandardKeyedListener<OfferCompletedCallback>;

GetLeaderboardCommandListener::GetLeaderboardCommandListener() : StandardKeyedListener("GetLeaderboard") {}

RegisterDTCommandListener::RegisterDTCommandListener() : StandardKeyedListener(nullptr) {}

GetDeepLinkCommandListener::GetDeepLinkCommandListener() : StandardKeyedListener("Deeplink") {}

GetOfferCompletedListiner::GetOfferCompletedListiner() : StandardKeyedListener(nullptr) {}

void GetTournamentDataListener::OnSuccess(const nlohmann::json& result)
{
    Resolve(result);
}

void GetTournamentDataListener::OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error)
{
    Plinth::DebugPrintf("GetTournamentDataListener:OnFail error: %s\n", KeyedFailureMessage(error));
    Resolve(result);
}

void GetTournamentDataListener::Resolve(const nlohmann::json& result)
{
    KeyedReplyCallback callback;
    // Without a text "lid" the lookup uses "", so callers waiting under other keys keep waiting,
    // even on a failure.
    if (!m_Pending.empty() && Take(ReadRequestKey(result), callback))
        callback(result);
}

GetOfferPurchaseListiner::GetOfferPurchaseListiner(std::function<void()> updatePlayerTags)
    : m_UpdatePlayerTags(std::move(updatePlayerTags))
{}

void GetOfferPurchaseListiner::OnSuccess(const nlohmann::json& result)
{
    const nlohmann::json copy = WithRequestKey(result, kKey);
    OfferPurchaseEntry entry;
    if (Take(kKey, entry))
        entry.callback(entry.context, true, copy);
    // Runs after the caller has its answer, and also when no entry was waiting.
    if (m_UpdatePlayerTags)
        m_UpdatePlayerTags();
}

void GetOfferPurchaseListiner::OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error)
{
    Plinth::DebugPrintf("purchase offer failed: %s\n", KeyedFailureMessage(error));
    const nlohmann::json copy = WithRequestKey(result, kKey);
    OfferPurchaseEntry entry;
    if (Take(kKey, entry))
        entry.callback(entry.context, false, copy);
}

void GetClaimVideoAdListiner::OnSuccess(const nlohmann::json& result)
{
    const nlohmann::json copy = WithRequestKey(result, kKey);
    ClaimVideoAdEntry entry;
    if (Take(kKey, entry))
        entry.callback(entry.context, true, copy);
}

void GetClaimVideoAdListiner::OnFail(const nlohmann::json& result, const Nimbrel::Context::Error* error)
{
    // Read before Take, which removes the entry; afterwards the table no longer tells whether a
    // claim was waiting for this reply.
    const bool claimed = HasPending();
    const nlohmann::json copy = WithRequestKey(result, kKey);
    ClaimVideoAdEntry entry;
    if (Take(kKey, entry))
        entry.callback(entry.context, false, copy);
    if (!claimed || !error || error->GetCodeValue() != kOfferExpiredCode)
        return;
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowPopup(DialogManager::kPopupDeepLinkOfferExpired);
}

void GetAssignedLidListener::OnSuccess(const nlohmann::json& result)
{
    // TakeCallback empties the slot first, so a callback may set a new one while it runs. It gets
    // a copy, which stays valid if that new request replaces the reply behind the result.
    if (const KeyedReplyCallback callback = TakeCallback())
        callback(nlohmann::json(result));
}

void GetAssignedLidListener::OnFail(const nlohmann::json&, const Nimbrel::Context::Error* error)
{
    // The cast makes the code unsigned, so -1 reaches the caller as 4294967295.
    const uint32_t code = error ? static_cast<uint32_t>(error->GetCodeValue()) : 0;
    if (const KeyedReplyCallback callback = TakeCallback())
        callback(nlohmann::json{{"err", code}});
}

void GetFriendsListener::OnSuccess(const nlohmann::json& result)
{
    if (const KeyedReplyCallback callback = TakeCallback())
        callback(nlohmann::json(result));
}

// The lambda holds the bridge by reference and runs only on a purchase success, so the bridge must
// outlive these listeners but is not called during construction.
KeyedRequestListeners::KeyedRequestListeners(Nimbrel_Helper& bridge)
    : offerPurchase([&bridge] { bridge.UpdatePlayerTags(true); })
{}
}
