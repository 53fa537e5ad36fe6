// The keeper of the push handlers: one per client manager, which owns it. Each live subscription
// instance has a handler here under its instance id; the map holds the handler's only strong
// reference and the session's socket a weak one, so erasing the entry ends the delivery. It also
// keeps the manager's subscribe and unsubscribe commands and makes the instance ids.
//
// Threads: the map is unguarded and belongs to the thread that creates and destroys the instances
// (the main thread); the socket's lists guard their own additions. NewInstanceId may run on any
// thread.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class Subscribe;
class Unsubscribe;
}

namespace Subscriptions
{
class SubscriptionInstance;

class SubscriptionManager : public Object
{
public:
    using Handler = std::function<void(const nlohmann::json&)>;

    explicit SubscriptionManager(const Object* owner);
    ~SubscriptionManager() override;

    // Copies the owner's context, then keeps the first registered Subscribe and Unsubscribe commands
    // of its manager (null for a kind it did not register, or without a manager).
    void Setup(const Object* owner) override;

    Commands::Subscribe* GetSubscribeCommand() const { return m_SubscribeCommand; }
    Commands::Unsubscribe* GetUnsubscribeCommand() const { return m_UnsubscribeCommand; }

    // Pushes named id reach the instance's OnEvent from now on. A handler already kept under the id
    // is released, so only the latest receives. The instance must unregister before it goes.
    void Register(const std::string& id, SubscriptionInstance* instance);
    // False when nothing was kept under the id.
    bool Unregister(const std::string& id);
    const std::map<std::string, std::shared_ptr<Handler>>& GetHandlers() const { return m_Handlers; }

    // 36 characters, 8-4-4-4-12 lower-case hex digits: the monotonic clock, two generator draws and a
    // counter. The generator and the counter carry over from id to id.
    std::string NewInstanceId();

    static constexpr uint32_t kIdSeed = 48271;

private:
    std::map<std::string, std::shared_ptr<Handler>> m_Handlers;
    Commands::Subscribe* m_SubscribeCommand = nullptr;
    Commands::Unsubscribe* m_UnsubscribeCommand = nullptr;
    std::mutex m_IdMutex;
    uint32_t m_IdState = kIdSeed;
    uint32_t m_IdCounter = kIdSeed;
};
}
}
