// The pause screen as the dialog manager shows it, over a layout with two souvenir panels (each with
// its locked, idle and unlocked objects, count and price texts, refill and unlock buttons and a
// purchase sound on the sound module), and the restart, map and give-up buttons; the flight it pauses,
// the souvenir scripts the souvenir helper is bound over, the player data and the tournaments are set by
// each test.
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
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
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

// Nothing reads the value. Initializing the constant makes the call during static initialization,
// before a fixture starts a sound module.
const bool g_PauseNullOutput = TestSupport::UseNullAudioOutput();

// Must match the height in the panels' size "1;0.25" in PauseLayout, since the expected offset of
// the cloned panel is worked out from it.
constexpr float kPanelHeight = 0.25f;

// Outside a flight (no game context here) the souvenir helper keeps the counts of location 0.
constexpr int32_t kCountLocation = 0;

// The souvenir scripts, answering from their fields. An apparatus has the one level 0: an unlocked one is
// at it, fully upgraded, and a locked one has level 0's coins ("coins") as its unlock price. Refills cost
// no coins; every refill and every question is counted.
constexpr const char* kPauseScripts = R"(
refills = {}
SouvenirManager = { apparatus = {}, gems = {}, counts = {} }
function SouvenirManager:GetApparatus() return self.apparatus end
function SouvenirManager:GetRefillCostCoins(name) return 0 end
function SouvenirManager:GetRefillCostGems(name) return self.gems[name] or 0 end
function SouvenirManager:GetRefillCount(name) return self.counts[name] or 0 end
function SouvenirManager:AddSouvenirCount(name, id, count) refills[#refills + 1] = name .. " " .. id .. " " .. count end
UpgradeHelper = { ids = {}, unlocked = {}, coins = {} }
function UpgradeHelper:GetApparatusId(name) return self.ids[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.unlocked[name] and 0 or -1 end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level) return level == 0 and (self.coins[name] or 0) or -1 end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level) return level == 0 and 0 or -1 end
ApparatusParameters = { UnlockOnLevel = {} }
scriptCalls = 0
for _, scripts in ipairs({ SouvenirManager, UpgradeHelper }) do
    for key, f in pairs(scripts) do
        if type(f) == "function" then
            scripts[key] = function(...) scriptCalls = scriptCalls + 1 return f(...) end
        end
    end
end
)";

// Runs a chunk for its side effects. An error becomes a non-fatal failure, so the test goes on,
// and the message is popped to leave the Lua stack as it was. The chunks passed here return
// nothing, so success leaves nothing to pop either.
void RunPauseLua(const std::string& chunk)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    if (luaL_dostring(l, chunk.c_str()) != LUA_OK) {
        ADD_FAILURE() << lua_tostring(l, -1);
        lua_pop(l, 1);
    }
}

// Gives the expression's value as text. The tostring around it means nil arrives as "nil" rather
// than a null pointer, and an error comes back as a string starting with "error: ", so a
// comparison fails with the message in view.
std::string EvalPauseLua(const std::string& expression)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    if (luaL_dostring(l, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
        // Copied before the pop, because Lua guarantees the characters only while the value is on
        // the stack.
        const std::string message = lua_tostring(l, -1);
        lua_pop(l, 1);
        return "error: " + message;
    }
    const std::string value = lua_tostring(l, -1);
    lua_pop(l, 1);
    return value;
}

// The flight the screen pauses, what the upgrade manager answers to an unlock, and the unlocks asked.
Pause::Surroundings g_Flight;
// These are globals because the factory creates PauseUnderTest without arguments, so a test has no
// constructor to pass them through. SetUp resets them, as they outlive a test.
int g_UnlockAnswer = Pause::kNoUpgradeManager;
std::vector<std::string> g_Unlocks;

