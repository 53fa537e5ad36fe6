// Stand-in for the daily-race subscription on the game services' channel "daily-race-channel" and its
// shared instance, which subscribes and unsubscribes channels by group. Records its calls in
// StandInLog. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Nimbrel::Subscriptions
{
class SubscriptionManager;
}

namespace Skyhaul
{
class DailyTournamentSubscription;

class DailyTournamentSubscriptionInstance
{
public:
    // The subscription is not owned and must outlive the instance.
    explicit DailyTournamentSubscriptionInstance(DailyTournamentSubscription* subscription);

    void Subscribe(const std::string& playerId, const std::string& channel, int32_t group);
    void Unsubscribe(const std::string& channel, int32_t group);
};

class DailyTournamentSubscription
{
public:
    // On the subscription manager of the game services (not owned; null without them).
    explicit DailyTournamentSubscription(Nimbrel::Subscriptions::SubscriptionManager* manager);
    ~DailyTournamentSubscription();
    DailyTournamentSubscription(const DailyTournamentSubscription&) = delete;
    DailyTournamentSubscription& operator=(const DailyTournamentSubscription&) = delete;

    Nimbrel::Subscriptions::SubscriptionManager* GetSubscriptionManager() const { return m_Manager; }

private:
    Nimbrel::Subscriptions::SubscriptionManager* m_Manager;
};
}
