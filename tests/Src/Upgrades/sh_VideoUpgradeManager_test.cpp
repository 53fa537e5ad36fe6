// The video upgrade manager hands each accepted video's reward to the callback of the key it was
// started under, once, and nothing to a video it did not start.
#include "Src/Upgrades/sh_VideoUpgradeManager.h"

#include "Src/Ads/sh_VideoAdsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::VideoAdsManager;
using Skyhaul::VideoUpgradeManager;

// Fixture that pairs the process-wide upgrade manager with a new ads manager for each test. The
// ads answers are static and the callbacks live in the single instance, so both outlast a test;
// SetUp and TearDown each reset them so that no test depends on the one before.
class VideoUpgradeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VideoAdsManager::ResetAnswers();
        m_Ads = std::make_unique<VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
        // The manager is the program's one instance and may predate this video-ads manager.
        m_Ads->RegisterHandler(&Manager());
        ForgetKeys();
    }

    // The order matters: using up a pending key needs a live ads manager to deliver the reward, so
    // m_Ads is destroyed only after that.
    void TearDown() override
    {
        // A key left pending must not wait into the next test.
        const std::string pending = Manager().GetPendingKey();
        // A reward clears the pending key only if a callback is registered under it. After a
        // sequence that ends with "A" pending and unregistered, the empty callback gives the
        // reward something to run, and the key is cleared.
        if (!pending.empty()) {
            Manager().RegisterCallback(pending.c_str(), [] {});
            m_Ads->DeliverReward("coins", 1);
            Manager().UnregisterCallback(pending.c_str());
        }
        ForgetKeys();
        m_Ads.reset();
        VideoAdsManager::ResetAnswers();
    }

    static VideoUpgradeManager& Manager() { return VideoUpgradeManager::GetInstance(); }

    // Covers the keys the sequences use. A sequence with a new key needs it added here, or its
    // callback would stay in the single instance holding a reference to a dead local vector. Keys
    // that were never registered are passed here too.
    void ForgetKeys()
    {
        for (const char* key : {"A", "B"})
            Manager().UnregisterCallback(key);
    }

    std::unique_ptr<VideoAdsManager> m_Ads;
};

TEST_F(VideoUpgradeManagerTest, AnswersWhetherAVideoCanBeShownFromTheCurrentPlacement)
{
    VideoAdsManager::SetCurrentPlacement("rewarded_A");
    EXPECT_FALSE(Manager().CanShowVideo());
    VideoAdsManager::SetReady("rewarded_A", true);
    EXPECT_TRUE(Manager().CanShowVideo());
    // The daily limit outweighs readiness: the placement is still ready here, yet the answer turns
    // false.
    VideoAdsManager::SetDailyLimitReached("rewarded_A", true);
    EXPECT_FALSE(Manager().CanShowVideo());
    // With no ads manager alive the question must still be answerable, and the answer is no.
    m_Ads.reset();
    EXPECT_FALSE(Manager().CanShowVideo());
    m_Ads = std::make_unique<VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
}

// One step of a sequence: what the test does, and the callback runs it leads to.
struct VideoStep
{
    enum Kind
    {
        Register,
        Unregister,
        ShowAccepted,
        ShowRefused,
        Reward,
        Close,
        OpenFailed,
    } kind;
    // Needed by Register, Unregister and both Show steps. Reward, Close and OpenFailed carry no
    // key, so the upgrade manager has to remember which one it started.
    const char* key = nullptr;
    // For Register, the tag the callback writes when it runs.
    const char* tag = nullptr;
};

struct VideoSequence
{
    const char* name;
    std::vector<VideoStep> steps;
    std::vector<std::string> ran;
    // The key still waiting for its reward after the last step.
    const char* pendingAfter;
};

class VideoUpgradeSequences : public VideoUpgradeManagerTest,
                              public testing::WithParamInterface<VideoSequence>
{
};

