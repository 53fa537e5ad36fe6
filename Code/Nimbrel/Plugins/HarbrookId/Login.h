// The account plugin's sign-in object: its state listeners hear (plugin, state) each time the player
// signs in to the account (kSignedIn) or out of it (kSignedOut). The client's plugin is published as
// the process-wide instance; there is none until the account login is set up (or a test installs
// one). Listeners may be added from any thread; states are reported on the main thread.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <cstdint>

namespace Nimbrel
{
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

    Login() = default;
    virtual ~Login();
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    // Null unless installed; not owned. The instance clears itself when it is destroyed.
    static Login* GetInstance();
    static void SetInstance(Login* instance);

    StateListeners& GetStateListeners() { return m_StateListeners; }

private:
    StateListeners m_StateListeners;
};
}
}
}
