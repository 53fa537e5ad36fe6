// A server channel that subscription instances serve: the manager registers one per channel, with the
// subscription manager as owner, and keeps it for its own lifetime. BaseSubscriptionTempl names the
// instance class of a channel and adds nothing else.
#pragma once

#include "Nimbrel/Object.h"

#include <string>

namespace Nimbrel
{
namespace Subscriptions
{
class BaseSubscription : public Object
{
public:
    BaseSubscription(const Object* owner, const char* channel) : Object(owner), m_Channel(channel) {}
    ~BaseSubscription() override = default;

    const std::string& GetChannel() const { return m_Channel; }

private:
    std::string m_Channel;
};

template <typename T> class BaseSubscriptionTempl : public BaseSubscription
{
public:
    using Instance = T;

    using BaseSubscription::BaseSubscription;
};
}
}
