// The "impersonation-request" channel: incoming requests to act as the player.
#pragma once

#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/ImpersonationRequestInstance.h"

namespace Nimbrel
{
namespace Subscriptions
{
class ImpersonationRequest : public BaseSubscriptionTempl<ImpersonationRequestInstance>
{
public:
    explicit ImpersonationRequest(const Object* owner) : BaseSubscriptionTempl(owner, kChannel) {}

    static constexpr const char* kChannel = "impersonation-request";
};
}
}
