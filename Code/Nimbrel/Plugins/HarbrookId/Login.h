// The account plugin's sign-in object, as the game sees it: the lists it registers on, each called
// with the login first. Its state listeners hear kSignedIn or kSignedOut; the logged-in, verification,
// verification-expired and error listeners hear what their names say. This one records nothing and
// fires nothing of its own: it stands in until the account login lands, and tests fire its lists.
// The client's plugin is published as the process-wide instance; there is none until the account
// login is set up (or a test installs one). Listeners may be added from any thread; the lists are
// fired on the main thread.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <cstdint>
#include <string>

namespace Nimbrel
{
class Object;
namespace Context
{
class Error;
}
namespace Utils
{
class ResponseData;
}
namespace Plugins
{
namespace HarbrookId
{
class Login
{
public:
    static constexpr int32_t kSignedIn = 0;
    static constexpr int32_t kSignedOut = 1;

    using StateListeners = Utils::CallbackList<Login*, int32_t>;
    // (login, account id).
    using LoggedInListeners = Utils::CallbackList<Login*, const std::string&>;
    // (login, verification id, e-mail address, ms left to verify).
    using VerificationListeners =
        Utils::CallbackList<Login*, const std::string&, const std::string&, uint64_t>;
    using VerificationExpiredListeners = Utils::CallbackList<Login*>;
    using ErrorListeners = Utils::CallbackList<Login*, Utils::ResponseData*, Context::Error*>;

    Login() = default;
    // The owner is the client object the login belongs to; not owned.
    explicit Login(const Object* owner) : m_Owner(owner) {}
    virtual ~Login();
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    // Null unless installed; not owned. The instance clears itself when it is destroyed.
    static Login* GetInstance();
    static void SetInstance(Login* instance);

    const Object* GetOwner() const { return m_Owner; }

    StateListeners& GetStateListeners() { return m_StateListeners; }
    LoggedInListeners& GetLoggedInListeners() { return m_LoggedInListeners; }
    VerificationListeners& GetVerificationListeners() { return m_VerificationListeners; }
    VerificationExpiredListeners& GetVerificationExpiredListeners() { return m_VerificationExpiredListeners; }
    ErrorListeners& GetErrorListeners() { return m_ErrorListeners; }

private:
    const Object* m_Owner = nullptr;
    StateListeners m_StateListeners;
    LoggedInListeners m_LoggedInListeners;
    VerificationListeners m_VerificationListeners;
    VerificationExpiredListeners m_VerificationExpiredListeners;
    ErrorListeners m_ErrorListeners;
};
}
}
}
