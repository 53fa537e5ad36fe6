// The account plugin's sign-in object.
#include "Nimbrel/Plugins/HarbrookId/Login.h"

#include <atomic>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
namespace
{
std::atomic<Login*> g_LoginInstance{nullptr};
}

Login::~Login()
{
    Login* self = this;
    // Clears the pointer only while it still names this login, so a replacement stays installed; a
    // failed exchange overwrites self.
    g_LoginInstance.compare_exchange_strong(self, nullptr);
}

Login* Login::GetInstance()
{
    return g_LoginInstance.load();
}

void Login::SetInstance(Login* instance)
{
    g_LoginInstance.store(instance);
}
}
}
}
