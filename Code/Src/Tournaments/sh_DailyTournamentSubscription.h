// The game's subscription to the game services' "daily-race-channel", and its live instance: it joins
// and leaves the player's daily-race groups and turns the group's pushed notices into game events. The
// server manager owns the subscription and its one instance.
//
// Threads: made, used and destroyed on the main thread; OnEvent runs where the client delivers pushes
// and only queues main-thread tasks.
#pragma once

#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionInstance.h"

#include <cstdint>
#include <future>
#include <string>

namespace Skyhaul
{
class DailyTournamentSubscriptionInstance;

class DailyTournamentSubscription
    : public Nimbrel::Subscriptions::BaseSubscriptionTempl<DailyTournamentSubscriptionInstance>
{
public:
    // The owner is the client's subscription manager.
    explicit DailyTournamentSubscription(const Nimbrel::Object* owner);
    ~DailyTournamentSubscription() override;
};

class DailyTournamentSubscriptionInstance : public Nimbrel::Subscriptions::SubscriptionInstance
{
public:
    // The owner is the subscription, the channel its channel.
    DailyTournamentSubscriptionInstance(const Nimbrel::Object* owner, const std::string& channel);
    ~DailyTournamentSubscriptionInstance() override;

    // The group's notices reach the player from now on. Nobody waits for the reply: a lost message is
    // repaired by the resend after the next connection.
    std::future<bool> SubscribeGroup(const std::string& playerId, const std::string& lid, int32_t group);
    std::future<bool> UnsubscribeGroup(const std::string& lid, int32_t group);

    // Malformed notices are dropped.
    void OnEvent(const nlohmann::json& event) override;
};
}
