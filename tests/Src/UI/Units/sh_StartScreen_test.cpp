// The start screen over a layout of its own, deferred to the first activation as the game's is: its
// message groups (empty containers), the tip and player-id texts, its two buttons, and nested scenes for
// the common, theme and language objects whose request counts show what the screen asks for. The
// bridge stand-in answers a live, opened session that has answered; the player data holds a
// configuration; the store is its stand-in, payments allowed and its product request finished; the
// state being entered is ready. Each test takes away what it is about.
#include "Src/UI/Units/sh_StartScreen.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Language.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"
#include "Sdk/Store/Store.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Units/UnitFadeFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_GameData.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace StartScreenTests
{
namespace
{
using Skyhaul::Nimbrel_Helper;
using Skyhaul::StartScreen;

// A plain namespace-scope counter, because the registered action is a free function with no
// fixture to reach. SetUp zeroes it, so each test counts its own calls.
int g_SupportPageOpened = 0;
void OpenSupportPageForTest(Orvane::UI::ActionParameters*)
{
    ++g_SupportPageOpened;
}

// The properties argument is finished property XML, such as UITest::StringProperty returns. Name
// and properties are joined in unescaped, so both must already be valid inside the markup.
std::string Container(const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"Container\" Name=\"") + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// The name serves twice: as the object's name and, behind "Layout2D:", as the resource the object
// refers to. That is why Requests and LayoutTest::ChildNamed can be given the same string for one
// scene.
std::string Scene(const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"Layout2D\" Name=\"") + name +
           "\"><Properties><Asset Type=\"Asset\">Layout2D:" + name + "</Asset>" + properties +
           "</Properties></Object>";
}

// The name doubles as the UI_ObjectID. The text starts as "authored", so a test that finds an id
// there knows the screen has replaced it.
std::string Text(const char* name)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", name) +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">authored</Text>"
           "</Properties></TextSource></Object>";
}

// Has to list the same names as the Scene calls in StartLayout: SetUp writes and declares a
// resource for each entry, and the resource test walks the list to see every count return to zero.
constexpr const char* kNestedScenes[] = {"Common", "ThemeNone", "ThemeXmas", "ArtEn", "ArtDe"};

// Builds the whole layout as one string of sibling objects. Each object carries the property the
// tests expect the screen to sort it by: UI_ObjectID for groups, texts and buttons, "Occasion" for
// themes, "Language" for artwork.
std::string StartLayout()
{
    std::string objects;
    // Relies on the message occasions being consecutive values from AnotherPlayer up to, but not
    // including, Tip. A message occasion numbered outside that range would get no container here.
    for (int32_t occasion = StartScreen::AnotherPlayer; occasion < StartScreen::Tip; ++occasion)
        objects += Container(StartScreen::GetOccasionName(occasion),
                             UITest::StringProperty("UI_ObjectID", StartScreen::GetOccasionName(occasion)));
    objects += Text("Tip") + Text("PlayerID");
    for (const char* button : {"WebAddressButton", "UpdateRequiredButton"})
        objects += UITest::ControlObject(button, "Layout2D:Skin", "SmartButton", "0;0",
                                         UITest::StringProperty("UI_ObjectID", button));
    // Carries neither an "Occasion" nor a "Language", so it is expected to be requested whatever
    // theme and language are set.
    objects += Scene("Common", "");
    objects += Scene("ThemeNone", UITest::StringProperty("Occasion", "none"));
    objects += Scene("ThemeXmas", UITest::StringProperty("Occasion", "Xmas"));
    objects += Scene("ArtEn", UITest::StringProperty("Language", "en"));
    // The object's name differs from its UI_ObjectID on purpose: the test finds it by the name
    // "AnimationEn", while the id "Animation" can be shared between languages and the "Language"
    // property tells them apart.
    objects += Container("AnimationEn", UITest::StringProperty("UI_ObjectID", "Animation") +
                                            UITest::StringProperty("Language", "en"));
    objects += Scene("ArtDe", UITest::StringProperty("Language", "de"));
    return LayoutTest::LayoutXml("1.8", objects);
}

