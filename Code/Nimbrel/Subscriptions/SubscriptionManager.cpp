// The subscription manager: the commands it keeps, the handlers in the session's socket and the
// instance ids.
#include "Nimbrel/Subscriptions/SubscriptionManager.h"

#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Subscriptions/SubscriptionInstance.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/WebSocket.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Subscriptions
{
namespace
{
constexpr uint64_t kGeneratorModulus = 2147483647;
constexpr uint64_t kGeneratorMultiplier = 48271;

// Lowest nibble first: the digits run against the value's own order.
void AppendNibbles(std::string& text, uint64_t value, int count)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < count; ++i)
        text.push_back(kDigits[(value >> (4 * i)) & 0xF]);
}
}

SubscriptionManager::SubscriptionManager(const Object* owner) : Object(owner) {}

SubscriptionManager::~SubscriptionManager() = default;

void SubscriptionManager::Setup(const Object* owner)
{
    Object::Setup(owner);
    Manager* manager = GetManager();
    m_SubscribeCommand = manager != nullptr ? manager->GetCommand<Commands::Subscribe>() : nullptr;
    m_UnsubscribeCommand = manager != nullptr ? manager->GetCommand<Commands::Unsubscribe>() : nullptr;
}

void SubscriptionManager::Register(const std::string& id, SubscriptionInstance* instance)
{
    Handler handler = [instance](const nlohmann::json& event) { instance->OnEvent(event); };
    // The socket's entry is weak: the token kept here is the handler's only owner.
    Context::Session* session = GetSession();
    std::shared_ptr<Handler> token =
        session != nullptr ? session->GetWebSocket()->GetPushListeners(id).AddWeak(std::move(handler), false)
                           : std::make_shared<Handler>(std::move(handler));
    m_Handlers[id] = std::move(token);
}

bool SubscriptionManager::Unregister(const std::string& id)
{
    return m_Handlers.erase(id) != 0;
}

std::string SubscriptionManager::NewInstanceId()
{
    const uint64_t clock = GetUtils() != nullptr ? GetUtils()->GetPlatform().GetMonotonicNs() : 0;
    uint64_t r = 0;
    uint32_t counter = 0;
    {
        std::lock_guard<std::mutex> lock(m_IdMutex);
        for (int draw = 0; draw < 2; ++draw) {
            m_IdState = static_cast<uint32_t>(m_IdState * kGeneratorMultiplier % kGeneratorModulus);
            r = (r << 32) | m_IdState;
        }
        counter = ++m_IdCounter;
    }
    std::string digits;
    digits.reserve(32);
    AppendNibbles(digits, clock, 12);
    AppendNibbles(digits, r, 4);
    AppendNibbles(digits, counter, 4);
    AppendNibbles(digits, r >> 16, 12);
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20, 12);
}
}
}
