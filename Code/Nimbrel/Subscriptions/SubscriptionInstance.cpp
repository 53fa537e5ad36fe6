// Subscription instances: registration, subscribe with a completion, unsubscribe on destruction.
#include "Nimbrel/Subscriptions/SubscriptionInstance.h"

#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/Utils/NimbrelUserData.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Subscriptions
{
namespace
{
// A subscribe's user data that the instance can find again: a request the manager refused, or a
// batch dropped unanswered, would otherwise leave it, and its future, waiting for ever.
class PendingSubscribe : public Utils::NimbrelUserData
{
public:
    PendingSubscribe(const Object* owner, void* value,
                     std::shared_ptr<std::set<Utils::NimbrelUserData*>> pending)
        : NimbrelUserData(owner, value), m_Pending(std::move(pending))
    {
        m_Pending->insert(this);
    }
    ~PendingSubscribe() override { m_Pending->erase(this); }

private:
    std::shared_ptr<std::set<Utils::NimbrelUserData*>> m_Pending;
};
}

SubscriptionInstance::SubscriptionInstance(const Object* owner, const std::string& channel)
    : Object(owner), m_Channel(channel), m_Pending(std::make_shared<PendingSet>())
{
    SubscriptionManager* manager = GetSubscriptionManager();
    PLINTH_ASSERT(manager != nullptr);
    m_Id = manager->NewInstanceId();
    manager->Register(m_Id, this);
}

SubscriptionInstance::~SubscriptionInstance()
{
    SubscriptionManager* manager = GetSubscriptionManager();
    if (Commands::Unsubscribe* unsubscribe = manager->GetUnsubscribeCommand()) {
        std::string id = m_Id;
        std::string channel = m_Channel;
        unsubscribe->Send(id, channel, true);
    }
    manager->Unregister(m_Id);
    // Each deletion takes itself out of the set.
    while (!m_Pending->empty())
        delete *m_Pending->begin();
}

std::future<bool> SubscriptionInstance::Subscribe(const nlohmann::json& args, bool now, void* value)
{
    Commands::Subscribe* subscribe = GetSubscriptionManager()->GetSubscribeCommand();
    if (subscribe == nullptr) {
        std::promise<bool> refused;
        refused.set_value(false);
        return refused.get_future();
    }
    auto* userData = new PendingSubscribe(this, value, m_Pending);
    std::future<bool> done = userData->GetCompletion().get_future();
    subscribe->Send(m_Id, m_Channel, args, userData, now);
    return done;
}
}
}
