// Player-subscription records from fuzzed bytes, as the session takes them: the first byte chooses
// whether they come from the store (bit 0) and whether they arrive as a "get-subscriptions" result
// (bit 1) rather than straight from a reply; the rest is the JSON text of the "subscriptions" value.
// Nothing may throw or crash. Afterwards the session holds exactly the members whose records parse,
// each with its name and the values read, the store holds the value's text, and the listeners heard
// of every record made and of every name that went.
#include "Nimbrel/Commands/GetSubscriptions.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Subscription.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace
{
using nlohmann::json;

// Integers pass whatever their sign, so -1 fits. A float is cut toward zero first: -0.5 becomes
// -0.0 and passes, -1.0 fails, and 2^64 itself is already too large. Booleans and strings fail.
bool FitsUnsigned(const json& value)
{
    if (value.is_number_integer())
        return true;
    if (!value.is_number_float())
        return false;
    const double number = std::trunc(value.get<double>());
    return number >= 0.0 && number < 18446744073709551616.0;
}

// Unlike FitsUnsigned, this accepts booleans and holds integers to the range at both ends.
bool FitsInt32(const json& value)
{
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (value.is_boolean())
        return true;
    // Tested before the signed case because is_number_integer() is also true for unsigned values.
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(kMax);
    if (value.is_number_integer())
        return value.get<int64_t>() >= static_cast<int64_t>(kMin) &&
               value.get<int64_t>() <= static_cast<int64_t>(kMax);
    if (!value.is_number_float())
        return false;
    // The range applies after the fraction is dropped, so 2147483647.9 fits and 2147483648.0 does
    // not.
    const double number = std::trunc(value.get<double>());
    return number >= kMin && number <= kMax;
}

// Only "valid" is required. The other three may be absent, but a null in one of them counts as
// present and fails the record.
bool Parses(const json& record)
{
    if (!record.is_object())
        return false;
    auto valid = record.find("valid");
    auto code = record.find("code");
    auto state = record.find("state");
    auto platform = record.find("platform");
    return valid != record.end() && FitsUnsigned(*valid) && (code == record.end() || FitsUnsigned(*code)) &&
           (state == record.end() || state->is_string()) &&
           (platform == record.end() || FitsInt32(*platform));
}

// The two sets are filled by the listeners during a run; fromStorage is set beforehand and is the
// flag every added notice must carry.
struct Heard
{
    std::set<std::string> added;
    std::set<std::string> removed;
    bool fromStorage = false;
};

// The static initialiser registers the listeners on the first call only, so later calls must pass
// the same session. The listeners write to the one static Heard, which callers reset by
// assignment.
Heard& Listen(Nimbrel::Context::Session& session)
{
    static Heard heard;
    static const bool listening = [&session] {
        session.GetSubscriptionAddedListeners().Add(
            [](Nimbrel::Context::Subscription* subscription, bool fromStorage) {
                // insert() reports false for a name already there, so a second notice for one name
                // in the same run fails.
                FuzzSupport::Check(heard.added.insert(subscription->GetName()).second);
                FuzzSupport::Check(fromStorage == heard.fromStorage);
            },
            false);
        session.GetSubscriptionRemovedListeners().Add(
            [](Nimbrel::Context::Subscription* subscription) {
                FuzzSupport::Check(heard.removed.insert(subscription->GetName()).second);
            },
            false);
        return true;
    }();
    (void)listening;
    return heard;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // With exceptions off, bad text yields a discarded value. A one-byte input leaves an empty
    // range and ends here too.
    const json value = json::parse(data + 1, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    const bool fromStorage = (data[0] & 1) != 0;
    const bool asResult = (data[0] & 2) != 0;

    Nimbrel::Manager& manager = FuzzSupport::Client();
    Nimbrel::Context::Session& session = *manager.GetSession();
    Heard& heard = Listen(session);
    // Names left by earlier inputs, copied before the call below replaces them.
    std::set<std::string> before;
    for (const auto& entry : session.GetPlayerSubscriptions())
        before.insert(entry.first);
    heard = Heard();
    // A command result never counts as coming from the store: a first byte of 1 expects true, 3
    // expects false.
    heard.fromStorage = fromStorage && !asResult;

    if (asResult) {
        Nimbrel::Utils::RequestData request;
        request.AddCommand(manager.GetCommand<Nimbrel::Commands::GetSubscriptions>(), nullptr, nullptr);
        const json reply = {{"status", "ok"},
                            {"data", {{"ccrd", json::array({{{"subscriptions", value}}})}}}};
        // No reply targets: only the command's own callback hands the value on.
        Nimbrel::Utils::ResponseBuilder builder(&manager, nullptr);
        builder.BuildFromReply(request, reply);
        builder.Process();
    } else {
        session.SetPlayerSubscriptions(value, fromStorage);
    }

    // Stays empty when the value is not an object, so every earlier subscription must then go.
    std::set<std::string> expected;
    if (value.is_object()) {
        for (const auto& [name, record] : value.items()) {
            if (Parses(record))
                expected.insert(name);
        }
    }
    std::set<std::string> held;
    for (const auto& [name, subscription] : session.GetPlayerSubscriptions()) {
        held.insert(name);
        FuzzSupport::Check(subscription->GetName() == name);
        FuzzSupport::Check(subscription->GetOwner() == &session);
        const json& record = value[name];
        const auto state = record.find("state");
        FuzzSupport::Check(subscription->GetState() ==
                           (state != record.end() ? state->get<std::string>() : std::string("active")));
        // Negative and fractional numbers are accepted but converted, so only unsigned ones are
        // compared exactly.
        if (record["valid"].is_number_unsigned())
            FuzzSupport::Check(subscription->GetValid() == record["valid"].get<uint64_t>());
    }
    FuzzSupport::Check(held == expected);
    // With a and b held before and b and c expected, both b and c must be announced as added,
    // while a must be heard as removed and b must not.
    FuzzSupport::Check(heard.added == expected);
    for (const std::string& name : before)
        FuzzSupport::Check(heard.removed.count(name) == (expected.count(name) == 0 ? 1u : 0u));
    // Compared as parsed JSON, so spacing does not matter, but records that failed to parse as
    // subscriptions must still be in the stored text.
    const json stored = json::parse(
        manager.GetUtils()->GetStoredString(Nimbrel::Context::Session::kSubscriptionsKey), nullptr, false);
    FuzzSupport::Check(stored == value);
    return 0;
}
