// The game's device glue: escaping addresses, opening them and the review page and finding bundle
// resources through the engine platform, shared texts, user defaults that outlive their platform object,
// alerts that wait for nobody and the pasteboard under SDL's offscreen driver, and the client's notification
// delegate over the notification stand-in.
#include "Src/Platform/sh_PlatformUtils.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Nimbrel/Utils/UserNotificationDelegate.h"
#include "Platform/AppDelegate.h"
#include "Platform/Clipboard.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Notifications/Notifications.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The engine platform over a data folder of the test's own; it records the links it opens and
// counts the dialogs it was asked to show.
class DeviceGluePlatform : public Plinth::Platform::CNullPlatform
{
public:
    // The folder is handed out with its trailing slash, as the fixture passes it, and the string
    // is kept as a member so that the pointer from GetResourcePath stays valid as long as the
    // platform does.
    explicit DeviceGluePlatform(std::string dataFolder) : m_DataFolder(std::move(dataFolder)) {}
    const char* GetResourcePath() override { return m_DataFolder.c_str(); }
    void OpenLink(const char* url) override { links.emplace_back(url); }
    // Answers at once with 0 instead of waiting for a button, so a call that did reach it would
    // show up in the count and not hang the test.
    int ShowMessageDialog(const char*, const char*, const char**, unsigned) override
    {
        ++dialogs;
        return 0;
    }

    std::vector<std::string> links;
    int dialogs = 0;

private:
    std::string m_DataFolder;
};

class DeviceGlue : public testing::Test
{
protected:
    void SetUp() override { Plinth::Platform::SetPlatform(&m_Platform); }
    void TearDown() override { Plinth::Platform::SetPlatform(nullptr); }

    TestSupport::TempDir m_Dir;
    // The bundle is the subfolder data/ and not the temporary folder itself. That leaves room for
    // real files beside the bundle, which the lookup must refuse. It is built from m_Dir, which
    // therefore has to be declared first.
    DeviceGluePlatform m_Platform{m_Dir.Path() + "data/"};
};
}

TEST(EscapeUrl, EscapesWhatMayNotStandInAUrlAndKeepsTheRest)
{
    // Reserved characters pass because they give an address its structure; spaces, quotes,
    // brackets of the other kinds, control characters and bytes above 0x7E become %XX with
    // upper-case digits. For a '%' the next two characters decide: "%2f" is kept as written, lower
    // case included, while "%4" has only one digit after it, so its '%' turns into %25 and the
    // result is "%254".
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://example.com/support?data=a&b=c#top", "https://example.com/support?data=a&b=c#top"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"!$&'()*+,;=:@/?#[]", "!$&'()*+,;=:@/?#[]"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"line\nbreak\t\x7f", "line%0Abreak%09%7F"},
        // UTF-8 bytes one by one.
        {"https://example.com/grüße", "https://example.com/gr%C3%BC%C3%9Fe"},
        {"日", "%E6%97%A5"},
        // An escape already made stays; a lone '%' is escaped.
        {"a%20b%2fc", "a%20b%2fc"},
        {"100%", "100%25"},
        {"%4", "%254"},
        {"%zz", "%25zz"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Skyhaul::EscapeUrl(c.in), c.out);
    }
    // Null counts as an empty address and gives an empty string.
    EXPECT_EQ(Skyhaul::EscapeUrl(nullptr), "");
}

TEST_F(DeviceGlue, OpenURLHandsTheAddressToThePlatformUnchanged)
{
    TestSupport::LogCapture log;
    Skyhaul::OpenURL("https://example.com/a%20b?x=1");
    Skyhaul::OpenURL("");
    Skyhaul::OpenURL(nullptr);
    // Of the three calls only the first reaches the platform: empty and null addresses are dropped
    // and leave the log line checked below. The existing %20 is not escaped a second time, so
    // callers have to pass an address that is already escaped.
    EXPECT_EQ(m_Platform.links, std::vector<std::string>{"https://example.com/a%20b?x=1"});
    EXPECT_TRUE(log.Contains("OpenURL: no address")) << log.Text();
}

