// The daily-race subscription's stand-in.
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
DailyTournamentSubscriptionInstance::DailyTournamentSubscriptionInstance(
    DailyTournamentSubscription* subscription)
{
    StandInLog::Record(StandInCall("DailyTournamentSubscriptionInstance::DailyTournamentSubscriptionInstance",
                                   subscription ? "subscription" : "null"));
}

void DailyTournamentSubscriptionInstance::Subscribe(const std::string& playerId, const std::string& channel,
                                                    int32_t group)
{
    StandInLog::Record(
        StandInCall("DailyTournamentSubscriptionInstance::Subscribe", playerId, channel, group));
}

void DailyTournamentSubscriptionInstance::Unsubscribe(const std::string& channel, int32_t group)
{
    StandInLog::Record(StandInCall("DailyTournamentSubscriptionInstance::Unsubscribe", channel, group));
}

DailyTournamentSubscription::DailyTournamentSubscription(Nimbrel::Subscriptions::SubscriptionManager* manager)
    : m_Manager(manager)
{
    StandInLog::Record(StandInCall("DailyTournamentSubscription::DailyTournamentSubscription",
                                   manager ? "subscriptionManager" : "null"));
}

DailyTournamentSubscription::~DailyTournamentSubscription()
{
    StandInLog::Record("DailyTournamentSubscription::~DailyTournamentSubscription()");
}
}