// Shared set-up for all the tests below. Much of what the screen consults is process-wide (the
// bridge's answers, the store, the game configuration, the text system, the current Lua state), so
// SetUp puts it into a known condition and TearDown clears it again. Tests change those answers,
// call Activate for a fresh screen, then drive it with Update or events.
class StartScreenTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before building on a half-made fixture.
        if (HasFatalFailure())
            return;
        // The answers are static and outlive a test, so they are cleared before the ready session
        // is described.
        Nimbrel_Helper::ResetAnswers();
        Nimbrel_Helper::SetSessionAlive(true);
        Nimbrel_Helper::SetSessionOpened(true);
        Nimbrel_Helper::SetServerAnswered(true);
        Nimbrel_Helper::SetInstance(&m_Bridge);
        Store::Reset();
        // The text system is a singleton that may already exist. Only one created here is noted in
        // m_OwnTextSystem, and TearDown destroys only that one.
        if (!Plinth::Text::TextSystem::Instance()) {
            Plinth::Text::TextSystem::Create();
            m_OwnTextSystem = true;
        }
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // An empty object still counts as a loaded configuration; a null document does not.
        // Without this the screen would end in error 701 instead of closing.
        SetGameConfig(nlohmann::json::object());

        manager.RequestResource(LoadLayout("Layout2D:Skin", "Skin", UITest::SkinXml("1;0.5")), false, false);
        // The scenes can be empty because only their request counts matter. They are declared but
        // not requested, unlike the skin above, so any count seen later comes from the screen.
        for (const char* name : kNestedScenes) {
            Write(std::string(name) + ".2dl", LayoutTest::LayoutXml("1.8", ""));
            Declare((std::string("Layout2D:") + name).c_str(), name);
        }
        Write("Start.2dl", StartLayout());
        Declare("Layout2D:Start", "Start");
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        Skyhaul::RegisterControlFactories(registry);
        // Registered under a name so that the support button's action can end in the counting
        // function, which the last test reads.
        registry.RegisterAction(
            "OpenSupportPage",
            Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*>(&OpenSupportPageForTest));
        g_SupportPageOpened = 0;
    }
    // Takes things down roughly in reverse. The screen goes first, while the event bus, Lua state,
    // text system and resource manager it worked with still exist; the base fixture goes last.
    void TearDown() override
    {
        m_Screen.reset();
        SetGameConfig(nullptr);
        m_Bus.reset();
        m_Lua.reset();
        // Leaves no current Lua state behind, so nothing later can pick up a pointer to the one
        // just destroyed.
        Orvane::LuaState::SetCurrent(nullptr);
        m_Cache.reset();
        if (m_OwnTextSystem)
            Plinth::Text::TextSystem::Destroy();
        Store::Reset();
        // The bridge is a fixture member and dies after TearDown, so the global pointer to it is
        // cleared while it is still alive.
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
        UnitFadeFixture::TearDown();
    }

    // Taking the document by value gives GameData a named object to work on, so callers may pass a
    // temporary. Passing nullptr makes a null document, which stands for no configuration.
    static void SetGameConfig(nlohmann::json config) { Skyhaul::GameData::SetGameConfig(config); }

    // A new screen, initialised and activated without a fade-in as the dialog manager does in the
    // management state.
    StartScreen& Activate()
    {
        // Destroys the previous screen before the next is constructed. Assigning directly would
        // build the new one while the old still lived, and the two could overlap in their resource
        // requests and event handling.
        m_Screen.reset();
        m_Screen = std::make_unique<StartScreen>();
        m_Screen->Init("StartScreen", "Layout2D:Start", &manager, m_Manager.GetRegistry(), &m_Ids);
        // The lambda reads the flag each time it is called, so a test can change m_StateReady
        // after activation and the same screen sees it.
        m_Screen->SetReadyCheck([this] { return m_StateReady; });
        m_Screen->Activate(false);
        return *m_Screen;
    }

    // The names of the groups whose objects are all visible, in occasion order.
    std::string VisibleGroups() const
    {
        std::string names;
        for (const auto& [occasion, group] : m_Screen->GetOccasionGroups()) {
            // An empty group starts as not shown; otherwise a group whose objects were never found
            // would pass as visible.
            bool shown = !group.objects.empty();
            for (const Orvane::Layout::IObject* object : group.objects)
                shown = shown && object->IsVisible();
            if (shown)
                names += std::string(names.empty() ? "" : " ") + StartScreen::GetOccasionName(occasion);
        }
        // Visible groups are joined with spaces, so comparing with a single name also proves that
        // no other group shows: two at once would give "Loading NoInternet", which equals neither.
        return names;
    }

    std::string Occasion() const
    {
        // The name is null when there is no occasion to name, and a std::string must not be built
        // from a null pointer, so that case reads "None".
        const char* name = StartScreen::GetOccasionName(m_Screen->GetOccasion());
        return name ? name : "None";
    }

    // The screen has closed: its fade-out has begun after the close delay.
    bool Closing() const { return m_Screen->IsDeactivating() || m_Screen->IsInactive(); }

    // Looks the name up in the text system's replacement cache. "(absent)" keeps a missing entry
    // apart from one set to empty text, which the error tests expect for "errorTxt".
    static std::string Replacement(const char* name)
    {
        Plinth::Text::AttributedText out;
        if (!Plinth::Text::TextSystem::Instance()->GetReplacementCache()->Lookup(name, out))
            return "(absent)";
        return out.GetText();
    }

    // The scene must be one that SetUp declared, since the resource found is used without a check.
    int32_t Requests(const char* scene) const
    {
        return manager.GetResource((std::string("Layout2D:") + scene).c_str())->GetRequestCount();
    }

    // Writes the file before pointing the store at it, so the answers are there whenever the store
    // reads them. Call it before the updates that should see the new answers.
    void WriteStoreAnswers(bool canPay, bool requestFinished)
    {
        m_Dir.WriteFile(
            "store.json",
            nlohmann::json{{"canMakePayments", canPay}, {"productRequestFinished", requestFinished}}.dump());
        Store::SetAnswersPath(m_Dir.Path() + "store.json");
    }

    // Declared ahead of m_Cache, which is built on it, so that it is destroyed afterwards. The
    // dispatcher and the event bus follow the same order.
    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
    Nimbrel_Helper m_Bridge;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    // Not to be confused with the inherited manager: this one supplies the UI registry, the
    // inherited one holds the layout resources and their request counts.
    Orvane::UI::Manager m_Manager;
    std::unique_ptr<StartScreen> m_Screen;
    bool m_StateReady = true;
    bool m_OwnTextSystem = false;
};

