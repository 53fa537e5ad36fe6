/*
 * Checks how application events travel from the app delegate to the registered user delegates, and
 * how orientation names become a mask and an angle. URLs that arrive before a registration wait in
 * a bounded queue and are replayed by SetUserDelegates, followed by the launch call. Registration,
 * queue and flags are shared by the whole process, so the fixture resets them around each test.
 */
#include "Platform/AppDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{
// Writes each callback into one list, so that tests can check the order across different callbacks
// as well as the arguments.
class RecordingDelegates : public UserDelegates_Ios
{
public:
    std::vector<std::string> calls;
    bool handleOpenURL(const std::string& url, const std::string* source) override
    {
        // The source is optional; "@" and its text are added only when one was passed.
        calls.push_back("url:" + url + (source ? "@" + *source : ""));
        return true;
    }
    void appLaunchedWithOptions() override { calls.emplace_back("launched"); }
    void appWillResignActive() override { calls.emplace_back("resign"); }
    void appDidBecomeActive() override { calls.emplace_back("active"); }
};

class Delegate : public testing::Test
{
protected:
    // Reset before as well as after, so a test does not depend on what ran earlier in the process.
    void SetUp() override { ResetDelegateState(); }
    void TearDown() override { ResetDelegateState(); }
};
}

TEST_F(Delegate, UrlsBeforeRegistrationAreReplayedBeforeLaunchOptions)
{
    AppDelegate app;
    const std::string source = "mail";
    // False means that no delegate took the URL; it is kept for later all the same.
    EXPECT_FALSE(app.OpenURL("skyhaul.hbrk://a", nullptr));
    EXPECT_FALSE(app.OpenURL("skyhaul.hbrk://b", &source));
    RecordingDelegates d;
    SetUserDelegates(&d);
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"url:skyhaul.hbrk://a", "url:skyhaul.hbrk://b@mail", "launched"}));
    EXPECT_TRUE(app.OpenURL("skyhaul.hbrk://c", nullptr));
}

TEST_F(Delegate, QueueHoldsTwoHundredFiftySixRequests)
{
    AppDelegate app;
    // One more than the queue holds: u0 to u255 are kept and u256 is dropped.
    for (int i = 0; i < 257; ++i)
        app.OpenURL("u" + std::to_string(i), nullptr);
    EXPECT_EQ(AppDelegate::GetPendingUrlCount(), AppDelegate::kMaxPendingUrls);
    RecordingDelegates d;
    SetUserDelegates(&d);
    // 256 replayed URLs and the final "launched" make 257 calls, so index 255 is the last URL.
    ASSERT_EQ(d.calls.size(), 257u);
    EXPECT_EQ(d.calls[255], "url:u255");
}

TEST_F(Delegate, UrlsAfterUnregistrationAreDropped)
{
    AppDelegate app;
    {
        // Leaving this scope destroys the registered object, and that alone must clear the
        // registration.
        RecordingDelegates d;
        SetUserDelegates(&d);
    }
    EXPECT_EQ(GetUserDelegates(), nullptr);
    EXPECT_FALSE(app.OpenURL("late", nullptr));
    // A URL after an unregistration is not queued, unlike one before the first registration.
    EXPECT_EQ(AppDelegate::GetPendingUrlCount(), 0u);
}

TEST_F(Delegate, LifeCycleFollowsTheActiveFlagAndReachesTheDelegates)
{
    AppDelegate app;
    RecordingDelegates d;
    SetUserDelegates(&d);
    app.ApplicationWillResignActive();
    EXPECT_FALSE(AppDelegate::IsActive());
    app.ApplicationDidBecomeActive();
    EXPECT_TRUE(AppDelegate::IsActive());
    EXPECT_EQ(d.calls, (std::vector<std::string>{"launched", "resign", "active"}));
}

TEST_F(Delegate, ResetForgetsThatTheGameStarted)
{
    EXPECT_FALSE(AppDelegate::IsGameStarted());
    AppDelegate::SetGameStarted(true);
    EXPECT_TRUE(AppDelegate::IsGameStarted());
    ResetDelegateState();
    EXPECT_FALSE(AppDelegate::IsGameStarted());
}

TEST(Orientation, FirstEntryDecidesPortraitAndAngle)
{
    // The mask joins all entries, while portrait and angle follow the first: upside down and
    // portrait give 8 + 4 = 12, with the angle 180 of upside down.
    const struct
    {
        std::vector<std::string> entries;
        uint32_t mask;
        bool portrait;
        int angle;
    } cases[] = {
        {{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}, 3, false, 270},
        {{"UIInterfaceOrientationPortrait"}, 4, true, 0},
        {{"UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationPortrait"}, 12, true, 180},
        {{"UIInterfaceOrientationLandscapeLeft"}, 1, false, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.front());
        const OrientationInfo info = DetectOrientations(c.entries);
        EXPECT_EQ(info.mask, c.mask);
        EXPECT_EQ(info.portrait, c.portrait);
        EXPECT_EQ(info.angle, c.angle);
    }
}

TEST(Orientation, OldDelegateSupportsPortraitOnTablets)
{
    AppDelegate6 d;
    // The two masks differ by the single bit 4, which is set only when the argument is true.
    EXPECT_EQ(d.SupportedInterfaceOrientationsForWindow(true), 30u);
    EXPECT_EQ(d.SupportedInterfaceOrientationsForWindow(false), 26u);
}