// The pause screen over the test's flight; an unlock that the test lets succeed unlocks the apparatus
// in the scripts, as the upgrade would.
class PauseUnderTest : public Pause
{
protected:
    // Returns the global's current content, so a test changes g_Flight first and opens the screen
    // afterwards.
    Surroundings ReadSurroundings() const override { return g_Flight; }
    // The name is recorded before the answer is looked at, so g_Unlocks also lists requests that
    // were refused. An empty list means the screen never asked.
    int UnlockApparatus(const char* name) override
    {
        g_Unlocks.emplace_back(name);
        // With kUpgraded the scripts report level 0 from here on instead of -1, so the screen sees
        // an unlocked souvenir when it asks again. With another answer the scripts stay as they
        // were.
        if (g_UnlockAnswer == Skyhaul::UpgradeManager::kUpgraded)
            RunPauseLua(std::string("UpgradeHelper.unlocked['") + name + "'] = true");
        return g_UnlockAnswer;
    }
};

// The class has to equal the name SetUp registers the factory under, and the resource has to be
// the layout SetUp loads as Layout2D:Pause.
constexpr const char* kPauseUnits = R"(<UI><Units>
  <Unit ID="PauseLoc01" ResourceID="Layout2D:Pause" Class="PauseUnderTest"/>
</Units></UI>)";

std::string PauseObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// The name doubles as UI_ObjectID. The text starts as "-", which lets a test tell a field the
// screen left alone from one it filled in.
std::string PauseText(const char* name, const char* state)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", name) + UITest::StringProperty("UI_ControlState", state) +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text>"
           "</Properties></TextSource></Object>";
}

// The layout that both panels refer to. Each state has a container of its own, so the visible
// containers tell which state a panel is in; States reads them. The two income texts have an empty
// control state, and their visibility is tested separately.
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