TEST_F(DeviceGlue, BundleResourceIsAFileInTheDataFolder)
{
    m_Dir.WriteFile("data/Reward.png", "png");
    m_Dir.WriteFile("data/Pictures/Icon.png", "png");
    m_Dir.WriteFile("data/Folder.png/inside", "");
    m_Dir.WriteFile("data/Plain", "no type");
    // This file really exists one level above the bundle, so the rows that climb out with ".."
    // fail because they are refused, not because there is nothing to find.
    const std::string outside = m_Dir.WriteFile("Secret.png", "png");
    // Cuts the four characters of ".png" off the full path, since the lookup adds the type itself.
    // Name and type together then spell an existing file, and the row shows that an absolute name
    // is still refused.
    const std::string absolute = outside.substr(0, outside.size() - 4);
    // An empty or null type adds no dot, so "Plain" is found as it stands and "Reward.png" can
    // carry its type in the name. Case counts, a directory is no resource even when its name fits,
    // and a type holding a slash does not lead into a subfolder. "Pictures/../../Secret" would end
    // at Secret.png beside data/, so going down first does not help.
    const struct
    {
        const char* name;
        const char* type;
        bool present;
    } cases[] = {
        {"Reward", "png", true},
        {"Pictures/Icon", "png", true},
        {"Plain", "", true},
        {"Plain", nullptr, true},
        {"Reward", "jpg", false},
        {"reward", "png", false},
        {"Folder", "png", false},
        {"", "png", false},
        {nullptr, "png", false},
        {"Reward.png", "", true},
        {"Pictures", "/Icon.png", false},
        {"../Secret", "png", false},
        {"Pictures/../../Secret", "png", false},
        {absolute.c_str(), "png", false},
    };
    for (const auto& c : cases) {
        // The null rows need their own text here because building a std::string from a null
        // pointer is undefined.
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " . " + (c.type ? c.type : "(null)"));
        EXPECT_EQ(Skyhaul::IsBundleResourcePresent(c.name, c.type), c.present);
    }
}

namespace
{
// The client's delegate, and a latch opened once it has handled an answer.
class ForwardingNotificationDelegate : public Nimbrel::Platform::IPlatform::NotificationDelegate
{
public:
    unsigned
    WillPresentNotification(const Nimbrel::Platform::IPlatform::NotificationRequest& notification) override
    {
        return Nimbrel::Utils::UserNotificationDelegate::Get().WillPresentNotification(notification);
    }
    // Passes the completion callback on by move, so the client's delegate alone decides when the
    // answer counts as completed. The latch opens only after that delegate has returned, which is
    // what lets the waiting test read the journal.
    void DidReceiveNotificationResponse(Nimbrel::Platform::IPlatform& center,
                                        const Nimbrel::Platform::IPlatform::NotificationResponse& response,
                                        std::function<void()> done) override
    {
        Nimbrel::Utils::UserNotificationDelegate::Get().DidReceiveNotificationResponse(center, response,
                                                                                       std::move(done));
        answered.Open();
    }

    TestSupport::Latch answered;
};

class ScriptedNotificationGlue : public DeviceGlue
{
protected:
    // Detaches the delegate before the platform is shut down, because a test that stops at a
    // failed assertion never reaches its own detaching line and the delegate is a local of that
    // test. The platform is null if the test stopped before Init. The base class comes last, so
    // the engine platform is still set during the shutdown.
    void TearDown() override
    {
        if (Nimbrel::Platform::LinuxPlatform* platform = Skyhaul::UserDefaults::GetPlatform())
            platform->SetNotificationDelegate(nullptr);
        Skyhaul::UserDefaults::Shutdown();
        Notifications::Reset();
        DeviceGlue::TearDown();
    }
};
}

