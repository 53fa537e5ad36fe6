// The base of the push subscriptions the manager registers: one per channel.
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
    const std::string& GetChannel() const { return m_Channel; }

private:
    std::string m_Channel;
};
}
}