TEST_F(StartScreenTest, WithoutAServerAnswerLoadingShowsUntilTheTimeoutOrTheStalledConnection)
{
    // The times 19.9 and 20.1 bracket a 20 s limit instead of landing on it, so rounding in the
    // summed frames cannot decide the result. A stalled connection needs no waiting at all.
    const struct
    {
        bool stalled;
        float elapsed;
        const char* shown;
    } cases[] = {
        {false, 0.0f, "Loading"},
        {false, 19.9f, "Loading"},
        {false, 20.1f, "ServerNotResponding"},
        {true, 0.0f, "NoInternet"},
    };
    // The state and the session are both left unready, so nothing but the elapsed time and the
    // stalled flag separates the cases.
    m_StateReady = false;
    Nimbrel_Helper::SetServerAnswered(false);
    Nimbrel_Helper::SetSessionOpened(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed) + (c.stalled ? " s, stalled" : " s"));
        Nimbrel_Helper::SetConnectionStalled(c.stalled);
        Activate();
        // In frames, as the game runs it: the timer adds them up.
        for (float left = c.elapsed; left > 0.0f; left -= 0.5f)
            m_Screen->Update(left < 0.5f ? left : 0.5f);
        // A case of 0 s never enters the loop, so this gives it its one update without adding
        // time. For 19.9 s the loop has run 39 frames of 0.5 s and one of about 0.4 s.
        m_Screen->Update(0.0f);
        EXPECT_EQ(Occasion(), c.shown);
        EXPECT_EQ(VisibleGroups(), c.shown);
    }
}