// The two panels use the same panel layout at different offsets. The first sits at 0.5 and the
// second at 0.2, so the clone's expected place shows whether it was counted from the first panel
// or from the second.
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
    // The group name goes into AdditionalStringProperty, by which the screen shows one of the
    // three groups according to the kind of level.
    auto grouped = [](const char* name, const char* group) {
        return PauseObject("Container", name, UITest::StringProperty("AdditionalStringProperty", group));
    };
    // These containers share the UI_ObjectID "Souvenir" and differ in name and index. In the
    // income test Cake, with index 1, goes with the first panel and Tea, with index 2, with the
    // second.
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
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the rest builds on it.
        if (HasFatalFailure())
            return;
        // The flight and the unlock globals keep what the previous test left in them. Location 1
        // is the starting point from which tests depart.
        g_Flight = Pause::Surroundings();
        g_Flight.location = 1;
        g_UnlockAnswer = Pause::kNoUpgradeManager;
        g_Unlocks.clear();
        // Runs anew for each test, which replaces the script tables and so drops the souvenirs,
        // prices and refills of an earlier one.
        RunPauseLua(kPauseScripts);
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        // With the ticker stopped, nothing ticks the module on its own between a press and the
        // IsPlaying check that follows it.
        m_Module.StopTicker();
        // Adds a loader if there is none yet, so the lookup after it finds one and the static_cast
        // has a real object to work on.
        if (!manager.FindLoader(Orvane::CResourceSound::kKindName))
            manager.AddLoader(new Orvane::CResourceSound::Loader());
        auto* sounds = static_cast<Orvane::CResourceSound::Loader*>(
            manager.FindLoader(Orvane::CResourceSound::kKindName));
        // The sound is written as a real file and loaded before the panel layout, whose
        // UpgradeSound object refers to it as Sound:Upgrade.
        m_Audio.WriteWav("Root/Upgrade.wav", 500);
        tinyxml2::XMLDocument soundElement;
        ASSERT_EQ(soundElement.Parse("<Sound/>"), tinyxml2::XML_SUCCESS);
        auto* upgrade =
            sounds->ParseParams("Sound:Upgrade", "Upgrade", soundElement.FirstChildElement(), true);
        manager.AddResource("Sound:Upgrade", upgrade);
        Load(upgrade);
        ASSERT_TRUE(upgrade->IsLoaded());
        manager.RequestResource(upgrade, false, false);

        // The factory must be registered before LoadUnits, because the unit description names this
        // class.
        m_Manager.GetRegistry()->RegisterUnitFactory(
            "PauseUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Unit, PauseUnderTest>());
        // Loaded before the pause layout, whose two panel objects refer to it.
        manager.RequestResource(LoadLayout("Layout2D:SouvenirPanel", "SouvenirPanel", PanelLayout()), false,
                                false);
        manager.RequestResource(LoadLayout("Layout2D:Pause", "Pause", PauseLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPauseUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        // Location 1 is open up to level 5. The income test depends on it: a spawner unlocking at
        // level 5 counts as reached and one at level 6 does not.
        m_Data->UnlockLevelsUpTo(1, 5);
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(m_Tournaments);
        // PassStartScreen can fail fatally inside itself; the wrapper turns that into a return
        // from this function too.
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // Drops the calls logged while setting up, so a test finds its own.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The dialogs and units go first, since the screen works with the tournaments, the player
        // data and the souvenir helper released after them.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Tourneys.reset();
        m_Data.reset();
        // Its script references go before the interpreter.
        m_Souvenirs.Clear();
        // The restart test moves the bridge's server time, and these answers are static, so they
        // are put back for the next test.
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        DialogManagerTest::TearDown();
    }

    // A souvenir apparatus of the scripts' "GetApparatus" list, with its id.
    static void AddSouvenir(const char* name, int32_t id)
    {
        // Both tables are needed: the list makes the souvenir known, and without an id the scripts
        // would answer -1 for it. The chunk runs at once, so this has to come before Open, which
        // binds the helper.
        RunPauseLua(std::string("table.insert(SouvenirManager.apparatus, '") + name +
                    "'); UpgradeHelper.ids['" + name + "'] = " + std::to_string(id));
    }
    // The apparatus is listed in ApparatusParameters.UnlockOnLevel under the level.
    static void SetUnlockLevel(const char* name, int32_t level)
    {
        // The "or {}" keeps a list already there, so several names can share a level. For Tea at
        // level 3 the chunk creates UnlockOnLevel[3] and inserts 'Tea' into it.
        const std::string list = "ApparatusParameters.UnlockOnLevel[" + std::to_string(level) + "]";
        RunPauseLua(list + " = " + list + " or {}; table.insert(" + list + ", '" + name + "')");
    }

    // Built over the current scripts with the souvenir helper bound over them, as the flight binds it
    // (or without a helper), shown and faded in.
    Pause& Open(bool withSouvenirs = true)
    {
        auto* pause = dynamic_cast<Pause*>(Unit("PauseLoc01"));
        EXPECT_NE(pause, nullptr);
        // Binding happens here and not in SetUp, so the helper sees the souvenirs the test has
        // added by now.
        if (withSouvenirs)
            m_Souvenirs.Bind();
        pause->SetSouvenirManager(withSouvenirs ? &m_Souvenirs : nullptr);
        // The unit may already have a layout, built with other scripts or another helper.
        // Rebuilding it makes the panels follow the current ones, and also means that panels and
        // controls kept from an earlier Open may no longer be used.
        pause->DestroyLayout();
        pause->CreateLayout();
        Show("PauseLoc01");
        PastFade();
        return *pause;
    }
    // Both panels have children of the same names, so a child has to be looked up in the panel's
    // own nested layout, not in the screen's.
    static IObject* PanelChild(IObject* panel, const char* name)
    {
        return LayoutTest::ChildNamed(static_cast<Orvane::Layout::CSceneObject*>(panel)->GetLayout(), name);
    }
    static Orvane::Layout::CSoundObject* Sound(IObject* panel)
    {
        return static_cast<Orvane::Layout::CSoundObject*>(PanelChild(panel, "UpgradeSound"));
    }
    // A null text is returned as an empty string, so the comparisons never build a std::string
    // from a null pointer.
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
    // Lists the given ids that are enabled, in the order given. An enabled button must have both
    // the flag and the enabled state; any other is expected to be in the disabled state, or the
    // check fails. A missing control shows up as "(no Tea-refill)" in the result.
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
    // Runs the control's action directly, even when the button is disabled. Tests use this to show
    // that the screen refuses by itself and does not merely rely on the disabled button.
    static void Press(Pause& pause, const char* id)
    {
        Orvane::UI::Control* control = pause.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        control->ExecuteAction();
    }

    SoundTest::AudioSession m_Audio;
    // The module is given this dispatcher's address in SetUp, so it stays declared before the
    // module and is destroyed after it.
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    // The rig in m_Tourneys is built over this manager, so the manager is declared first and
    // outlives it.
    Skyhaul::TournamentManager m_Tournaments;
    // Pays the refills.
    Skyhaul::GameManager m_Game;
    SouvenirHelper m_Souvenirs;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
};

TEST_F(PauseTest, AThirdSouvenirGetsAPanelClonedFromTheLastTwoHeightsBelowTheFirst)
{
    // Added out of id order on purpose. With ids 3, 7 and 9 the panels go to Cake, Tea and Jam,
    // whatever the order of the script list.
    AddSouvenir("Tea", 7);
    AddSouvenir("Cake", 3);
    AddSouvenir("Jam", 9);
    RunPauseLua("UpgradeHelper.unlocked = { Tea = true, Cake = true, Jam = true };"
                "SouvenirManager.counts = { Tea = 1, Cake = 1, Jam = 1 }");
    Pause& pause = Open();
    const std::vector<IObject*>& panels = pause.GetSouvenirPanels();
    ASSERT_EQ(panels.size(), 3u);
    // The clone takes the second panel's name with its own index, 2, appended.
    EXPECT_STREQ(panels[2]->GetName(), (std::string(panels[1]->GetName()) + "_2").c_str());
    EXPECT_FLOAT_EQ(panels[2]->GetOffset().x, 0.1f);
    // 0.5 - 2 * 0.25 = 0: one panel height per place, counted from the first panel. Continuing
    // from the second panel's 0.2 would give a negative offset.
    EXPECT_FLOAT_EQ(panels[2]->GetOffset().y, 0.5f - 2 * kPanelHeight);
    for (IObject* panel : panels)
        EXPECT_TRUE(panel->IsVisible()) << panel->GetName();
    // The clone must be part of the screen's layout, at the last index, and not just kept in the
    // list of panels.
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
    // Pressing the clone's button shows that it acts for Jam and not for Tea, whose panel it was
    // copied from. The script gets the name, id 9 and the count 1.
    Press(pause, "Jam-refill");
    EXPECT_EQ(EvalPauseLua("table.concat(refills, ',')"), "Jam 9 1");
    EXPECT_EQ(m_Data->GetSouvenirCount(kCountLocation, 9), 1);
    EXPECT_EQ(m_Data->GetSouvenirCount(kCountLocation, 3), 0) << "Cake is not refilled";
}

TEST_F(PauseTest, TheSoundPlaysForARefillThatRaisesTheCountNotForTheBuildAndAnUnlockSwitchesThePanel)
{
    AddSouvenir("Cake", 1);
    AddSouvenir("Tea", 2);
    // Cake's refill of 3 costs 5 gems, which pay for one refill.
    RunPauseLua("UpgradeHelper.unlocked.Cake = true; SouvenirManager.counts.Cake = 3;"
                "SouvenirManager.gems.Cake = 5; UpgradeHelper.coins.Tea = 12500");
    m_Data->SetGems(5, true);
    // Id 1 is Cake's, which starts with 4. Tea's count is left unset and shows as 0 once it is
    // unlocked.
    m_Data->SetSouvenirCount(kCountLocation, 1, 4);
    SetUnlockLevel("Tea", 3);
    // A score on level 3 of location 1 means the level at which Tea unlocks is reached, so its
    // panel is idle with a price and not locked.
    m_Data->SetBestScore(1, 3, 100);

    Pause& pause = Open();
    IObject* cakePanel = pause.GetSouvenirPanels()[0];
    IObject* teaPanel = pause.GetSouvenirPanels()[1];
    EXPECT_FALSE(Sound(cakePanel)->IsPlaying()) << "no sound while the screen is built";
    EXPECT_EQ(Text(cakePanel, "SouvenirCount"), "4");
    EXPECT_EQ(States(cakePanel), "Open");
    EXPECT_EQ(States(teaPanel), "Ready") << "its level is reached";
    EXPECT_EQ(Text(teaPanel, "UnlockCost"), "12,500");
    // Each panel offers one button: refill for the unlocked Cake, unlock for the idle Tea.
    EXPECT_EQ(Enabled(pause, {"Cake-refill", "Cake-unlock", "Tea-refill", "Tea-unlock"}),
              "Cake-refill Tea-unlock");

    // The refill adds 3 to the 4 already there, giving 7, and uses up the 5 gems, so the next
    // press cannot pay.
    Press(pause, "Cake-refill");
    EXPECT_EQ(Text(cakePanel, "SouvenirCount"), "7");
    EXPECT_TRUE(Sound(cakePanel)->IsPlaying());
    EXPECT_EQ(m_Data->GetGems(), 0);
    // Stopped by hand, so a sound playing after the second press could come just from that press.
    Sound(cakePanel)->Stop();
    Press(pause, "Cake-refill");
    EXPECT_FALSE(Sound(cakePanel)->IsPlaying()) << "a refill not bought leaves the count";
    EXPECT_EQ(Text(cakePanel, "SouvenirCount"), "7");
    // The refused refill did not reach the script either.
    EXPECT_EQ(EvalPauseLua("#refills"), "1");

    // Without the upgrade manager an unlock does nothing; a refused one leaves the panel.
    for (int answer : {Pause::kNoUpgradeManager, Skyhaul::UpgradeManager::kPaymentRefused}) {
        g_UnlockAnswer = answer;
        Press(pause, "Tea-unlock");
        EXPECT_EQ(States(teaPanel), "Ready") << answer;
    }
    g_UnlockAnswer = Skyhaul::UpgradeManager::kUpgraded;
    // Drops the requests from the two passes above, so the list holds just the next press.
    g_Unlocks.clear();
    Press(pause, "Tea-unlock");
    EXPECT_EQ(g_Unlocks, std::vector<std::string>{"Tea"});
    EXPECT_EQ(States(teaPanel), "Open");
    EXPECT_EQ(Text(teaPanel, "SouvenirCount"), "0");
    EXPECT_EQ(Enabled(pause, {"Tea-refill", "Tea-unlock"}), "Tea-refill");
    EXPECT_FALSE(Sound(teaPanel)->IsPlaying()) << "the count did not grow";
    // The button is disabled by now, but Press still runs its action. The empty list shows that
    // the screen does not ask to unlock a souvenir twice.
    g_Unlocks.clear();
    Press(pause, "Tea-unlock");
    EXPECT_TRUE(g_Unlocks.empty()) << "already unlocked";
}

TEST_F(PauseTest, ALockedSouvenirShowsTheLockWithBothButtonsDisabled)
{
    AddSouvenir("Cake", 1);
    // Level 6 lies beyond both the open levels, up to 5, and the level 2 that has a score, so the
    // souvenir is neither unlocked nor ready to be.
    SetUnlockLevel("Cake", 6);
    m_Data->SetBestScore(1, 2, 100);
    Pause& pause = Open();
    EXPECT_EQ(States(pause.GetSouvenirPanels()[0]), "Lock");
    EXPECT_EQ(Enabled(pause, {"Cake-refill", "Cake-unlock"}), "");
    EXPECT_FALSE(pause.GetSouvenirPanels()[1]->IsVisible()) << "no second souvenir";
}

TEST_F(PauseTest, TheSouvenirIncomesShowOnceTheSpawnersLevelIsReachedAndAnUnlockShowsItsPanel)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // Cake and Tea are the entries whose incomes the panels show. The others probe the reading: a
    // different Type, an income that is not a number and a key that is not a name.
    ASSERT_EQ(luaL_dostring(l, R"(ItemParameters = {
        Cake = { Type = 7, [0] = { IncomeCoins = 40 } },
        Tea = { Type = 7, [0] = { IncomeCoins = 15 } },
        Pie = { Type = 3, [0] = { IncomeCoins = 9 } },
        Jam = { Type = 7, [0] = { IncomeCoins = "many" } },
        [1] = { Type = 7, [0] = { IncomeCoins = 2 } } })"),
              LUA_OK);
    // The first two cases lie on either side of the open level 5. The third shows that an unlocked
    // spawner is enough even if its level, 6, is not reached.
    const struct
    {
        int unlockLevel;
        bool unlocked;
        bool shown;
    } cases[] = {{6, false, false}, {5, false, true}, {6, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlockLevel) + (c.unlocked ? " unlocked" : ""));
        // Cleared in each pass, since entries under another level would remain; assigning nil
        // takes the unlock of an earlier pass away.
        RunPauseLua("ApparatusParameters.UnlockOnLevel = {}; UpgradeHelper.unlocked.CakeSpawner = " +
                    std::string(c.unlocked ? "true" : "nil"));
        SetUnlockLevel("CakeSpawner", c.unlockLevel);
        Pause& pause = Open();
        for (const char* income : {"CoinsIncomeUnlock", "CoinsIncomeUnlocked"}) {
            // The income is written even when it stays hidden; the case decides the visibility
            // alone.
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
    // No souvenir was added, so there is no unlock button to press. The action is called directly
    // with the spawner's name as its argument.
    Orvane::UI::ActionParameters unlock("", "", false, false, false, nullptr, "TeaSpawner", 0);
    pause.OnUnlockSouvenir(&unlock);
    // CakeSpawner is still unlocked from the last pass, yet its panel stays hidden: being unlocked
    // does not show a panel here, the act of unlocking does.
    EXPECT_FALSE(pause.GetSouvenirPanels()[0]->IsVisible());
    EXPECT_TRUE(pause.GetSouvenirPanels()[1]->IsVisible());
}

