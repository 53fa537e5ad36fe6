// Stand-in for the ad system's event module, where the game's analytics and attribution events go:
// records its calls in StandInCalls. Main thread only.
#pragma once

#include "AdSystem/Parameters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace adsystem
{
class Communicator;

// The phone's object values of an event: integers and numbers.
using NativeValue = std::variant<int64_t, double>;
using NativeParameters = std::map<std::string, NativeValue>;

constexpr int kProviderAttribution = 1;

class Events
{
public:
    // The communicator is not owned and must outlive the module.
    static std::unique_ptr<Events> Create(Communicator* communicator, const Parameters& parameters);
    ~Events();

    void SendEvent(int provider, const char* name, const std::map<std::string, std::string>& stringParams,
                   const NativeParameters& nativeParams);
    // The game services' player id, which the providers' reports carry.
    void SetPlayerId(const std::string& playerId);

private:
    Events() = default;
};
}
