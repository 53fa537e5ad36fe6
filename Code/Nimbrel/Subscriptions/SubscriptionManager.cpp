// The subscription manager's construction, attachment and release order.
#include "Nimbrel/Subscriptions/SubscriptionManager.h"

#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Manager.h"

namespace Nimbrel
{
namespace Subscriptions
{
SubscriptionManager::SubscriptionManager(const Object* owner) : Object(owner) {}

SubscriptionManager::~SubscriptionManager()
{
    m_FailureCallback.reset();
    m_ResponseCallback.reset();
    m_Subscriptions.clear();
}

void SubscriptionManager::Attach(Manager* manager)
{
    Setup(manager);
    m_SubscribeCommand = manager != nullptr ? manager->GetCommand<Commands::Subscribe>() : nullptr;
    m_UnsubscribeCommand = manager != nullptr ? manager->GetCommand<Commands::Unsubscribe>() : nullptr;
}
}
}