TEST(PauseRemainingLevels, KoreanTakesTheNameBeforeTheLevelsAndAMismatchedPhraseStaysAsItIs)
{
    // A phrase is formatted if its placeholders are exactly the expected ones in the expected
    // order: %d then %s, or %s then %d for "ko". Otherwise the result is false and the phrase is
    // returned untouched. This matters most for %n, with which printf would write through an
    // argument that was never passed.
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
    // In location 1 the map button comes with level 2 and the give-up button with level 3. In
    // location 2 each comes one level earlier, so the map is there from level 1.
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
        // Released before the new one is made. A plain assignment would construct the new player
        // data while the old still existed.
        m_Data.reset();
        m_Data = std::make_unique<Skyhaul::GameData>();
        // For location 2, location 1 is first opened up to level 9, as a player would have passed
        // it. For location 1 both calls ask for the same level.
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
    // A type of -1 stands for a level outside tournaments. The expected names are in the order in
    // which the loop below asks for them.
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
        TestSupport::TournamentRig::Competition cup;
        cup.type = type;
        cup.lid = "Cup" + std::to_string(type);
        cup.secondsToEnd = 60;
        m_Tourneys->Place(cup);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.challenge ? " challenge" : ""));
        g_Flight.tournamentType = c.type;
        g_Flight.challenge = c.challenge;
        g_Flight.level = 12;
        // The check on SetTournament must find the call of this pass and not one logged by an
        // earlier one.
        StandInLog::Clear();
        Pause& pause = Open(false);
        std::string shown;
        for (const char* name : {"TournamentOnly", "DailyOnly", "PauseOnly", "ChallengeBadge", "Timer"})
            if (LayoutTest::ChildNamed(pause.GetLayout(), name)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        EXPECT_EQ(shown, c.shown);
        // Compares two booleans, so it also requires that no such call is logged for the levels
        // with type -1.
        EXPECT_EQ(StandInLog::Contains("TournamentTimer::SetTournament(1, " + std::to_string(c.type) + ")"),
                  c.type >= 0);
        for (const char* name : {"LevelNumber", "DailyTourLevel", "TournamentLevel"}) {
            const auto* text =
                static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(pause.GetLayout(), name));
            // The level goes into one text; the other two must keep the "-" of the layout.
            EXPECT_STREQ(text->GetText(), std::string(name) == c.levelText ? "12" : "-") << name;
        }
        // An update with time left must leave the restart button enabled, not just the first
        // showing.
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
        m_Tourneys->Clear();
        // The clock is read before the tournament is placed, so its end lies two seconds after
        // this moment.
        const int64_t shownMs = Skyhaul::Nimbrel_Helper::GetServerTimeMs();
        if (c.state != 0) {
            TestSupport::TournamentRig::Competition cup;
            cup.lid = "Cup";
            cup.state = c.state;
            cup.secondsToEnd = 2;
            m_Tourneys->Place(cup);
        }
        Pause& pause = Open(false);
        EXPECT_EQ(Enabled(pause, {"RestartBtn"}), c.enabledWhenShown ? "RestartBtn" : "");
        // Moves the clock to the wanted time left: for 1 second it adds 1000 ms, for 0 it adds
        // 2000 ms and reaches the end, for 2 it stays put.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(shownMs + (2 - c.secondsLater) * 1000);
        // The button follows the clock during updates, so one has to run before it is looked at
        // again.
        m_Dialogs->Update(0.1f);
        EXPECT_EQ(Enabled(pause, {"RestartBtn"}), c.enabledLater ? "RestartBtn" : "");
        Hide("PauseLoc01");
        PastFade();
        // Puts the clock back, so the next pass starts from the same time.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(shownMs);
    }
}

