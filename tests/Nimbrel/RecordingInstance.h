// A subscription instance for the client's tests: it keeps every event it receives in a list the
// test owns, which outlives the instance, so a test can also see that nothing reached one gone.
#pragma once

#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionInstance.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace TestSupport
{
class RecordingInstance : public Nimbrel::Subscriptions::SubscriptionInstance
{
public:
    RecordingInstance(const Nimbrel::Subscriptions::BaseSubscription& subscription,
                      std::vector<nlohmann::json>& events)
        : SubscriptionInstance(&subscription, subscription.GetChannel()), m_Events(events)
    {}

    void OnEvent(const nlohmann::json& event) override { m_Events.push_back(event); }

private:
    std::vector<nlohmann::json>& m_Events;
};
}
