// The application's pause logic, driven through the platform's resign and become-active messages.
#include "Src/sh_Application.h"

#include "Nimbrel/Utils/RequestData.h"
#include "Platform/AppDelegate.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_StoreGlue.h"

#include <gtest/gtest.h>

namespace
{
// The tests send resign and become-active messages to a platform app delegate and read the outcome
// in two places: the application's own paused flag, and the appWasPaused mark on the first queued
// timing record. The fixture keeps one request recorded as sent from SetUp on, so that a pause has
// something to mark. Pause state, delegate state and timing records outlive a test object, so they
// are reset around each test.
class ApplicationPauseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::Application::ResetPauseState();
        Platform::ResetDelegateState();
        Platform::SetUserDelegates(&m_Delegates);
        NextRequest();
    }
    void TearDown() override
    {
        Skyhaul::SetPurchaseInProgress(false);
        Platform::ResetDelegateState();
        Skyhaul::Application::ResetPauseState();
        Skyhaul::RequestTiming::Reset();
    }

    // A pause marks the request under way as paused. Whether it did, and then a fresh request.
    bool Paused()
    {
        const std::vector<Skyhaul::RequestTiming::TimingRecord> records =
            Skyhaul::RequestTiming::GetQueuedRecords();
        const bool paused = !records.empty() && records.front().appWasPaused == 1;
        // The mark is used up by reading it: a second call with no new pause in between sees the
        // new request and returns false.
        NextRequest();
        return paused;
    }
    void NextRequest()
    {
        Skyhaul::RequestTiming::Reset();
        Skyhaul::RequestTiming::SetMeasureEnabled(true);
        Skyhaul::RequestTiming::RecordRequestSent(2, &m_Request, nullptr);
    }

    Nimbrel::Utils::RequestData m_Request;
    Skyhaul::MyUserDelegates m_Delegates;
    Platform::AppDelegate m_App;
};

TEST_F(ApplicationPauseTest, InactiveBeforeTheFirstManagementUpdatePausesOnlyAfterIt)
{
    // This report comes before SetStarted, so nothing pauses yet, but it is remembered:
    // UpdatePauseState below turns it into a pause without another message.
    m_App.ApplicationWillResignActive();
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Skyhaul::Application::IsPaused());

    Skyhaul::Application::SetStarted();
    Skyhaul::Application::UpdatePauseState();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Skyhaul::Application::IsPaused());
}

TEST_F(ApplicationPauseTest, TwoInactiveReportsPauseOnceAndBecomingActiveResumes)
{
    Skyhaul::Application::SetStarted();
    m_App.ApplicationWillResignActive();
    EXPECT_TRUE(Paused());
    m_App.ApplicationWillResignActive();
    EXPECT_FALSE(Paused()) << "already paused";
    EXPECT_TRUE(Skyhaul::Application::IsPaused());

    m_App.ApplicationDidBecomeActive();
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    m_App.ApplicationDidBecomeActive();
    // Reports are not counted against each other: after two become-active messages, one resign is
    // enough to pause.
    m_App.ApplicationWillResignActive();
    EXPECT_TRUE(Paused());
}

TEST_F(ApplicationPauseTest, AStorePaymentCountsAsPausedOnlyAfterStart)
{
    Skyhaul::SetPurchaseInProgress(true);
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    Skyhaul::Application::SetStarted();
    EXPECT_TRUE(Skyhaul::Application::IsPaused());
    Skyhaul::SetPurchaseInProgress(false);
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    EXPECT_FALSE(Paused());
}
}
