// An instance of the "impersonation-request" channel. What the server pushes there is not settled,
// so its events are taken and left alone.
#pragma once

#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionInstance.h"

namespace Nimbrel
{
namespace Subscriptions
{
class ImpersonationRequestInstance : public SubscriptionInstance
{
public:
    explicit ImpersonationRequestInstance(const BaseSubscription* subscription)
        : SubscriptionInstance(subscription, subscription->GetChannel())
    {}

    void OnEvent(const nlohmann::json&) override {}
};
}
}
