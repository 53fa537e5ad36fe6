// One live push subscription on the client: it takes an instance id from the subscription manager,
// registers itself there under that id, asks the server with "subscribe" for its channel's events
// and sends "unsubscribe" at once when it is destroyed. Concrete instances handle the pushes in
// OnEvent. Users hold instances by shared ownership; every instance goes before the manager.
//
// Threads: made, used and destroyed on the main thread; OnEvent runs where the session's socket
// delivers pushes. A future from Subscribe may be waited on from any thread.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <future>
#include <memory>
#include <set>
#include <string>

namespace Nimbrel
{
namespace Utils
{
class NimbrelUserData;
}

namespace Subscriptions
{
class SubscriptionInstance : public Object
{
public:
    // The owner (its subscription) must be attached to a manager.
    SubscriptionInstance(const Object* owner, const std::string& channel);
    // Sends "unsubscribe" with the id and the channel now, subscribed or not, and unregisters. A
    // subscribe still unanswered then ends with a broken promise.
    ~SubscriptionInstance() override;

    // Sends "subscribe" with the id, the channel and args (null for none); the value reaches the
    // command's callbacks as its user data. The future becomes true once the reply's batch was
    // evaluated without an error, false otherwise; the instance may subscribe again after either.
    std::future<bool> Subscribe(const nlohmann::json& args, bool now, void* value = nullptr);
    // One push addressed to the instance id.
    virtual void OnEvent(const nlohmann::json& event) = 0;

    const std::string& GetChannel() const { return m_Channel; }
    const std::string& GetId() const { return m_Id; }

private:
    using PendingSet = std::set<Utils::NimbrelUserData*>;

    std::string m_Channel;
    std::string m_Id;
    // The user data of unanswered subscribes; the reply deletes each one, which takes it out.
    std::shared_ptr<PendingSet> m_Pending;
};
}
}
