// Stand-in for the daily-race subscription on the game services' channel "daily-race-channel" and its
// shared instance, which subscribes and unsubscribes channels by group. Records its calls in
// StandInLog. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Skyhaul
{
class DailyTournamentSubscriptionInstance
{
public:
    void Subscribe(const std::string& playerId, const std::string& channel, int32_t group);
    void Unsubscribe(const std::string& channel, int32_t group);
};

class DailyTournamentSubscription
{
public:
    DailyTournamentSubscription() = default;
    ~DailyTournamentSubscription() = default;
    DailyTournamentSubscription(const DailyTournamentSubscription&) = delete;
    DailyTournamentSubscription& operator=(const DailyTournamentSubscription&) = delete;
};
}
