// The keeper of the server-push subscriptions: one per manager, which owns it. It holds the owning
// handle of each subscription's callback by key (the session keeps only a weak reference, so erasing
// an entry ends the delivery) and the subscribe and unsubscribe commands it sends with, found among
// the manager's registered commands when the manager attaches it.
//
// Made, attached and destroyed on the main thread.
#pragma once

#include "Nimbrel/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Nimbrel
{
class Manager;
namespace Commands
{
class Subscribe;
class Unsubscribe;
}
namespace Context
{
class Error;
}
namespace Utils
{
class ResponseData;
}

namespace Subscriptions
{
class SubscriptionManager : public Object
{
public:
    using Callback = std::shared_ptr<std::function<void()>>;
    using ResponseCallback = std::shared_ptr<std::function<void(Utils::ResponseData*)>>;
    using FailureCallback = std::shared_ptr<std::function<void(Utils::ResponseData*, Context::Error*)>>;

    // Starts with the owner's eight context pointers, or none without an owner; allocates nothing.
    explicit SubscriptionManager(const Object* owner);
    // Lets the failure callback go, then the response callback, then the subscriptions.
    ~SubscriptionManager() override;

    // Takes the manager's context pointers and the first registered Subscribe and Unsubscribe
    // commands (null for a kind the manager did not register).
    void Attach(Manager* manager);

    const std::map<std::string, Callback>& GetSubscriptions() const { return m_Subscriptions; }
    Commands::Subscribe* GetSubscribeCommand() const { return m_SubscribeCommand; }
    Commands::Unsubscribe* GetUnsubscribeCommand() const { return m_UnsubscribeCommand; }
    const ResponseCallback& GetResponseCallback() const { return m_ResponseCallback; }
    const FailureCallback& GetFailureCallback() const { return m_FailureCallback; }

private:
    std::map<std::string, Callback> m_Subscriptions;
    Commands::Subscribe* m_SubscribeCommand = nullptr;
    Commands::Unsubscribe* m_UnsubscribeCommand = nullptr;
    ResponseCallback m_ResponseCallback;
    FailureCallback m_FailureCallback;
};
}
}
