// The pause screen as the dialog manager shows it, over a layout with two souvenir panels (each with
// its locked, idle and unlocked objects, count and price texts, refill and unlock buttons and a
// purchase sound on the sound module), and the restart, map and give-up buttons; the flight it pauses,
// the souvenir helper's answers and the tournaments are set by each test.
#include "Src/UI/Units/sh_Pause.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/SoundFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameData.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace PauseTests
{
namespace
{
using Orvane::Layout::IObject;
using Skyhaul::Pause;
using Skyhaul::SouvenirHelper;
using Skyhaul::StandInLog;

const bool g_PauseNullOutput = TestSupport::UseNullAudioOutput();

constexpr float kPanelHeight = 0.25f;

// The flight the screen pauses, and what the upgrade manager answers to an unlock.
Pause::Surroundings g_Flight;
int g_UnlockAnswer = Pause::kNoUpgradeManager;

// The pause screen over the test's flight; an unlock that the test lets succeed makes the souvenir
// helper report the apparatus unlocked, as the upgrade would.
class PauseUnderTest : public Pause
{
protected:
    Surroundings ReadSurroundings() const override { return g_Flight; }
    int UnlockApparatus(const char* name) override
    {
        StandInLog::Record(std::string("UnlockApparatus(") + name + ")");
        if (g_UnlockAnswer == Skyhaul::UpgradeManager::kUpgraded)
            if (SouvenirHelper::Answers* answers = SouvenirHelper::FindAnswers(name))
                answers->MaxLevel = true;
        return g_UnlockAnswer;
    }
};

constexpr const char* kPauseUnits = R"(<UI><Units>
  <Unit ID="PauseLoc01" ResourceID="Layout2D:Pause" Class="PauseUnderTest"/>
</Units></UI>)";

std::string PauseObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

std::string PauseText(const char* name, const char* state)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", name) + UITest::StringProperty("UI_ControlState", state) +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text>"
           "</Properties></TextSource></Object>";
}

std::string PanelLayout()
{
    auto state = [](const char* name, const char* value) {
        return PauseObject("Container", name, UITest::StringProperty("UI_ControlState", value));
    };
    auto button = [](const char* name) {
        return PauseObject("Layout2D", name,
                           "<Asset Type=\"Asset\">Layout2D:Skin</Asset>" +
                               UITest::StringProperty("UI_ObjectID", name));
    };
    return LayoutTest::LayoutXml(
        "1.8", state("Lock", "Locked") + state("Open", "Unlocked") + state("Ready", "Idle") +
                   PauseText("SouvenirCount", "Unlocked") + PauseText("UnlockCost", "Idle") +
                   PauseText("CoinsIncomeUnlock", "") + PauseText("CoinsIncomeUnlocked", "") +
                   button("RefillButton") + button("UnlockButton") +
                   PauseObject("Sound", "UpgradeSound",
                               UITest::StringProperty("UI_ObjectID", "UpgradeSound") +
                                   "<Asset Type=\"Asset\">Sound:Upgrade</Asset>"));
}

std::string PauseLayout()
{
    auto panel = [](const char* name, const char* offset) {
        return PauseObject("Layout2D", name,
                           std::string("<Asset Type=\"Asset\">Layout2D:SouvenirPanel</Asset><Offset "
                                       "Type=\"Vector2\">") +
                               offset + "</Offset><Size Type=\"Vector2\">1;0.25</Size>" +
                               UITest::StringProperty("UI_ObjectID", name));
    };
    auto button = [](const char* id) {
        return UITest::ControlObject(id, "Layout2D:Skin", "SmartButton", "0;0",
                                     UITest::StringProperty("UI_ObjectID", id));
    };
    auto grouped = [](const char* name, const char* group) {
        return PauseObject("Container", name, UITest::StringProperty("AdditionalStringProperty", group));
    };
    auto souvenir = [](const char* name, int index) {
        return PauseObject(
            "Container", name,
            UITest::StringProperty("UI_ObjectID", "Souvenir") + UITest::StringProperty("SouvenirName", name) +
                "<AdditionalIntProperty Type=\"int\">" + std::to_string(index) + "</AdditionalIntProperty>");
    };
    const std::string groups =
        grouped("TournamentOnly", "tournament") + grouped("DailyOnly", "daily_tournament") +
        grouped("PauseOnly", "pause") +
        PauseObject("Container", "ChallengeBadge", UITest::StringProperty("UI_ObjectID", "ChallengeBadge"));
    const std::string levels =
        PauseText("LevelNumber", "") + PauseText("DailyTourLevel", "") + PauseText("TournamentLevel", "");
    const std::string timer = UITest::ControlObject("Timer", "Layout2D:Skin", "TournamentTimer", "0;0",
                                                    UITest::StringProperty("UI_ObjectID", "Timer"));
    return LayoutTest::LayoutXml(
        "1.8", panel(Pause::kFirstPanel, "0.1;0.5") + panel(Pause::kSecondPanel, "0.1;0.2") +
                   souvenir("Cake", 1) + souvenir("Tea", 2) + groups + levels + timer + button("RestartBtn") +
                   button("MapButton") + button("GiveUpButton"));
}

class PauseTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        g_Flight = Pause::Surroundings();
        g_Flight.location = 1;
        g_UnlockAnswer = Pause::kNoUpgradeManager;
        SouvenirHelper::ResetAnswers();
        Skyhaul::TournamentManager::ResetAnswers();
        Skyhaul::TournamentManager::SetInstance(&m_Tournaments);
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        if (!manager.FindLoader(Orvane::CResourceSound::kKindName))
            manager.AddLoader(new Orvane::CResourceSound::Loader());
        auto* sounds = static_cast<Orvane::CResourceSound::Loader*>(
            manager.FindLoader(Orvane::CResourceSound::kKindName));
        m_Audio.WriteWav("Root/Upgrade.wav", 500);
        tinyxml2::XMLDocument soundElement;
        ASSERT_EQ(soundElement.Parse("<Sound/>"), tinyxml2::XML_SUCCESS);
        auto* upgrade =
            sounds->ParseParams("Sound:Upgrade", "Upgrade", soundElement.FirstChildElement(), true);
        manager.AddResource("Sound:Upgrade", upgrade);
        Load(upgrade);
        ASSERT_TRUE(upgrade->IsLoaded());
        manager.RequestResource(upgrade, false, false);

        m_Manager.GetRegistry()->RegisterUnitFactory(
            "PauseUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Unit, PauseUnderTest>());
        manager.RequestResource(LoadLayout("Layout2D:SouvenirPanel", "SouvenirPanel", PanelLayout()), false,
                                false);
        manager.RequestResource(LoadLayout("Layout2D:Pause", "Pause", PauseLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPauseUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Data->UnlockLevelsUpTo(1, 5);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        StandInLog::Clear();
    }
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Data.reset();
        Skyhaul::TournamentManager::SetInstance(nullptr);
        Skyhaul::TournamentManager::ResetAnswers();
        SouvenirHelper::ResetAnswers();
        DialogManagerTest::TearDown();
    }

    // Built over the current answers with the souvenir helper (or without one), shown and faded in.
    Pause& Open(bool withSouvenirs = true)
    {
        auto* pause = dynamic_cast<Pause*>(Unit("PauseLoc01"));
        EXPECT_NE(pause, nullptr);
        pause->SetSouvenirManager(withSouvenirs ? &m_Souvenirs : nullptr);
        pause->DestroyLayout();
        pause->CreateLayout();
        Show("PauseLoc01");
        PastFade();
        return *pause;
    }
    static IObject* PanelChild(IObject* panel, const char* name)
    {
        return LayoutTest::ChildNamed(static_cast<Orvane::Layout::CSceneObject*>(panel)->GetLayout(), name);
    }
    static Orvane::Layout::CSoundObject* Sound(IObject* panel)
    {
        return static_cast<Orvane::Layout::CSoundObject*>(PanelChild(panel, "UpgradeSound"));
    }
    static std::string Text(IObject* panel, const char* name)
    {
        const char* text = static_cast<Orvane::Layout::CTextObject*>(PanelChild(panel, name))->GetText();
        return text ? text : "";
    }
    // Which of the panel's state objects show, as "Lock Open Ready" with the hidden ones left out.
    static std::string States(IObject* panel)
    {
        std::string shown;
        for (const char* name : {"Lock", "Open", "Ready"})
            if (PanelChild(panel, name)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    }
    static std::string Enabled(const Pause& pause, const std::vector<const char*>& ids)
    {
        std::string enabled;
        for (const char* id : ids) {
            const Orvane::UI::Control* control = pause.GetControl(id);
            if (!control)
                enabled += std::string(enabled.empty() ? "" : " ") + "(no " + id + ")";
            else if (control->IsEnabled() && control->GetState() == Pause::kButtonEnabled)
                enabled += std::string(enabled.empty() ? "" : " ") + id;
            else
                EXPECT_EQ(control->GetState(), Pause::kButtonDisabled) << id;
        }
        return enabled;
    }
    static void Press(Pause& pause, const char* id)
    {
        Orvane::UI::Control* control = pause.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        control->ExecuteAction();
    }

    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    Skyhaul::TournamentManager m_Tournaments;
    SouvenirHelper m_Souvenirs;
    std::unique_ptr<Skyhaul::GameData> m_Data;
};

TEST_F(PauseTest, AThirdSouvenirGetsAPanelClonedFromTheLastTwoHeightsBelowTheFirst)
{
    SouvenirHelper::SetSouvenirName(7, "Tea");
    SouvenirHelper::SetSouvenirName(3, "Cake");
    SouvenirHelper::SetSouvenirName(9, "Jam");
    Pause& pause = Open();
    const std::vector<IObject*>& panels = pause.GetSouvenirPanels();
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_STREQ(panels[2]->GetName(), (std::string(panels[1]->GetName()) + "_2").c_str());
    EXPECT_FLOAT_EQ(panels[2]->GetOffset().x, 0.1f);
    EXPECT_FLOAT_EQ(panels[2]->GetOffset().y, 0.5f - 2 * kPanelHeight);
    for (IObject* panel : panels)
        EXPECT_TRUE(panel->IsVisible()) << panel->GetName();
    EXPECT_EQ(pause.GetLayout()->GetObjectIndex(panels[2]),
              static_cast<int>(pause.GetLayout()->GetObjectCount()) - 1)
        << "added to the layout";

    // In id order: the first panel is Cake's, the clone Jam's; each button acts on its souvenir.
    for (const char* name : {"Cake", "Tea", "Jam"})
        for (const char* kind : {"-refill", "-unlock"})
            EXPECT_NE(
                dynamic_cast<Skyhaul::SmartButton*>(pause.GetControl((std::string(name) + kind).c_str())),
                nullptr)
                << name << kind;
    StandInLog::Clear();
    Press(pause, "Jam-refill");
    EXPECT_TRUE(StandInLog::Contains("SouvenirHelper::RefillSouvenir(Jam)"));
    EXPECT_FALSE(StandInLog::Contains("SouvenirHelper::RefillSouvenir(Cake)"));
}

TEST_F(PauseTest, TheSoundPlaysForARefillThatRaisesTheCountNotForTheBuildAndAnUnlockSwitchesThePanel)
{
    SouvenirHelper::SetSouvenirName(1, "Cake");
    SouvenirHelper::SetSouvenirName(2, "Tea");
    SouvenirHelper::Answers cake;
    cake.MaxLevel = true;
    cake.Count = 4;
    cake.RefillCount = 3;
    cake.RefillBought = true;
    SouvenirHelper::SetAnswers("Cake", cake);
    SouvenirHelper::Answers tea;
    tea.Count = 0;
    tea.UnlockLevel = 3;
    tea.UnlockCostCoins = 12500;
    SouvenirHelper::SetAnswers("Tea", tea);
    m_Data->SetBestScore(1, 3, 100);

    Pause& pause = Open();
    IObject* cakePanel = pause.GetSouvenirPanels()[0];
    IObject* teaPanel = pause.GetSouvenirPanels()[1];
    EXPECT_FALSE(Sound(cakePanel)->IsPlaying()) << "no sound while the screen is built";
    EXPECT_EQ(Text(cakePanel, "SouvenirCount"), "4");
    EXPECT_EQ(States(cakePanel), "Open");
    EXPECT_EQ(States(teaPanel), "Ready") << "its level is reached";
    EXPECT_EQ(Text(teaPanel, "UnlockCost"), "12,500");
    EXPECT_EQ(Enabled(pause, {"Cake-refill", "Cake-unlock", "Tea-refill", "Tea-unlock"}),
              "Cake-refill Tea-unlock");

    Press(pause, "Cake-refill");
    EXPECT_EQ(Text(cakePanel, "SouvenirCount"), "7");
    EXPECT_TRUE(Sound(cakePanel)->IsPlaying());
    Sound(cakePanel)->Stop();
    SouvenirHelper::FindAnswers("Cake")->RefillBought = false;
    Press(pause, "Cake-refill");
    EXPECT_FALSE(Sound(cakePanel)->IsPlaying()) << "a refill not bought leaves the count";

    // Without the upgrade manager an unlock does nothing; a refused one leaves the panel.
    for (int answer : {Pause::kNoUpgradeManager, Skyhaul::UpgradeManager::kPaymentRefused}) {
        g_UnlockAnswer = answer;
        Press(pause, "Tea-unlock");
        EXPECT_EQ(States(teaPanel), "Ready") << answer;
    }
    g_UnlockAnswer = Skyhaul::UpgradeManager::kUpgraded;
    StandInLog::Clear();
    Press(pause, "Tea-unlock");
    EXPECT_TRUE(StandInLog::Contains("UnlockApparatus(Tea)"));
    EXPECT_EQ(States(teaPanel), "Open");
    EXPECT_EQ(Text(teaPanel, "SouvenirCount"), "0");
    EXPECT_EQ(Enabled(pause, {"Tea-refill", "Tea-unlock"}), "Tea-refill");
    EXPECT_FALSE(Sound(teaPanel)->IsPlaying()) << "the count did not grow";
    StandInLog::Clear();
    Press(pause, "Tea-unlock");
    EXPECT_FALSE(StandInLog::Contains("UnlockApparatus(Tea)")) << "already unlocked";
}

TEST_F(PauseTest, ALockedSouvenirShowsTheLockWithBothButtonsDisabled)
{
    SouvenirHelper::SetSouvenirName(1, "Cake");
    SouvenirHelper::Answers cake;
    cake.UnlockLevel = 6;
    SouvenirHelper::SetAnswers("Cake", cake);
    m_Data->SetBestScore(1, 2, 100);
    Pause& pause = Open();
    EXPECT_EQ(States(pause.GetSouvenirPanels()[0]), "Lock");
    EXPECT_EQ(Enabled(pause, {"Cake-refill", "Cake-unlock"}), "");
    EXPECT_FALSE(pause.GetSouvenirPanels()[1]->IsVisible()) << "no second souvenir";
}

TEST_F(PauseTest, TheSouvenirIncomesShowOnceTheSpawnersLevelIsReachedAndAnUnlockShowsItsPanel)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    ASSERT_EQ(luaL_dostring(l, R"(ItemParameters = {
        Cake = { Type = 7, [0] = { IncomeCoins = 40 } },
        Tea = { Type = 7, [0] = { IncomeCoins = 15 } },
        Pie = { Type = 3, [0] = { IncomeCoins = 9 } },
        Jam = { Type = 7, [0] = { IncomeCoins = "many" } },
        [1] = { Type = 7, [0] = { IncomeCoins = 2 } } })"),
              LUA_OK);
    const struct
    {
        int unlockLevel;
        bool unlocked;
        bool shown;
    } cases[] = {{6, false, false}, {5, false, true}, {6, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlockLevel) + (c.unlocked ? " unlocked" : ""));
        SouvenirHelper::Answers spawner;
        spawner.UnlockLevel = c.unlockLevel;
        spawner.MaxLevel = c.unlocked;
        SouvenirHelper::SetAnswers("CakeSpawner", spawner);
        SouvenirHelper::SetAnswers("TeaSpawner", SouvenirHelper::Answers());
        Pause& pause = Open();
        for (const char* income : {"CoinsIncomeUnlock", "CoinsIncomeUnlocked"}) {
            EXPECT_EQ(Text(pause.GetSouvenirPanels()[0], income), "40") << income;
            EXPECT_EQ(PanelChild(pause.GetSouvenirPanels()[0], income)->IsVisible(), c.shown) << income;
            EXPECT_EQ(Text(pause.GetSouvenirPanels()[1], income), "15") << income;
        }
        Hide("PauseLoc01");
        PastFade();
    }

    // No souvenir has a panel yet; unlocking a spawner shows its souvenir's.
    TestSupport::LogCapture log;
    Pause& pause = Open();
    EXPECT_TRUE(log.Contains("Pause PauseLoc01: ItemParameters.Jam[0].IncomeCoins is no whole number\n"))
        << log.Text();
    ASSERT_FALSE(pause.GetSouvenirPanels()[1]->IsVisible());
    g_UnlockAnswer = Skyhaul::UpgradeManager::kUpgraded;
    Orvane::UI::ActionParameters unlock("", "", false, false, false, nullptr, "TeaSpawner", 0);
    pause.OnUnlockSouvenir(&unlock);
    EXPECT_FALSE(pause.GetSouvenirPanels()[0]->IsVisible());
    EXPECT_TRUE(pause.GetSouvenirPanels()[1]->IsVisible());
}

