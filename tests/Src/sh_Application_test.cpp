// The application's pause logic, driven through the platform's resign and become-active messages.
#include "Src/sh_Application.h"

#include "Platform/AppDelegate.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class ApplicationPauseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::Application::ResetPauseState();
        Skyhaul::StandInLog::Clear();
        Platform::ResetDelegateState();
        Platform::SetUserDelegates(&m_Delegates);
    }
    void TearDown() override
    {
        Skyhaul::SetPurchaseInProgress(false);
        Platform::ResetDelegateState();
        Skyhaul::Application::ResetPauseState();
    }

    // Each pause tells the request timing that the application paused.
    static long Pauses()
    {
        const std::vector<std::string>& calls = Skyhaul::StandInLog::GetCalls();
        return std::count(calls.begin(), calls.end(), "RequestTiming::MarkAppPaused()");
    }

    Skyhaul::MyUserDelegates m_Delegates;
    Platform::AppDelegate m_App;
};

TEST_F(ApplicationPauseTest, InactiveBeforeTheFirstManagementUpdatePausesOnlyAfterIt)
{
    m_App.ApplicationWillResignActive();
    EXPECT_EQ(Pauses(), 0);
    EXPECT_FALSE(Skyhaul::Application::IsPaused());

    Skyhaul::Application::SetStarted();
    Skyhaul::Application::UpdatePauseState();
    EXPECT_EQ(Pauses(), 1);
    EXPECT_TRUE(Skyhaul::Application::IsPaused());
}

TEST_F(ApplicationPauseTest, TwoInactiveReportsPauseOnceAndBecomingActiveResumes)
{
    Skyhaul::Application::SetStarted();
    m_App.ApplicationWillResignActive();
    m_App.ApplicationWillResignActive();
    EXPECT_EQ(Pauses(), 1);
    EXPECT_TRUE(Skyhaul::Application::IsPaused());

    m_App.ApplicationDidBecomeActive();
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    m_App.ApplicationDidBecomeActive();
    m_App.ApplicationWillResignActive();
    EXPECT_EQ(Pauses(), 2);
}

TEST_F(ApplicationPauseTest, AStorePaymentCountsAsPausedOnlyAfterStart)
{
    Skyhaul::SetPurchaseInProgress(true);
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    Skyhaul::Application::SetStarted();
    EXPECT_TRUE(Skyhaul::Application::IsPaused());
    Skyhaul::SetPurchaseInProgress(false);
    EXPECT_FALSE(Skyhaul::Application::IsPaused());
    EXPECT_EQ(Pauses(), 0);
}
}