TEST_F(PauseTest, WithoutASouvenirHelperNoPanelIsBuiltAndThatIsLoggedOnce)
{
    AddSouvenir("Cake", 1);
    // The helper is bound and knows Cake, so a missing panel can be blamed just on the screen not
    // having been given the helper.
    m_Souvenirs.Bind();
    ASSERT_EQ(m_Souvenirs.GetSouvenirNames().size(), 1u);
    // Binding has already asked the scripts questions, so the counter starts again from zero here.
    RunPauseLua("scriptCalls = 0");
    // Fetched once before the capture starts, so anything logged on the first fetch is not counted
    // among the lines of Open.
    ASSERT_NE(Unit("PauseLoc01"), nullptr);
    TestSupport::LogCapture log;
    Pause& pause = Open(false);
    const std::string text = log.Text();
    const std::string line = "Pause PauseLoc01: no souvenir helper; no souvenir panels\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // Searches again from one character past the first match, so a second copy of the line would
    // be found.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "once";
    for (IObject* panel : pause.GetSouvenirPanels())
        EXPECT_FALSE(panel->IsVisible()) << panel->GetName();
    EXPECT_EQ(pause.GetControl("Cake-refill"), nullptr);
    EXPECT_EQ(EvalPauseLua("scriptCalls"), "0") << "no souvenir question reaches the scripts";
}

