// A client manager over the in-memory platform, with a game listener that records nothing.
#pragma once

#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TestSupport
{
class ClientFixture : public ::testing::Test
{
protected:
    static constexpr int kProbedFrames = 2000;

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

    // Frames one judging spacing of the wall clock apart, each once the prober's workers have
    // finished and ready() holds: the prober judges at most once per spacing of its clock, and the
    // clock stands still between frames, so a cycle whose workers ended after the frame that first
    // looked at it would otherwise wait for good.
    [[nodiscard]] bool ProbedUntil(const std::function<bool()>& done, float dt = 0.016f,
                                   const std::function<bool()>& ready = {})
    {
        for (int frame = 0; frame < kProbedFrames; ++frame) {
            const Nimbrel::Utils::ConnectionProber* prober = Client().GetUtils()->GetHelper()->GetProber();
            if (prober != nullptr && !TestSupport::WaitFor([&] {
                    return prober->GetFinishedWorkerCount() == prober->GetWorkerCount();
                }))
                return false;
            if (ready && !ready())
                return false;
            platform.wallClockMs += Nimbrel::Utils::ConnectionProber::kTickSpacing;
            Client().Update(dt);
            if (done())
                return true;
        }
        ADD_FAILURE() << "no probe cycle came to the awaited end";
        return false;
    }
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