TEST(PauseRemainingLevels, KoreanTakesTheNameBeforeTheLevelsAndAMismatchedPhraseStaysAsItIs)
{
    const struct
    {
        const char* format;
        const char* language;
        bool formatted;
        const char* shown;
    } cases[] = {
        {"%d levels to unlock %s", "uk", true, "3 levels to unlock Cake"},
        {"%s: %d", "ko", true, "Cake: 3"},
        {"%d levels to unlock %s", "ko", false, "%d levels to unlock %s"},
        {"%s in %d levels", "uk", false, "%s in %d levels"},
        {"%d levels %n", "uk", false, "%d levels %n"},
        {"unlock soon", "uk", false, "unlock soon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.format);
        std::string shown;
        EXPECT_EQ(Pause::FormatRemainingLevels(c.format, c.language, 3, "Cake", shown), c.formatted);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(PauseTest, TheFirstLocationsEarlyLevelsDisableMapAndGiveUp)
{
    const struct
    {
        int32_t location;
        int32_t lastUnlocked;
        const char* enabled;
    } cases[] = {
        {1, 1, "RestartBtn"},
        {1, 2, "RestartBtn MapButton"},
        {1, 3, "RestartBtn MapButton GiveUpButton"},
        {2, 1, "RestartBtn MapButton"},
        {2, 2, "RestartBtn MapButton GiveUpButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + " at " + std::to_string(c.lastUnlocked));
        m_Data.reset();
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Data->UnlockLevelsUpTo(1, c.location == 1 ? c.lastUnlocked : 9);
        m_Data->UnlockLevelsUpTo(c.location, c.lastUnlocked);
        g_Flight.location = c.location;
        Pause& pause = Open(false);
        EXPECT_EQ(Enabled(pause, {"RestartBtn", "MapButton", "GiveUpButton"}), c.enabled);
        Hide("PauseLoc01");
        PastFade();
    }
}

TEST_F(PauseTest, EachKindOfLevelShowsItsGroupItsTimerAndItsLevelText)
{
    const struct
    {
        int32_t type;
        bool challenge;
        const char* shown;
        const char* levelText;
    } cases[] = {
        {-1, false, "PauseOnly", "LevelNumber"},
        {-1, true, "PauseOnly ChallengeBadge", "LevelNumber"},
        {0, false, "TournamentOnly Timer", "TournamentLevel"},
        {1, false, "DailyOnly Timer", "DailyTourLevel"},
    };
    // Both tournaments run with time left.
    for (int type : {0, 1}) {
        Skyhaul::TournamentData data;
        data.Id = "Cup" + std::to_string(type);
        Skyhaul::TournamentManager::SetTournamentData(1, type, data);
        Skyhaul::TournamentManager::SetTournamentState(1, type, Skyhaul::TournamentManager::kStateRunning);
        Skyhaul::TournamentManager::SetSecondsLeft(data.Id, 60);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.challenge ? " challenge" : ""));
        g_Flight.tournamentType = c.type;
        g_Flight.challenge = c.challenge;
        g_Flight.level = 12;
        StandInLog::Clear();
        Pause& pause = Open(false);
        std::string shown;
        for (const char* name : {"TournamentOnly", "DailyOnly", "PauseOnly", "ChallengeBadge", "Timer"})
            if (LayoutTest::ChildNamed(pause.GetLayout(), name)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(StandInLog::Contains("TournamentTimer::SetTournament(1, " + std::to_string(c.type) + ")"),
                  c.type >= 0);
        for (const char* name : {"LevelNumber", "DailyTourLevel", "TournamentLevel"}) {
            const auto* text =
                static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(pause.GetLayout(), name));
            EXPECT_STREQ(text->GetText(), std::string(name) == c.levelText ? "12" : "-") << name;
        }
        m_Dialogs->Update(0.1f);
        EXPECT_EQ(Enabled(pause, {"RestartBtn"}), "RestartBtn");
        Hide("PauseLoc01");
        PastFade();
    }
}

TEST_F(PauseTest, TheRestartButtonIsDisabledOnceAClassicTournamentsTimeHasRunOut)
{
    // Shown with two seconds left, then the time left changes while the screen is up.
    const struct
    {
        const char* trace;
        int state;
        bool enabledWhenShown;
        int secondsLater;
        bool enabledLater;
    } cases[] = {
        {"time left", Skyhaul::TournamentManager::kStateRunning, true, 1, true},
        {"time run out", Skyhaul::TournamentManager::kStateRunning, true, 0, false},
        {"no state", 0, false, 2, false},
    };
    g_Flight.tournamentType = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        Skyhaul::TournamentManager::ResetAnswers();
        Skyhaul::TournamentData data;
        data.Id = "Cup";
        Skyhaul::TournamentManager::SetTournamentData(1, 0, data);
        Skyhaul::TournamentManager::SetTournamentState(1, 0, c.state);
        Skyhaul::TournamentManager::SetSecondsLeft("Cup", 2);
        Pause& pause = Open(false);
        EXPECT_EQ(Enabled(pause, {"RestartBtn"}), c.enabledWhenShown ? "RestartBtn" : "");
        Skyhaul::TournamentManager::SetSecondsLeft("Cup", c.secondsLater);
        m_Dialogs->Update(0.1f);
        EXPECT_EQ(Enabled(pause, {"RestartBtn"}), c.enabledLater ? "RestartBtn" : "");
        Hide("PauseLoc01");
        PastFade();
    }
}

TEST_F(PauseTest, WithoutASouvenirHelperNoPanelIsBuiltAndThatIsLoggedOnce)
{
    SouvenirHelper::SetSouvenirName(1, "Cake");
    ASSERT_NE(Unit("PauseLoc01"), nullptr);
    TestSupport::LogCapture log;
    Pause& pause = Open(false);
    const std::string text = log.Text();
    const std::string line = "Pause PauseLoc01: no souvenir helper; no souvenir panels\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "once";
    for (IObject* panel : pause.GetSouvenirPanels())
        EXPECT_FALSE(panel->IsVisible()) << panel->GetName();
    EXPECT_EQ(pause.GetControl("Cake-refill"), nullptr);
    EXPECT_FALSE(StandInLog::Contains("SouvenirHelper::GetSouvenirNames()"));
}

// Location 1's own pause scene, as its flight loads it.
class PauseData : public TestSupport::DialogDataRig
{
protected:
    void SetUp() override
    {
        DialogDataRig::SetUp();
        LoadGroups({{"Environments/Location_01/ResourcesLayout.res", "Loc01_ResourcesLayout"}});
    }
};

TEST_F(PauseData, LocationOnesPauseSceneHasTwoSouvenirPanelsWithWhatThePauseScreenFillsIn)
{
    auto* scene = m_Resources->GetResource<Orvane::CResourceLayout2D>("Scene:GUI.Pause.Loc01");
    ASSERT_TRUE(scene && scene->IsLoaded() && scene->GetLayout());
    const std::unique_ptr<Orvane::Layout::CLayout2D> layout(scene->GetLayout()->Clone());
    for (const char* id : {Pause::kFirstPanel, Pause::kSecondPanel}) {
        SCOPED_TRACE(id);
        IObject* panel = Skyhaul::FindLayoutChildById(layout.get(), id);
        ASSERT_TRUE(panel && panel->GetTypeID() == IObject::TypeScene);
        const Orvane::Layout::CLayout2D* parts =
            static_cast<Orvane::Layout::CSceneObject*>(panel)->GetLayout();
        ASSERT_NE(parts, nullptr);
        const struct
        {
            const char* id;
            int type;
            const char* state;
        } expected[] = {
            {"SouvenirPicture", IObject::TypeSprite, ""},
            {"SouvenirCount", IObject::TypeText, "Unlocked"},
            {"RefillCostGems", IObject::TypeText, "Unlocked"},
            {"RefillButton", IObject::TypeScene, "Unlocked"},
            {"UnlockCost", IObject::TypeText, "Idle"},
            {"UnlockButton", IObject::TypeScene, "Idle"},
            {"LockPlate", IObject::TypeSprite, "Locked"},
            {"RemainingLevels", IObject::TypeText, "Locked"},
            {"CanBeUnlocked", IObject::TypeText, "Locked"},
        };
        for (const auto& part : expected) {
            IObject* object = Skyhaul::FindLayoutChildById(parts, part.id);
            ASSERT_NE(object, nullptr) << part.id;
            EXPECT_EQ(object->GetTypeID(), part.type) << part.id;
            EXPECT_STREQ(Skyhaul::GetObjectStringProperty(object, "UI_ControlState", ""), part.state)
                << part.id;
            EXPECT_TRUE(object->ResourcesAvailable()) << part.id;
        }
    }
}
}
}
