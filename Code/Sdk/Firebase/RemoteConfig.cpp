// The remote configuration of the cloud kit's stand-in.
#include "Sdk/Firebase/RemoteConfig.h"

#include "Sdk/Firebase/Firebase_private.h"

#include <set>

namespace firebase
{
namespace remote_config
{
namespace
{
// Imitates a remote configuration service with prepared answers: each call locks the shared kit
// and journals itself, then reads or changes the kit's state. Values move in stages, from the
// answers to the fetched values and from there to the active ones, and reads prefer the active
// values to the defaults. Initialize, Fetch and Activate copy their reply under the lock and leave
// the rest to a request on the kit's thread, so a Fetch has to finish before Activate finds
// anything to move.
bool Succeeded(const Reply& reply)
{
    return reply.status == FutureStatus::Complete && reply.error == 0;
}
}

RemoteConfig* RemoteConfig::GetInstance(const App*)
{
    static RemoteConfig instance;
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.GetInstance");
    return &instance;
}

Future<void> RemoteConfig::Initialize()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.Initialize");
    const Outcome outcome{kit.answers.initializeReply, nullptr};
    return Future<void>(StartRequest([outcome] { return outcome; }));
}

void RemoteConfig::SetDefaults(const std::vector<DefaultValue>& defaults)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    nlohmann::ordered_json journalled = nlohmann::ordered_json::object();
    kit.defaults.clear();
    for (const DefaultValue& d : defaults) {
        // A key given twice keeps its last value, in the journal as in the defaults: a = 1
        // followed by a = 2 leaves a at 2.
        journalled[d.key] = d.value;
        kit.defaults[d.key] = d.value;
    }
    JournalKit(kit, "RemoteConfig.SetDefaults", {{"defaults", journalled}});
}

Future<void> RemoteConfig::Fetch()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.Fetch", {{"cacheExpirationSeconds", kDefaultCacheExpirationSeconds}});
    // Reply and values are copied at the call, so answers that change before the request runs do
    // not alter what it delivers. A failed reply leaves earlier fetched values waiting.
    const Reply reply = kit.answers.fetchReply;
    const std::map<std::string, std::string> values = kit.answers.remoteValues;
    return Future<void>(StartRequest([reply, values] {
        if (Succeeded(reply)) {
            Kit& k = TheKit();
            auto finishLock = LockKit(k);
            k.fetchedValues = values;
        }
        return Outcome{reply, nullptr};
    }));
}

Future<bool> RemoteConfig::Activate()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.Activate");
    const Reply reply = kit.answers.activateReply;
    return Future<bool>(StartRequest([reply] {
        bool activated = false;
        if (Succeeded(reply)) {
            Kit& k = TheKit();
            auto finishLock = LockKit(k);
            if (k.fetchedValues) {
                // The fetched set replaces the active one whole, so a key it lacks reads as its
                // default again. The reset makes a second Activate without a new Fetch report
                // false.
                k.activeValues = std::move(*k.fetchedValues);
                k.fetchedValues.reset();
                activated = true;
            }
        }
        return Outcome{reply, std::make_shared<bool>(activated)};
    }));
}

std::vector<std::string> RemoteConfig::GetKeysByPrefix(const std::string& prefix)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.GetKeysByPrefix", {{"prefix", prefix}});
    std::set<std::string> keys;
    // A key shorter than the prefix does not match; an empty prefix matches each key.
    for (const auto& entry : kit.defaults)
        if (entry.first.compare(0, prefix.size(), prefix) == 0)
            keys.insert(entry.first);
    for (const auto& entry : kit.activeValues)
        if (entry.first.compare(0, prefix.size(), prefix) == 0)
            keys.insert(entry.first);
    return {keys.begin(), keys.end()};
}

std::string RemoteConfig::GetString(const std::string& key)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "RemoteConfig.GetString", {{"key", key}});
    const auto active = kit.activeValues.find(key);
    if (active != kit.activeValues.end())
        return active->second;
    const auto fallback = kit.defaults.find(key);
    return fallback != kit.defaults.end() ? std::to_string(fallback->second) : std::string();
}
}
}