// The picture comes from the bundle: that snooze tells no listener, and no client is needed.
TEST_F(ScriptedNotificationGlue, AScriptedSnoozeIsRescheduledWithItsPictureThroughTheGameDelegate)
{
    const std::string picture = m_Dir.WriteFile("data/Crate.png", "png");
    const std::string journal = m_Dir.Path() + "notifications.jsonl";
    // The inherited SetUp only sets the engine platform, so leftovers of earlier notification
    // tests have to be cleared here.
    Notifications::Reset();
    Notifications::SetJournalPath(journal);
    // The button's id matches the action of the answer below, which selects its delay of 1500. The
    // name under "url" has no type; it is found in the bundle as Crate.png, the file written
    // above.
    const nlohmann::json payload = {
        {"local", "true"},
        {"message", "crew_waiting"},
        {"custom", {{"btns", {{{"id", "snooze"}, {"delay", 1500}}}}, {"url", "Crate"}}}};
    const nlohmann::json answers = {{"responses",
                                     {{{"afterSeconds", 0},
                                       {"action", "snooze"},
                                       {"identifier", "n1"},
                                       {"body", "Crew"},
                                       {"userInfo", payload}}}}};
    // The journal and the scripted answers are both in place before Init and before a delegate is
    // attached, since the answer is due after 0 seconds and may arrive as soon as someone listens.
    Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", answers.dump()));
    Skyhaul::UserDefaults::Init(m_Dir.Path() + "save/", m_Dir.Path() + "caches/");
    ForwardingNotificationDelegate delegate;
    Skyhaul::UserDefaults::GetPlatform()->SetNotificationDelegate(&delegate);
    // The answer is awaited through the latch, not assumed to have been handled when the setter
    // returns. Detaching follows at once, because the delegate dies with this function while the
    // platform lives on until TearDown.
    ASSERT_TRUE(delegate.answered.Wait());
    Skyhaul::UserDefaults::GetPlatform()->SetNotificationDelegate(nullptr);

    // Keeps just these three kinds of journal entry, so other calls made during start-up do not
    // disturb the count or the positions below.
    const std::vector<nlohmann::json> calls =
        TestSupport::ReadJournalCalls(journal, {"AddRequest", "Response", "ResponseCompleted"});
    ASSERT_EQ(calls.size(), 3u) << nlohmann::json(calls).dump();
    // The positions matter: the answer arrives, the new reminder is added, and only then is the
    // answer reported as completed. Completing first would put the reminder last.
    EXPECT_EQ(calls[0],
              nlohmann::json(
                  {{"call", "Response"}, {"identifier", "n1"}, {"action", "snooze"}, {"delegate", true}}));
    const nlohmann::json& request = calls[1];
    EXPECT_EQ(request.at("call"), "AddRequest");
    // The repeated reminder gets an identifier of its own instead of reusing "n1", while its body
    // and its whole payload are carried over, buttons included.
    EXPECT_NE(request.at("identifier"), "n1");
    EXPECT_EQ(request.at("body"), "Crew");
    EXPECT_EQ(request.at("userInfo"), payload);
    // The button gives its delay in milliseconds and the request takes seconds: 1500 becomes 1.5.
    EXPECT_EQ(request.at("delay"), 1.5);
    ASSERT_EQ(request.at("attachments").size(), 1u);
    EXPECT_EQ(request.at("attachments")[0].at("path"), picture);
    EXPECT_EQ(calls[2], nlohmann::json({{"call", "ResponseCompleted"}, {"identifier", "n1"}}));
}

TEST_F(DeviceGlue, ShowAlertRecordsAndLogsItWithoutADialog)
{
    // The list of shown alerts is kept by the glue and not by the fixture, so it is emptied before
    // counting and again at the end.
    Skyhaul::ClearShownAlerts();
    TestSupport::LogCapture log;
    Skyhaul::ShowAlert("No connection", "Try again later.", "OK");
    Skyhaul::ShowAlert(nullptr, "Saved", nullptr);
    ASSERT_EQ(Skyhaul::GetShownAlerts().size(), 2u);
    const Skyhaul::ShownAlert& first = Skyhaul::GetShownAlerts()[0];
    EXPECT_EQ(first.title, "No connection");
    EXPECT_EQ(first.message, "Try again later.");
    EXPECT_EQ(first.button, "OK");
    // A null title or button is recorded as an empty string, so readers of the list never meet a
    // null.
    const Skyhaul::ShownAlert& second = Skyhaul::GetShownAlerts()[1];
    EXPECT_EQ(second.title, "");
    EXPECT_EQ(second.message, "Saved");
    EXPECT_EQ(second.button, "");
    // The fixture's platform counts each dialog request, so 0 here proves that both alerts went to
    // the record and the log alone.
    EXPECT_EQ(m_Platform.dialogs, 0);
    EXPECT_TRUE(log.Contains("Alert \"No connection\": Try again later. [OK]")) << log.Text();
    Skyhaul::ClearShownAlerts();
    EXPECT_TRUE(Skyhaul::GetShownAlerts().empty());
}