TEST_F(StartScreenTest, SessionErrorsShowTheirGroupWithItsButton)
{
    // The code and domain together are what the session reports. The last two rows match no group
    // of their own and fall to "OtherError". The final row must stay last, or the checks after the
    // loop must change with it, because they expect its 1234 and "game" to be still in place.
    const struct
    {
        int32_t code;
        const char* domain;
        const char* shown;
    } cases[] = {
        {8, "net", "ServerNotResponding"},
        {10, "net", "ServerNotResponding"},
        {11, "net", "ServerNotResponding"},
        {9, "net", "NoInternet"},
        {1006, "game", "UpdateRequired"},
        {1017, "game", "UpdateRequired"},
        {1009, "game", "AccountBanned"},
        {1011, "game", "AnotherPlayer"},
        {1029, "game", "ServerUnderMaintenance"},
        {5006, "game", "PlayerUnderMaintenance"},
        {0, "", "OtherError"},
        {1234, "game", "OtherError"},
    };
    Nimbrel_Helper::SetSessionAlive(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Nimbrel_Helper::SetSessionError(c.code, c.domain);
        Activate();
        m_Screen->Update(0.1f);
        EXPECT_EQ(Occasion(), c.shown);
        const std::string shown = c.shown;
        const Orvane::UI::Control* web = m_Screen->GetControl("WebAddressButton");
        const Orvane::UI::Control* update = m_Screen->GetControl("UpdateRequiredButton");
        // Both conditions must hold for a button to count as offered. Where it is not expected,
        // being disabled or hidden is enough to pass.
        EXPECT_EQ(web->IsEnabled() && web->GetHostObject()->IsVisible(),
                  shown == "OtherError" || shown == "AccountBanned");
        EXPECT_EQ(update->IsEnabled() && update->GetHostObject()->IsVisible(), shown == "UpdateRequired");
        if (shown == "OtherError") {
            EXPECT_EQ(Replacement("errorId"), std::to_string(c.code));
            EXPECT_EQ(Replacement("errorDomain"), c.domain);
            EXPECT_EQ(Replacement("errorTxt"), "");
        }
    }

    // The first error's texts stay while "OtherError" shows.
    Nimbrel_Helper::SetSessionError(77, "other");
    // Same screen, no new activation: 77 would also fall under "OtherError", so the occasion does
    // not change and the texts written for 1234 are kept.
    m_Screen->Update(0.1f);
    EXPECT_EQ(Occasion(), "OtherError");
    EXPECT_EQ(Replacement("errorId"), "1234");
    EXPECT_EQ(Replacement("errorDomain"), "game");
}

