// The tips manager over the packed game volume with a recording tips script and a small dictionary of
// location 1 in front of it, a game context whose current location is 1, and the game's script manager
// around a flight: what the script hears, which tips reach the text, the braced and formatted tips,
// the fonts of Japanese, script errors, a manager that goes before, during or after a flight, and the
// game's own tips script in turn.
#include "Src/Quests/sh_TipsManager.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Language.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/GameAssetsRig.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TipsManagerTests
{
namespace
{
using Skyhaul::ScriptManager;
using Skyhaul::TipsManager;
using Strings = std::vector<std::string>;

// Prints each call, with the manager it got compared with the one Init gave; "tip" is called by
// CreateTip when a test sets it, in every environment.
constexpr const char* kRecordingScript = R"(
TipsManager = {}
function TipsManager:Init(manager) self.manager = manager; print("Init " .. type(manager)) end
function TipsManager:Terminate(manager) print("Terminate " .. tostring(manager == self.manager)) end
function TipsManager:OnLocationStatisticsLoad(location) print("OnLocationStatisticsLoad " .. location) end
function TipsManager:CreateTip() print("CreateTip"); if tip then tip(self.manager) end end
)";

// The path and file name here match the files that SetUp writes under Environments/Location_01, so
// a change to one needs the same change to the other.
constexpr const char* kTestResources = R"(<Resources>
    <Directory Path="Environments\Location_01\" ExplicitDir="True">
        <Dictionary Name="Dictionary:Environments.Location_01.Dictionary" FileName="Dictionary"/>
    </Directory>
</Resources>
)";
// Both languages name the same text file, so a switch to Japanese changes the fonts but leaves the
// expected texts as they are. Each phrase ID here has its text in kLocationTexts.
constexpr const char* kLocationTable = R"(<Dictionary Format="Dictionary-Tables" Version="2.0"><Group>
    <Phrase ID="TEST_TIP_LOCATION"/><Phrase ID="TEST_TIP_PERCENT"/><Phrase ID="TEST_FORMAT_ONE"/>
    <Phrase ID="TEST_FORMAT_N"/><Phrase ID="TEST_FORMAT_D"/><Phrase ID="TEST_INNER_OPEN"/>
    <Phrase ID="TEST_INNER_PLAIN"/></Group>
    <FileTable><File Language="uk">Dictionary_en.xml</File><File Language="jp">Dictionary_en.xml</File>
    </FileTable></Dictionary>
)";
// The phrases cover the edge cases of formatting: percent signs that must survive in a plain tip,
// formats that cannot take one text, and an inner text that opens a brace pair without a second
// one.
constexpr const char* kLocationTexts = R"(<Dictionary Format="Dictionary-Texts" Version="2.0"><Group>
    <Phrase ID="TEST_TIP_LOCATION">Watch the clouds.</Phrase>
    <Phrase ID="TEST_TIP_PERCENT">100% %s %d</Phrase>
    <Phrase ID="TEST_FORMAT_ONE">Try the %s!</Phrase>
    <Phrase ID="TEST_FORMAT_N">%n %s</Phrase>
    <Phrase ID="TEST_FORMAT_D">%d tips</Phrase>
    <Phrase ID="TEST_INNER_OPEN">{b}word</Phrase>
    <Phrase ID="TEST_INNER_PLAIN">plain word</Phrase>
</Group></Dictionary>
)";
constexpr const char* kGeneralTip = "TIP_LOCATION_01_1";
// This text comes from the game's own dictionary, not from the one written here, so the tests that
// use it also depend on the packed texts.
constexpr const char* kGeneralTipText = "Serve passengers quickly and they leave bigger tips.";

class TipsManagerTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    // The files are written before the game starts, the script manager is initialised before the
    // tips manager exists, and the tips manager comes last because its construction already calls
    // the script's Init.
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        if (RecordsTheScript())
            m_Dir.WriteFile("Scripts/CommonScripts/TipsManager.lua", kRecordingScript);
        m_Dir.WriteFile("Config/TipsTest.res", kTestResources);
        m_Dir.WriteFile("Environments/Location_01/Dictionary.dix", kLocationTable);
        m_Dir.WriteFile("Environments/Location_01/Dictionary_en.xml", kLocationTexts);
        const Orvane::FunctionMember<void, TipsManagerTest, const char*, const Orvane::LuaObject*> error(
            this, &TipsManagerTest::OnScriptError);
        // A fatal failure in the rig ends SetUp here and leaves m_GameContext null, which is why
        // TearDown tests it before asking the script manager anything.
        ASSERT_NO_FATAL_FAILURE(SetUpGame(&error));
        ListenToCurrentState();
        LoadGroups(
            {{"Config/ResourceList_SyncLoad.res", "ResourcesSync"}, {"Config/TipsTest.res", "TipsTest"}});

        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // Registered before Init, so that an environment created from then on, by Init or later
        // for a flight, has its prints recorded too.
        Scripts().AddOnCreateCallback(Orvane::FunctionMember<void, TipsManagerTest, int32_t>(
            this, &TipsManagerTest::OnEnvironmentCreated));
        Scripts().Init(nullptr, nullptr);
        // Makes 1 the current location, which is why the tests' calls with 1 are accepted and
        // those with 2 are refused.
        m_GameContext->GetOrCreateLocationContext(1);
        m_Text = std::make_unique<Orvane::Layout::CTextObject>(&m_Context);
        m_Tips = std::make_unique<TipsManager>();
    }
    void TearDown() override
    {
        // The manager goes first, while the script environment it says Terminate to still exists.
        m_Tips.reset();
        m_Text.reset();
        // Only needed when a test stops in the middle of a flight.
        if (m_GameContext && Scripts().IsInFlight())
            Scripts().LeaveFlightEnvironment();
        m_GameContext.reset();
        Orvane::LuaState::SetPrintCallback(nullptr);
        TearDownGame();
        // The language is global to the process, so the Japanese test would otherwise change the
        // tests that run after it.
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Skyhaul::StateChanger::ResetStates();
    }

    // False runs the game's own tips script.
    virtual bool RecordsTheScript() const { return true; }
    ScriptManager& Scripts() const { return *m_GameContext->GetScriptManager(); }
    void ListenToCurrentState()
    {
        const Orvane::FunctionMember<void, TipsManagerTest, const char*> print(this,
                                                                               &TipsManagerTest::OnPrint);
        Orvane::LuaState::SetPrintCallback(&print);
    }
    void OnEnvironmentCreated(int32_t) { ListenToCurrentState(); }
    // Drops one trailing newline and skips empty lines, then puts the environment in front as it
    // is at the moment of the print. "Init userdata" outside a flight is kept as "global Init
    // userdata".
    void OnPrint(const char* line)
    {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty())
            m_Lines.push_back((Scripts().IsInFlight() ? "flight " : "global ") + text);
    }
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }
    // Empties the record as it returns it, so the next check sees only what was printed in
    // between.
    Strings TakeLines() { return std::exchange(m_Lines, {}); }

    // Runs the code in whichever Lua state is current. An error raised by the code itself fails
    // the assertion with the message on top of the stack and does not reach m_Errors. The
    // assertion leaves only this function, so the test goes on.
    void Run(const std::string& code)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        ASSERT_EQ(luaL_dostring(l, code.c_str()), LUA_OK) << lua_tostring(l, -1);
    }
    // A missing text reads as empty, so cases that expect no text can compare with "".
    std::string Text() const { return m_Text->GetText() ? m_Text->GetText() : ""; }

    // Members are destroyed in reverse order, so the dispatcher given to the event helper outlives
    // the context and the manager.
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<Orvane::Layout::CTextObject> m_Text;
    std::unique_ptr<TipsManager> m_Tips;
    Strings m_Lines;
    Strings m_Errors;
};

