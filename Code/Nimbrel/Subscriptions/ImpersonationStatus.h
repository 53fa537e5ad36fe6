// The "impersonation-status" channel: the status of impersonation exchanges.
#pragma once

#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/ImpersonationStatusInstance.h"

namespace Nimbrel
{
namespace Subscriptions
{
class ImpersonationStatus : public BaseSubscriptionTempl<ImpersonationStatusInstance>
{
public:
    explicit ImpersonationStatus(const Object* owner) : BaseSubscriptionTempl(owner, kChannel) {}

    static constexpr const char* kChannel = "impersonation-status";
};
}
}