TEST_F(StartScreenTest, UpdateRequiredStaysWhateverFollowsUntilTheNextActivation)
{
    // Two separate ways into "UpdateRequired": an error read during Update, and an event sent over
    // the bus.
    const struct
    {
        const char* name;
        std::function<void()> trigger;
    } cases[] = {
        {"session error 1006",
         [] {
             Nimbrel_Helper::SetSessionAlive(false);
             Nimbrel_Helper::SetSessionError(1006, "game");
         }},
        {"GAME_VERSION_NOT_SUPPORTED", [] { Skyhaul::EventHelper::SendEvent("GAME_VERSION_NOT_SUPPORTED"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_StateReady = false;
        Activate();
        c.trigger();
        m_Screen->Update(0.1f);
        // Fatal, because checking that the occasion stays means nothing if it was never reached.
        ASSERT_EQ(Occasion(), "UpdateRequired");

        // Everything ready, and a session error of another group.
        m_StateReady = true;
        Nimbrel_Helper::SetSessionAlive(true);
        // Four frames of 0.5 s make 2 s of readiness, well beyond the close delay, so a screen
        // that gave up "UpdateRequired" would have closed by now.
        for (int frame = 0; frame < 4; ++frame)
            m_Screen->Update(0.5f);
        Nimbrel_Helper::SetSessionAlive(false);
        // This error leads to "NoInternet" on a fresh screen, so it would show if the occasion
        // could still be replaced.
        Nimbrel_Helper::SetSessionError(9, "net");
        m_Screen->Update(0.5f);
        EXPECT_EQ(Occasion(), "UpdateRequired");
        EXPECT_TRUE(m_Screen->IsActive());
        // Restores a live session without an error, so the second case can reach "UpdateRequired"
        // through its event alone.
        Nimbrel_Helper::SetSessionAlive(true);
        Nimbrel_Helper::SetSessionError(0, "");
    }
}

// Closing takes 0.5 s of readiness; a configuration being downloaded or retried holds the screen, and one
// the session-open found neither loaded nor asked for is the error 701. Without a content helper the
// player data's document stands for a loaded configuration.
TEST_F(StartScreenTest, TheGameConfigurationLetsTheScreenCloseHoldsItOrShowsError701)
{
    enum Outcome
    {
        Closes,
        Holds,
        Error701
    };
    using Rig = TestSupport::ContentHelperRig;
    // Each row says whether a content helper exists and how to bring the configuration into the
    // condition under test. The set-up function receives a null rig when helper is false, so those
    // rows must not touch it.
    const struct
    {
        const char* name;
        bool helper;
        std::function<void(Rig*)> setUp;
        Outcome outcome;
    } cases[] = {
        {"no helper, a document", false, [](Rig*) { SetGameConfig(nlohmann::json::object()); }, Closes},
        {"no helper, no document", false, [](Rig*) { SetGameConfig(nullptr); }, Error701},
        {"installed", true, [](Rig* rig) { ASSERT_TRUE(rig->InstallGameConfig(nlohmann::json::object())); },
         Closes},
        {"being checked", true,
         [](Rig* rig) {
             // Starts the check and returns without pumping it, so it is still running when the
             // screen is updated.
             rig->ListGameConfig("{}");
             rig->Helper().CheckDownloadParseGameConfig();
         },
         Holds},
        {"failed, retry pending", true,
         [](Rig* rig) {
             // An installed document would stay in use, with nothing to retry.
             nlohmann::json none;
             Skyhaul::GameData::SetGameConfig(none);
             rig->ListGameConfig("not a document");
             rig->Helper().CheckDownloadParseGameConfig();
             // Pumps until the check has ended, then confirms that a retry really is pending;
             // without that the row would not be testing the retry.
             ASSERT_TRUE(rig->PumpUntil([rig] { return !rig->Helper().IsGameConfigChecking(); }));
             ASSERT_TRUE(rig->Helper().IsGameConfigRetryPending());
         },
         Holds},
        {"not asked for", true, [](Rig*) {}, Error701},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Rig> rig = c.helper ? std::make_unique<Rig>() : nullptr;
        c.setUp(rig.get());
        // A fatal assertion inside the lambda leaves only the lambda, so the test has to stop here
        // itself.
        if (HasFatalFailure())
            return;
        Activate();
        // The two updates add up to the delay: 0.4 s is short of 0.5 s and must not close, and the
        // further 0.1 s reaches it.
        m_Screen->Update(0.4f);
        EXPECT_FALSE(Closing()) << "before the close delay";
        m_Screen->Update(0.1f);
        switch (c.outcome) {
        case Closes:
            EXPECT_TRUE(Closing());
            break;
        case Holds:
            // Ten more close delays pass with the screen still on "Loading", which tells being
            // held from merely being slow.
            m_Screen->Update(5.0f);
            EXPECT_TRUE(m_Screen->IsActive());
            EXPECT_EQ(Occasion(), "Loading");
            break;
        case Error701:
            EXPECT_TRUE(m_Screen->IsActive());
            EXPECT_EQ(Occasion(), "OtherError");
            EXPECT_EQ(Replacement("errorId"), "701");
            EXPECT_EQ(Replacement("errorDomain"), "local");
            break;
        }
        // Destroys the screen while the rig, local to this pass of the loop, is still alive.
        m_Screen.reset();
    }
}

TEST_F(StartScreenTest, ClosingWaitsForTheStoreOnlyOnADeviceThatCanPay)
{
    // An unfinished product request matters only if the device can pay: the second row waits,
    // while the third closes despite the same unfinished request.
    const struct
    {
        bool canPay;
        bool requestFinished;
        bool closes;
    } cases[] = {{true, true, true}, {true, false, false}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.canPay ? "can pay" : "cannot pay") +
                     (c.requestFinished ? ", answered" : ", not answered"));
        WriteStoreAnswers(c.canPay, c.requestFinished);
        Activate();
        // One update as long as the whole delay is enough to start closing when nothing holds the
        // screen.
        m_Screen->Update(StartScreen::kCloseDelay);
        EXPECT_EQ(Closing(), c.closes);
    }
}

TEST_F(StartScreenTest, AProductRequestHoldsTheScreenUntilTheStoreAnswers)
{
    Activate();
    // Replaces the finished request from SetUp with an open one, which stays unanswered until
    // Pump. The 1 s update that follows is twice the close delay.
    Store::RequestProductData();
    m_Screen->Update(1.0f);
    EXPECT_FALSE(Closing());
    Store::Pump();
    // Allows a full delay after the answer, so the test does not depend on whether the time spent
    // waiting counts.
    m_Screen->Update(StartScreen::kCloseDelay);
    EXPECT_TRUE(Closing());
}

// The saved theme decides which "Occasion" objects have their resources requested ("none" stands in
// when no object has the theme), and the current language which artwork shows; a closed screen lets go
// of everything and its layout.
TEST_F(StartScreenTest, ResourcesFollowTheSavedThemeAndTheChosenLanguageUntilTheScreenCloses)
{
    // The theme columns are expected request counts. "Easter" has no object and falls back to
    // "none", while "DEBUG" requests neither theme. French has no artwork here and gets the
    // English one, so only the German row sets german.
    const struct
    {
        const char* saved;
        int32_t language;
        int32_t themeNone;
        int32_t themeXmas;
        bool german;
    } cases[] = {
        {"", Plinth::Language::LANG_UK, 1, 0, false},       {"Xmas", Plinth::Language::LANG_UK, 0, 1, false},
        {"Easter", Plinth::Language::LANG_UK, 1, 0, false}, {"DEBUG", Plinth::Language::LANG_UK, 0, 0, false},
        {"", Plinth::Language::LANG_DE, 1, 0, true},        {"", Plinth::Language::LANG_FR, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.saved + "\", language " + std::to_string(c.language));
        // Theme and language are set before Activate, since the requests are checked straight
        // after activation with no update in between.
        Skyhaul::SavesHelper::SaveCacheString(StartScreen::kOccasionKey, c.saved);
        Plinth::Language::SetCurrent(c.language);
        Activate();
        EXPECT_EQ(Requests("Common"), 1);
        EXPECT_EQ(Requests("ThemeNone"), c.themeNone);
        EXPECT_EQ(Requests("ThemeXmas"), c.themeXmas);
        EXPECT_EQ(Requests("ArtEn"), c.german ? 0 : 1);
        EXPECT_EQ(Requests("ArtDe"), c.german ? 1 : 0);
        const Orvane::Layout::CLayout2D* layout = m_Screen->GetLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(LayoutTest::ChildNamed(layout, "ArtEn")->IsVisible(), !c.german);
        EXPECT_EQ(LayoutTest::ChildNamed(layout, "ArtDe")->IsVisible(), c.german);
        ASSERT_NE(m_Screen->GetLanguageGroup(Plinth::Language::LANG_UK), nullptr);
        // The English group is looked up in every row, German included, so groups are expected to
        // exist for languages that are not current.
        EXPECT_EQ(m_Screen->GetLanguageGroup(Plinth::Language::LANG_UK)->animation,
                  LayoutTest::ChildNamed(layout, "AnimationEn"));

        m_Screen->Update(StartScreen::kCloseDelay);
        // The first update begins the fade-out and these steps finish it. The limit of three makes
        // a screen that never becomes inactive fail at the assertion below instead of looping
        // forever.
        for (int frame = 0; frame < 3 && !m_Screen->IsInactive(); ++frame)
            m_Screen->Update(UnitFadeTest::kFadeOutLength);
        ASSERT_TRUE(m_Screen->IsInactive());
        // A further frame of no length after the screen has become inactive, before checking that
        // its resources and layout are gone.
        m_Screen->Update(0.0f);
        // Every count is back to zero, so each request was matched by a release, and the exact
        // counts of the next row start clean.
        for (const char* scene : kNestedScenes)
            EXPECT_EQ(Requests(scene), 0) << scene;
        EXPECT_EQ(m_Screen->GetLayout(), nullptr);
        EXPECT_FALSE(m_Screen->HoldsActivationResources());
    }
}

TEST_F(StartScreenTest, ThePlayerIdIsTheSavedOneTheSessionsOrTheDeviceId)
{
    // A null event means activation alone, and a null shown means the text is hidden. OPEN_SESSION
    // shows and saves the session's id; if that is empty it shows the device id and leaves "P-old"
    // saved. FAILED_SESSION tries the saved id, then the device id, then kNoIdText, and saves
    // nothing. In the last row the opening brace is shown as "{{}" while the saved id keeps its
    // raw form.
    const struct
    {
        const char* saved;
        const char* playerId;
        const char* deviceId;
        const char* event;
        const char* shown;
        const char* savedAfter;
    } cases[] = {
        {"", "P-1", "D-1", nullptr, nullptr, ""},
        {"P-saved", "P-1", "D-1", nullptr, "P-saved", "P-saved"},
        {"", "P-1", "D-1", "OPEN_SESSION", "P-1", "P-1"},
        {"P-old", "", "D-1", "OPEN_SESSION", "D-1", "P-old"},
        {"P-old", "P-1", "D-1", "FAILED_SESSION", "P-old", "P-old"},
        {"", "P-1", "D-1", "FAILED_SESSION", "D-1", ""},
        {"", "", "", "FAILED_SESSION", StartScreen::kNoIdText, ""},
        // Ids from the services stay plain text: no format, no markup.
        {"", "{b:x}%s", "D-1", "OPEN_SESSION", "{{}b:x}%s", "{b:x}%s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event ? c.event : "activation") + " with \"" + c.saved + "\"");
        Skyhaul::SavesHelper::SaveCacheString(StartScreen::kPlayerIdKey, c.saved);
        Nimbrel_Helper::SetPlayerId(c.playerId);
        Nimbrel_Helper::SetDeviceId(c.deviceId);
        Activate();
        if (c.event)
            Skyhaul::EventHelper::SendEvent(c.event);
        const Orvane::Layout::CTextObject* text = m_Screen->GetPlayerIdText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->IsVisible(), c.shown != nullptr);
        if (c.shown)
            EXPECT_STREQ(text->GetText(), c.shown);
        // Checked apart from the text because the two can differ: the fourth row shows "D-1" but
        // must still have "P-old" saved.
        EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(StartScreen::kPlayerIdKey), c.savedAfter);
    }
}

TEST_F(StartScreenTest, TheSupportButtonOpensTheSupportPage)
{
    Activate();
    // Runs the action directly, without simulated input and without an error on screen. The exact
    // count of 1 also rules out a second call.
    m_Screen->GetControl("WebAddressButton")->ExecuteAction();
    EXPECT_EQ(g_SupportPageOpened, 1);
}
}
}