// Location 1's own pause scene, as its flight loads it.
class PauseData : public TestSupport::DialogDataRig
{
protected:
    void SetUp() override
    {
        DialogDataRig::SetUp();
        // Loads the layouts from the game's data instead of the small ones above, so the test
        // checks that the shipped scene has the parts the screen looks up by id.
        LoadGroups({{"Environments/Location_01/ResourcesLayout.res", "Loc01_ResourcesLayout"}});
    }
};

TEST_F(PauseData, LocationOnesPauseSceneHasTwoSouvenirPanelsWithWhatThePauseScreenFillsIn)
{
    auto* scene = m_Resources->GetResource<Orvane::CResourceLayout2D>("Scene:GUI.Pause.Loc01");
    ASSERT_TRUE(scene && scene->IsLoaded() && scene->GetLayout());
    // The lookups run on a copy that the test owns and that leaves with it.
    const std::unique_ptr<Orvane::Layout::CLayout2D> layout(scene->GetLayout()->Clone());
    for (const char* id : {Pause::kFirstPanel, Pause::kSecondPanel}) {
        SCOPED_TRACE(id);
        IObject* panel = Skyhaul::FindLayoutChildById(layout.get(), id);
        // The type is checked first because the cast to a scene object after it is unchecked.
        ASSERT_TRUE(panel && panel->GetTypeID() == IObject::TypeScene);
        const Orvane::Layout::CLayout2D* parts =
            static_cast<Orvane::Layout::CSceneObject*>(panel)->GetLayout();
        ASSERT_NE(parts, nullptr);
        // Each part's id, kind of object and control state. The state decides when it shows: the
        // count and refill parts for an unlocked souvenir, the price for an idle one, the
        // remaining levels for a locked one.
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
            // Fatal, since the checks after it use the object.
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