TEST_F(TipsManagerTest, TheScriptGetsTheManagerAndTheLoadedLocationsAndIsAskedForTips)
{
    EXPECT_EQ(TakeLines(), Strings{"global Init userdata"});
    EXPECT_EQ(Eval("getmetatable(TipsManager.manager).__type"), "Skyhaul::TipsManager");
    // Location 4 is not the current one, yet the script hears of it: the event is passed on
    // without that check.
    Skyhaul::EventHelper::SendEvent(TipsManager::kLocationDataEvent, TipsManager::kLocationArgument, 4);
    // The script is asked even though no text object is attached.
    m_Tips->CreateTip();
    EXPECT_EQ(TakeLines(), (Strings{"global OnLocationStatisticsLoad 4", "global CreateTip"}));
    EXPECT_FALSE(m_Tips->IsTipSet());
}

TEST_F(TipsManagerTest, ATipReachesTheTextOnlyWithATextObjectAndForTheCurrentLocation)
{
    struct Case
    {
        const char* name;
        bool attached;
        bool locationContext;
        const char* call;
        bool set;
        const char* text;
    };
    // The percent case shows that a plain tip is not treated as a format: "100% %s %d" arrives
    // unchanged.
    const Case cases[] = {
        {"before a text object", false, true, "SetTip('TIP_LOCATION_01_1', 1)", false, ""},
        {"another location", true, true, "SetTip('TIP_LOCATION_01_1', 2)", false, ""},
        {"combined, another location", true, true, "SetCombinedTip('TEST_FORMAT_ONE', 'TEST_INNER_PLAIN', 2)",
         false, ""},
        {"no current location", true, false, "SetTip('TIP_LOCATION_01_1', 1)", false, ""},
        {"the current location", true, true, "SetTip('TIP_LOCATION_01_1', 1)", true, kGeneralTipText},
        {"its own percent signs", true, true, "SetTip('TEST_TIP_PERCENT', 1)", true, "100% %s %d"},
    };
    Orvane::CResourceFont* const font = m_Text->GetFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's text, so a refused tip is seen as "" and not as an old
        // success.
        m_Text->SetTextSource(nullptr);
        m_Tips->SetTextObject(c.attached ? m_Text.get() : nullptr);
        if (!c.locationContext)
            m_GameContext->ReleaseLocationContext();
        // Clears the set flag that an accepted tip in the previous case would leave behind.
        m_Tips->CreateTip();
        Run(std::string("TipsManager.manager:") + c.call);
        EXPECT_EQ(m_Tips->IsTipSet(), c.set);
        EXPECT_EQ(Text(), c.text);
        // An attached object has a text source even when the tip is refused; only the text stays
        // empty.
        EXPECT_EQ(m_Text->GetTextSource() != nullptr, c.attached);
        EXPECT_EQ(m_Text->GetFont(), font) << "English keeps the object's font";
        // Restores the location for the next case, since one case releases it.
        m_GameContext->GetOrCreateLocationContext(1);
    }
    m_Tips->CreateTip();
    EXPECT_FALSE(m_Tips->IsTipSet()) << "a new request clears the last tip";
}

TEST_F(TipsManagerTest, ATipSetWhileTheScriptIsAskedIsSeenAtOnce)
{
    m_Tips->SetTextObject(m_Text.get());
    Run("tip = function(manager) manager:SetTip('TEST_TIP_LOCATION', 1) end");
    // The flag has to be cleared before the script is called; cleared afterwards, it would wipe
    // out the tip set inside the call.
    m_Tips->CreateTip();
    EXPECT_TRUE(m_Tips->IsTipSet());
    EXPECT_EQ(Text(), "Watch the clouds.");
}

TEST_F(TipsManagerTest, ACombinedTipPutsTheWordBetweenTheBracesIntoItsFormat)
{
    struct Case
    {
        const char* format;
        const char* inner;
        const char* text;
        bool logged;
    };
    // "plain word" has no braces and goes in whole, giving "Try the plain word!". "{b}word" has
    // one brace pair and no closing one, so an empty word goes in and "Try the !" is left. Formats
    // with %n or %d are shown unformatted and logged, but still count as a set tip.
    const Case cases[] = {
        {"TIP_UPGRADE_FORMAT", "TIP_UPGRADE_OVEN", "Tip: upgrade the oven to prepare meals faster.", false},
        {"TEST_FORMAT_ONE", "TEST_INNER_OPEN", "Try the !", false},
        {"TEST_FORMAT_ONE", "TEST_INNER_PLAIN", "Try the plain word!", false},
        {"TEST_FORMAT_N", "TEST_INNER_PLAIN", "%n %s", true},
        {"TEST_FORMAT_D", "TEST_INNER_PLAIN", "%d tips", true},
    };
    m_Tips->SetTextObject(m_Text.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.inner);
        m_Tips->CreateTip();
        // A new capture for each case keeps a message logged by one format from counting for the
        // next.
        TestSupport::LogCapture log;
        Run(std::string("TipsManager.manager:SetCombinedTip('") + c.format + "', '" + c.inner + "', 1)");
        EXPECT_TRUE(m_Tips->IsTipSet());
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(log.Contains("does not take one text"), c.logged) << log.Text();
    }
}

