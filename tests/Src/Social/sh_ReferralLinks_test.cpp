// Short referral links over the cloud kit's stand-in: nothing without dynamic links, a preview only
// with both its texts, and the event sent on the main thread at the server manager's task run, not on
// the kit's thread that completes the request; a failed request sends nothing.
#include "Src/Social/sh_ReferralLinks.h"

#include "Platform/AppDelegate.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/GameDataRig.h"
#include "Src/sh_ServerManager.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace Firebase = Skyhaul::Firebase;
using nlohmann::json;

// Serves both as the configured domain and as the start of the expected short links.
constexpr const char* kDomain = "https://kite.example/go";

// The links it hears, each with the thread it heard it on.
class ReadyLinks : public Skyhaul::EventHandler
{
public:
    ReadyLinks() : EventHandler("ReadyLinks")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("REFERRAL_LINK_READY");
    }
    // Takes the handler off the bus before the object goes, so no event can reach a destroyed
    // listener.
    ~ReadyLinks() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The argument is a bare pointer, so the text is copied into a string that outlasts the
        // event. Links and threads are pushed together and match by position.
        links.push_back(static_cast<const Skyhaul::Event&>(event).GetArg<const char*>("ReferralLink"));
        threads.push_back(std::this_thread::get_id());
        return 1;
    }

    std::vector<std::string> links;
    std::vector<std::thread::id> threads;
};

class ReferralLink : public testing::Test
{
protected:
    // Firebase is deliberately not initialised here: each test picks the kit's answers first, and
    // one of them asks for a link before any initialisation.
    void SetUp() override
    {
        m_Journal = m_Dir.Path() + "journal.jsonl";
        unsetenv("SKYHAUL_FIREBASE_ANSWERS");
        setenv("SKYHAUL_FIREBASE_JOURNAL", m_Journal.c_str(), 1);
        firebase::Reset();
        m_Settings = Platform::GetLaunchSettings();
        Platform::LaunchSettings settings = m_Settings;
        settings.bundle.dynamicLinksDomain = kDomain;
        Platform::SetLaunchSettings(settings);
    }
    void TearDown() override
    {
        // The wait comes before the shutdown so that no completion is running while the glue goes
        // down.
        firebase::WaitUntilIdle();
        Firebase::Shutdown();
        firebase::Reset();
        unsetenv("SKYHAUL_FIREBASE_JOURNAL");
        Platform::SetLaunchSettings(m_Settings);
    }

    // The kit answers as the text says; then the glue initialises dynamic links.
    void InitFirebase(const std::string& answers = "{}") const
    {
        // The answers file must be in place before the app is created, because the result of the
        // initialisation itself can come from it.
        firebase::SetAnswersPath(m_Dir.WriteFile("answers.json", answers));
        Firebase::_Init(firebase::App::Create());
    }
    // Lets the kit complete every request, then runs the tasks the completions queued.
    void Settle()
    {
        // The order matters: running the tasks first could miss completions that the kit's thread
        // has yet to queue.
        firebase::WaitUntilIdle();
        m_Server.RunTasks();
    }
    std::vector<json> ShortLinkRequests() const
    {
        return TestSupport::ReadJournalCalls(m_Journal, {"DynamicLinks.GetShortLink"});
    }

    TestSupport::GameDataRig m_Rig;
    // Members are destroyed in reverse order, so the server manager goes first, then this
    // listener, and the rig last.
    ReadyLinks m_Heard;
    Skyhaul::ServerManager m_Server;
    TestSupport::TempDir m_Dir;
    std::string m_Journal;
    Platform::LaunchSettings m_Settings;
};

TEST_F(ReferralLink, NothingHappensWithoutDynamicLinks)
{
    // Asked before any initialisation. The second request below follows an initialisation that
    // failed, and the checks at the end cover both.
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", "Fly with me",
                                "https://kite.example/i.png");
    InitFirebase(R"({"dynamicLinks": {"initResult": "missingDependency"}})");
    ASSERT_NE(Firebase::GetDynamicLinksInitResult(), 0);
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", "Fly with me",
                                "https://kite.example/i.png");
    Settle();
    EXPECT_TRUE(ShortLinkRequests().empty());
    EXPECT_TRUE(m_Heard.links.empty());
}

TEST_F(ReferralLink, APreviewNeedsBothTheDescriptionAndThePicture)
{
    InitFirebase();
    // A missing picture or a missing description drops the whole preview but not the request, so
    // three requests are expected in call order, and only the last has the tags.
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", "Fly with me", nullptr);
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", nullptr, "https://kite.example/i.png");
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", "Fly with me",
                                "https://kite.example/i.png");
    const std::vector<json> requests = ShortLinkRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (const json& request : requests) {
        EXPECT_EQ(request.at("link"), "https://kite.example/invite?p=7");
        EXPECT_EQ(request.at("domainUriPrefix"), kDomain);
        EXPECT_EQ(request.at("pathLength"), "short");
    }
    EXPECT_FALSE(requests[0].contains("socialMetaTags"));
    EXPECT_FALSE(requests[1].contains("socialMetaTags"));
    // The title is sent as an empty string and not left out. The extra parentheses keep the macro
    // from splitting the braced value at its commas.
    EXPECT_EQ(
        requests[2].at("socialMetaTags"),
        (json{{"title", ""}, {"description", "Fly with me"}, {"imageUrl", "https://kite.example/i.png"}}));
}

TEST_F(ReferralLink, TheLinkIsAnnouncedOnTheMainThreadAtTheTaskRun)
{
    InitFirebase();
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", "Fly with me",
                                "https://kite.example/i.png");
    // Only the wait, without the task run: the request is now complete on the kit's side, yet
    // nothing may have been heard.
    firebase::WaitUntilIdle();
    EXPECT_TRUE(m_Heard.links.empty());
    m_Server.RunTasks();
    EXPECT_EQ(m_Heard.links, std::vector<std::string>{std::string(kDomain) + "/link1"});
    EXPECT_EQ(m_Heard.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(ReferralLink, AFailedRequestAnnouncesNothing)
{
    // Three separate ways for a request to fail. Each has to be enough on its own to keep the
    // event back.
    const struct
    {
        const char* what;
        const char* answers;
    } cases[] = {
        {"an error code", R"({"dynamicLinks": {"shortLink": {"error": 3, "message": "quota"}}})"},
        {"an error text", R"({"dynamicLinks": {"shortLink": {"linkError": "bad link"}}})"},
        {"a status other than complete", R"({"dynamicLinks": {"shortLink": {"status": "invalid"}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitFirebase(c.answers);
        Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", nullptr, nullptr);
        Settle();
        // The request was made and only its result failed. The count is one in each turn, not one,
        // two and three, so the journal does not add up over the cases.
        EXPECT_EQ(ShortLinkRequests().size(), 1u);
        EXPECT_TRUE(m_Heard.links.empty());
        // The kit is shut down and reset within the loop so that the next turn can initialise it
        // with its own answers.
        Firebase::Shutdown();
        firebase::Reset();
    }
    // The refused domain is the kit's own failure.
    InitFirebase();
    // The domain is changed after the initialisation and still takes effect, so it is read when
    // the link is asked for. TearDown restores the settings saved in SetUp.
    Platform::LaunchSettings settings = Platform::GetLaunchSettings();
    settings.bundle.dynamicLinksDomain = "http://kite.example/go";
    Platform::SetLaunchSettings(settings);
    Skyhaul::CreateReferralLink("https://kite.example/invite?p=7", nullptr, nullptr);
    Settle();
    EXPECT_TRUE(m_Heard.links.empty());
}
}
