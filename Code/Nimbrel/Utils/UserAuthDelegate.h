// The platform-account sign-in's delegate: takes the platform's authorisation answers, stores the
// signed-in user as the settings' platform-account identifier when asked to, and hands every waiting
// caller the result. One per process, made by the first platform-services object.
//
// Threads: answers may come on any thread; the settings change and the callbacks run at the current
// client's next manager update.
#pragma once

#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/CallbackList.h"
#include "Nimbrel/Utils/Utils.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Utils
{
class UserAuthDelegate
{
public:
    using Dispatcher = CallbackList<Utils::LoginWithAppleResult>;

    // The process's delegate, made on first use.
    static UserAuthDelegate& Get();

    Dispatcher* dispatcher() const { return m_Dispatcher.get(); }
    bool identifierStoreEnabled() const { return m_IdentifierStoreEnabled.load(); }
    void setIdentifierStoreEnabled(bool enabled) { m_IdentifierStoreEnabled.store(enabled); }

    // The platform's answer: a credential, a cancel or a failure. Any thread.
    void DidComplete(const Platform::IPlatform::PlatformAccountAnswer& answer);
    void DidCompleteWithAuthorization(const Platform::IPlatform::PlatformAccountAnswer& answer);
    void DidCompleteWithError(const std::string& domain, int64_t code);

    // False, after calling back false, when the settings hold no platform-account identifier;
    // otherwise asks the platform for its state and calls back at a manager update with true only
    // for an authorised credential. Main thread.
    bool getCredentialState(std::function<void(bool)> callback);

private:
    UserAuthDelegate();
    struct Delivery;
    // Hands the result to the current client's next update, where the waiting callbacks get it; a
    // result with no client to take it is dropped.
    void Deliver(std::shared_ptr<Delivery> delivery);

    std::unique_ptr<Dispatcher> m_Dispatcher;
    std::atomic<bool> m_IdentifierStoreEnabled{true};
};
}
}