TEST_F(TipsManagerTest, JapaneseDrawsGeneralTipsInItsFontAndLocationTipsInThePlaceholderItRequests)
{
    Skyhaul::ManagementState::SetUpLanguageFonts(m_Resources);
    Plinth::Language::SetCurrent(Plinth::Language::LANG_JP);
    struct Case
    {
        const char* call;
        const char* font;
        int32_t requests;
    };
    // In the combined cases the format's phrase decides the font, not the inner one: a location
    // format with a general word gets the placeholder, and a general format with a location word
    // gets the general font.
    const Case cases[] = {
        {"SetTip('TIP_LOCATION_01_1', 1)", "Font:GUI.Fonts.MeiryoBold_JP", 0},
        {"SetTip('TEST_TIP_LOCATION', 1)", "Font:GUI.Fonts.Empty_JP", 1},
        {"SetCombinedTip('TEST_FORMAT_ONE', 'TIP_UPGRADE_OVEN', 1)", "Font:GUI.Fonts.Empty_JP", 1},
        {"SetCombinedTip('TIP_UPGRADE_FORMAT', 'TEST_INNER_PLAIN', 1)", "Font:GUI.Fonts.MeiryoBold_JP", 0},
    };
    m_Tips->SetTextObject(m_Text.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto* expected = m_Resources->GetResource<Orvane::CResourceFont>(c.font);
        ASSERT_NE(expected, nullptr);
        // The count is compared as a difference, because the font may already have been requested
        // elsewhere.
        const int32_t before = expected->GetRequestCount();
        Run(std::string("TipsManager.manager:") + c.call);
        ASSERT_NE(m_Text->GetFont(), nullptr);
        EXPECT_STREQ(m_Text->GetFont()->GetName(), c.font);
        EXPECT_EQ(expected->GetRequestCount() - before, c.requests);
        // Gives back the request the text made for the placeholder, before the font is taken off
        // the object.
        if (c.requests)
            m_Text->ReleaseResources();
        // Without this, a case could pass with the font left by the one before it.
        m_Text->SetFont(nullptr);
    }
    // Clears the language fonts before the rig takes the resources down.
    Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
}

