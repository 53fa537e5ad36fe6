// The cloud kit's remote configuration: in-app defaults, a fetch of the service's values (the
// answers file's "remoteConfig" "values"), their activation, and reads of the active values over
// the defaults.
#pragma once

#include "Sdk/Firebase/Firebase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace firebase
{
namespace remote_config
{
// What a fetch without an expiry of its own lets a cached fetch live.
constexpr uint64_t kDefaultCacheExpirationSeconds = 12 * 60 * 60;

struct DefaultValue
{
    std::string key;
    int64_t value = 0;
};

class RemoteConfig
{
public:
    // The one instance, whatever the app.
    static RemoteConfig* GetInstance(const App* app);

    // Completes on the kit's thread with the answers' "initialize" reply.
    Future<void> Initialize();
    // Replaces all the defaults.
    void SetDefaults(const std::vector<DefaultValue>& defaults);
    // Completes on the kit's thread with the answers' "fetch" reply; on success the service's values
    // wait for activation.
    Future<void> Fetch();
    // Completes on the kit's thread with the answers' "activate" reply and whether fetched values
    // became active (false when none waited).
    Future<bool> Activate();
    // The keys of the defaults and the active values that start with the prefix, sorted, each once.
    std::vector<std::string> GetKeysByPrefix(const std::string& prefix);
    // The active value; else the default in decimal; else empty.
    std::string GetString(const std::string& key);

private:
    RemoteConfig() = default;
};
}
}
