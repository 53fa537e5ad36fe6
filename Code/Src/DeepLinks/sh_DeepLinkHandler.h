// Stand-in for the handler of the links that open the game: one process-wide object, made on first use,
// that registers for its events at the server manager's start-up and leaves the event bus at the game
// context's teardown. Records both in StandInLog. Main thread, except GetInstance.
#pragma once

#include "Core/Event/sh_EventHandler.h"

namespace Skyhaul
{
class DeepLinkHandler : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "DeepLinkHelper";

    // Made on the first call from any thread, destroyed at program exit. Kept with the server manager.
    static DeepLinkHandler* GetInstance();

    // Registers with the event bus for the game-services and start-screen events.
    void Init();
    // Leaves the event bus when registered.
    void Deinit();

    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    DeepLinkHandler() : EventHandler(kHandlerName) {}
    ~DeepLinkHandler() override;

    bool m_Registered = false;
};
}
