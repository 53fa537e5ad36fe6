// The game-services client the client's harnesses drive: one manager over the tests' in-memory
// platform and a game listener that records nothing. Its console's lines are dropped; they would pile
// up in the platform's log over a run.
#pragma once

#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <string>

namespace FuzzSupport
{
inline Nimbrel::Manager& Client()
{
    static TestSupport::MemoryPlatform platform;
    static TestSupport::NullManagerListener listener;
    static Nimbrel::Manager manager(&listener, platform);
    static const bool quiet = [] {
        manager.GetConsole()->SetLogCallback([](int, const std::string&) { return true; });
        return true;
    }();
    (void)quiet;
    return manager;
}
}