TEST_F(TipsManagerTest, ScriptErrorsGoToTheScriptsErrorHandlerAndTheManagerCarriesOn)
{
    m_Tips->SetTextObject(m_Text.get());
    Run("tip = function() error('no tip today') end");
    m_Tips->CreateTip();
    // The second error comes from the missing function. It shows that the reload takes the
    // script's table as it stands in the environment; running the file again would have brought
    // the function back.
    Run("tip = nil; TipsManager.OnLocationStatisticsLoad = nil");
    m_Tips->ReloadScript(ScriptManager::kGlobalEnvironment);
    Skyhaul::EventHelper::SendEvent(TipsManager::kLocationDataEvent, TipsManager::kLocationArgument, 1);
    ASSERT_EQ(m_Errors.size(), 2u);
    EXPECT_NE(m_Errors[0].find("no tip today"), std::string::npos) << m_Errors[0];
    EXPECT_FALSE(m_Tips->IsTipSet());

    const std::pair<const char*, const char*> wrongCalls[] = {{"SetTip({}, 1)", "const char*"},
                                                              {"SetCombinedTip('A', 'B', 'one')", "int"}};
    for (const auto& [call, expected] : wrongCalls) {
        // pcall returns false and then the message, and select(2, ...) keeps the message. The
        // error is caught in Lua, so the count in m_Errors stays at two.
        const std::string message =
            Eval(std::string("select(2, pcall(function() TipsManager.manager:") + call + " end))");
        EXPECT_NE(message.find("mismatch"), std::string::npos) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
    Run("TipsManager.manager:SetTip('TIP_LOCATION_01_1', 1)");
    EXPECT_TRUE(m_Tips->IsTipSet());
    EXPECT_EQ(Text(), kGeneralTipText);

    Run("TipsManager = nil");
    m_Tips->ReloadScript(ScriptManager::kGlobalEnvironment);
    Skyhaul::EventHelper::SendEvent(TipsManager::kLocationDataEvent, TipsManager::kLocationArgument, 1);
    m_Tips->CreateTip();
    EXPECT_EQ(m_Errors.size(), 2u) << "without the script's table nothing is called";
}

TEST_F(TipsManagerTest, AManagerGoneBeforeDuringOrAfterAFlightIsNeverCalledAgain)
{
    enum Moment
    {
        BeforeTheFlight,
        InTheFlight,
        AfterTheFlight,
    };
    struct Case
    {
        const char* name;
        Moment gone;
        Strings lines;
    };
    // A manager destroyed in flight says Terminate only there, and returning to the global
    // environment must not call it again. One that outlives the flight says it twice, once to each
    // environment.
    const Case cases[] = {
        {"before", BeforeTheFlight, {"global Terminate true"}},
        {"during", InTheFlight, {"flight Init userdata", "flight CreateTip", "flight Terminate true"}},
        {"after",
         AfterTheFlight,
         {"flight Init userdata", "flight CreateTip", "flight Terminate true", "global Terminate true"}},
    };
    // Drops the fixture's manager so that each case makes and destroys its own.
    m_Tips.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Tips = std::make_unique<TipsManager>();
        // Discards the new manager's Init, and in the first round the old one's Terminate, so the
        // lines start with the case itself.
        TakeLines();
        if (c.gone == BeforeTheFlight)
            m_Tips.reset();
        Scripts().EnterFlightEnvironment();
        if (m_Tips)
            m_Tips->CreateTip();
        if (c.gone == InTheFlight)
            m_Tips.reset();
        Scripts().LeaveFlightEnvironment();
        Scripts().ResumeGlobalEnvironment();
        // Does something only in the "after" case; in the others the manager is already gone.
        m_Tips.reset();
        EXPECT_EQ(TakeLines(), c.lines);
    }
}

class ShippedTipsScriptTest : public TipsManagerTest
{
protected:
    // SetUp then writes no script of its own, so the one in the packed volume is found.
    bool RecordsTheScript() const override { return false; }
};

TEST_F(ShippedTipsScriptTest, TheLoadedLocationsTipsComeInTurnAndALocationWithoutTipsGetsNone)
{
    m_Tips->SetTextObject(m_Text.get());
    m_Tips->CreateTip();
    EXPECT_FALSE(m_Tips->IsTipSet()) << "no location loaded yet";
    Skyhaul::EventHelper::SendEvent(TipsManager::kLocationDataEvent, TipsManager::kLocationArgument, 1);
    // The list ends with the first tip again, which shows that the turn wraps round after the
    // third.
    const char* const tips[] = {kGeneralTipText,
                                "Tap several orders in a row: the crew works through them in turn.",
                                "Tip: upgrade the oven to prepare meals faster.", kGeneralTipText};
    for (const char* tip : tips) {
        m_Tips->CreateTip();
        EXPECT_TRUE(m_Tips->IsTipSet());
        EXPECT_EQ(Text(), tip);
    }
    // The current location is still 1, so it is the loaded location that decides which tips the
    // script offers.
    Skyhaul::EventHelper::SendEvent(TipsManager::kLocationDataEvent, TipsManager::kLocationArgument, 2);
    m_Tips->CreateTip();
    EXPECT_FALSE(m_Tips->IsTipSet());
    EXPECT_TRUE(m_Errors.empty());
}
}
}
