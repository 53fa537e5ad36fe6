// A client manager over the in-memory platform, with a game listener that records nothing.
#pragma once

#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport
{
class ClientFixture : public ::testing::Test
{
protected:
    // Made on first use, so a test can fill the platform's stores first.
    Nimbrel::Manager& Client()
    {
        if (!m_Manager) {
            m_Manager = std::make_unique<Nimbrel::Manager>(m_GameListener != nullptr ? m_GameListener : &m_Listener,
                                                           platform);
            // Tests reach loopback only: probes and pings go where a test points them.
            m_Manager->GetUtils()->SetProbeHosts({});
            m_Manager->GetUtils()->SetPingUrls({});
        }
        return *m_Manager;
    }
    void ResetClient() { m_Manager.reset(); }
    // Before the client is made: the game listener it gets instead of the silent one. It must outlive
    // the client.
    void UseListener(Nimbrel::ManagerListener* listener) { m_GameListener = listener; }

    MemoryPlatform platform;

private:
    NullManagerListener m_Listener;
    Nimbrel::ManagerListener* m_GameListener = nullptr;
    std::unique_ptr<Nimbrel::Manager> m_Manager;
};
}