TEST_P(VideoUpgradeSequences, RunTheCallbacksOfTheirAcceptedVideos)
{
    // The callbacks capture this local by reference, so none may run after the body returns.
    // TearDown respects that by replacing the pending key's callback before it delivers.
    std::vector<std::string> ran;
    for (const VideoStep& step : GetParam().steps)
        switch (step.kind) {
        case VideoStep::Register: {
            const std::string tag = step.tag;
            Manager().RegisterCallback(step.key, [&ran, tag] { ran.push_back(tag); });
            break;
        }
        case VideoStep::Unregister:
            Manager().UnregisterCallback(step.key);
            break;
        case VideoStep::ShowAccepted:
        case VideoStep::ShowRefused:
            // The answer has to be in place before ShowVideo, which acts on it during the call.
            VideoAdsManager::SetShowAnswer(step.kind == VideoStep::ShowAccepted);
            Manager().ShowVideo(step.key);
            break;
        case VideoStep::Reward:
            m_Ads->DeliverReward("coins", 1);
            break;
        case VideoStep::Close:
            m_Ads->DeliverClose();
            break;
        case VideoStep::OpenFailed:
            m_Ads->DeliverOpenFailed();
            break;
        }
    EXPECT_EQ(ran, GetParam().ran);
    EXPECT_EQ(Manager().GetPendingKey(), GetParam().pendingAfter);
}

using S = VideoStep;
// In "TheLastStartedKeyIsRewarded", showing "A" makes it pending, showing "B" overwrites it, and
// the one reward runs "b" and clears the key. A close leaves the key pending, while a failed open
// drops it. Each name becomes part of a test name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    VideoUpgradeManagerTest, VideoUpgradeSequences,
    testing::Values(
        VideoSequence{
            "ASecondCallbackReplacesTheFirst",
            {{S::Register, "A", "first"}, {S::Register, "A", "second"}, {S::ShowAccepted, "A"}, {S::Reward}},
            {"second"},
            ""},
        VideoSequence{"TheLastStartedKeyIsRewarded",
                      {{S::Register, "A", "a"},
                       {S::Register, "B", "b"},
                       {S::ShowAccepted, "A"},
                       {S::ShowAccepted, "B"},
                       {S::Reward}},
                      {"b"},
                      ""},
        VideoSequence{"ARewardAfterUnregisteringRunsNothingAndKeepsTheKey",
                      {{S::Register, "A", "a"}, {S::ShowAccepted, "A"}, {S::Unregister, "A"}, {S::Reward}},
                      {},
                      "A"},
        VideoSequence{"ASecondRewardRunsNothing",
                      {{S::Register, "A", "a"}, {S::ShowAccepted, "A"}, {S::Reward}, {S::Reward}},
                      {"a"},
                      ""},
        VideoSequence{"ARefusedShowLeavesNothingPendingForAnotherVideosReward",
                      {{S::Register, "A", "a"}, {S::ShowRefused, "A"}, {S::Reward}},
                      {},
                      ""},
        VideoSequence{"AFailedOpenClearsTheKey",
                      {{S::Register, "A", "a"}, {S::ShowAccepted, "A"}, {S::OpenFailed}, {S::Reward}},
                      {},
                      ""},
        VideoSequence{"ARewardAfterTheCloseStillRuns",
                      {{S::Register, "A", "a"}, {S::ShowAccepted, "A"}, {S::Close}, {S::Reward}},
                      {"a"},
                      ""}),
    [](const testing::TestParamInfo<VideoSequence>& info) { return std::string(info.param.name); });

TEST(VideoAdHandler, RegistersWithTheManagerThatExistsAndLeavesItWhenDestroyed)
{
    // Must exist before any handler is built, because a handler registers itself in its
    // constructor.
    VideoAdsManager ads(nullptr, adsystem::Parameters(), nullptr);
    struct Counting : Skyhaul::VideoAdHandler
    {
        Counting() : VideoAdHandler("Counting") {}
        void OnVideoReward(const char*, int, const VideoArgs&) override { ++rewards; }
        int rewards = 0;
    };
    auto handler = std::make_unique<Counting>();
    EXPECT_EQ(handler->GetName(), "Counting");
    ads.DeliverReward("coins", 1);
    EXPECT_EQ(handler->rewards, 1);
    // The constructor has already registered this handler, so a second registration is refused and
    // the handler is not listed twice.
    EXPECT_FALSE(ads.RegisterHandler(handler.get()));
    handler.reset();
    // A destroyed handler is no longer listed, so the delivery reaches nothing freed.
    ads.DeliverReward("coins", 1);
    Counting later;
    // The first removal succeeds only because construction listed the handler; the second finds
    // nothing to remove.
    EXPECT_TRUE(ads.UnregisterHandler(&later));
    EXPECT_FALSE(ads.UnregisterHandler(&later));
}
}