// Off the phone the review page opens as an address and a shared text only leaves a record and a log
// line; neither shows a dialog.
TEST_F(DeviceGlue, TheReviewPageOpensItsAddressAndASharedTextIsRecordedAndLogged)
{
    // The address of the review page comes from the launch settings, which are global. They are
    // set before the first row runs and put back to defaults at the end, so later tests do not see
    // this address.
    Platform::LaunchSettings launch;
    launch.bundle.reviewPageUrl = "https://kite.example/review";
    Platform::SetLaunchSettings(launch);
    // The actions are plain function pointers, so their lambdas capture nothing. The two sharing
    // rows return true themselves, which lets one check serve all the rows. A null text is still
    // recorded, as one empty entry, and the expected log text has the line break right after
    // "Share: " to show that nothing was printed in its place.
    const struct
    {
        const char* name;
        bool (*act)();
        std::vector<std::string> links;
        std::vector<std::string> shared;
        const char* logged;
    } cases[] = {
        {"rate the game", [] { return Skyhaul::OpenRateAppPage(); }, {"https://kite.example/review"}, {}, ""},
        {"share a text",
         [] {
             Skyhaul::ShareText("I served 40 passengers · Grüße");
             return true;
         },
         {},
         {"I served 40 passengers · Grüße"},
         "Share: I served 40 passengers · Grüße"},
        {"share nothing",
         [] {
             Skyhaul::ShareText(nullptr);
             return true;
         },
         {},
         {""},
         "Share: \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Links and shared texts pile up over the rows; without clearing both, the second row
        // would still see the link opened by the first.
        m_Platform.links.clear();
        Skyhaul::ClearSharedTexts();
        TestSupport::LogCapture log;
        EXPECT_TRUE(c.act());
        EXPECT_EQ(m_Platform.links, c.links);
        EXPECT_EQ(Skyhaul::GetSharedTexts(), c.shared);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(m_Platform.dialogs, 0);
    }
    Skyhaul::ClearSharedTexts();
    Platform::SetLaunchSettings(Platform::LaunchSettings());
}

namespace
{
// The fixture has the same name as the class it tests, so inside these tests an unqualified
// UserDefaults means the fixture. That is why the calls spell out Skyhaul::UserDefaults.
class UserDefaults : public testing::Test
{
protected:
    // Only prepares the launch settings, from which the platform takes its bundle values. Init is
    // left to each test, so that the state before it can be checked too.
    void SetUp() override
    {
        Platform::LaunchSettings launch;
        launch.osVersion = "16.4.1";
        launch.bundle.bundleIdentifier = "org.example.kite";
        launch.bundle.buildNumber = 412;
        launch.bundle.shortVersion = "1.4.2";
        Platform::SetLaunchSettings(launch);
    }
    void TearDown() override
    {
        // Shuts the platform down before the delegate state it was started from is reset. It also
        // covers a test that stopped halfway through.
        Skyhaul::UserDefaults::Shutdown();
        Platform::ResetDelegateState();
    }
    // Uses the same two folders on each call. A second Init after a Shutdown therefore finds what
    // the first one saved, which is what makes it a restart.
    void Init() { Skyhaul::UserDefaults::Init(SaveFolder(), m_Dir.Path() + "cache/"); }
    std::string SaveFolder() const { return m_Dir.Path() + "save/"; }

    TestSupport::TempDir m_Dir;
};
}

TEST_F(UserDefaults, AWrittenValueIsInTheFileAtOnceAndReadBackAfterARestart)
{
    Init();
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("userLang"), "");
    Skyhaul::UserDefaults::SetString("userLang", "de");
    Skyhaul::UserDefaults::SetString("offerdlc_winter", "1");

    // A second platform over the same folders, opened while the first is still running. It shares
    // no memory with the first, so it can know "de" only if SetString had already written the
    // file, without waiting for a shutdown.
    Nimbrel::Platform::LinuxPlatform::Config config;
    config.saveFolder = SaveFolder();
    config.cachesFolder = m_Dir.Path() + "cache/";
    Nimbrel::Platform::LinuxPlatform reader(config);
    EXPECT_EQ(reader.GetStoredString("userLang"), "de");

    // Now the game's own object goes and comes back. Both keys must survive, and one that was
    // never written reads as an empty string, not as an error.
    Skyhaul::UserDefaults::Shutdown();
    Init();
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("userLang"), "de");
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("offerdlc_winter"), "1");
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("offerdlc_summer"), "");
}

TEST_F(UserDefaults, ThePlatformHandedOnCarriesTheBundleValuesAndTheOSVersion)
{
    // There is no platform before Init, so callers that may run that early have to check for null.
    EXPECT_EQ(Skyhaul::UserDefaults::GetPlatform(), nullptr);
    Init();
    Nimbrel::Platform::LinuxPlatform* platform = Skyhaul::UserDefaults::GetPlatform();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->GetDocumentsFolder(), SaveFolder());
    EXPECT_EQ(platform->GetBundleIdentifier(), "org.example.kite");
    EXPECT_EQ(platform->GetGameBuild(), 412);
    EXPECT_EQ(platform->GetGameVersion(), "1.4.2");
    EXPECT_EQ(platform->GetOsVersion(), "16.4.1");
    EXPECT_TRUE(platform->IsPhone());
    // The value is written through the static interface and read through the handed-on object:
    // both work on the same store, with no copy that could fall behind.
    Skyhaul::UserDefaults::SetString("userLang", "fr");
    EXPECT_EQ(platform->GetStoredString("userLang"), "fr");
}

TEST(Pasteboard, TheTextReachesTheClipboard)
{
    // SDL picks its video driver during initialisation, so the variable has to be set before the
    // next line. The offscreen driver needs no display, yet provides the video subsystem the
    // clipboard belongs to.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Skyhaul::SetPasteboardString("Support id: 12345 · Grüße");
    // Read back through the platform's own clipboard function while the video subsystem is still
    // up. The text holds characters of more than one byte, so a narrowing on the way would show.
    EXPECT_EQ(Platform::GetClipboardText(), "Support id: 12345 · Grüße");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
