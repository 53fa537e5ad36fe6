// The apparatus manager's script methods: names (the misspelt one kept), parameters and results, the
// argument checks, dot calls, and selves of another class. Then the manager over a recording script:
// the refresh after the upgrade dialogs, the auto-cooker switches and their announcement, the answers
// of missing script functions, and the input table with the pointer in the reference space.
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Apparatus.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The manager here is never given a script through Setup. Lua calls it directly as a global, which
// tests the bound methods alone; the other fixture tests the opposite direction, from the manager
// into a script.
class ApparatusManagerScripts : public LuaScriptFixture
{
protected:
    // The name is the chunk name Lua puts in front of error messages, and castError below repeats
    // it as [string "apparatus"].
    ApparatusManagerScripts() : LuaScriptFixture("apparatus") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Manager = std::make_unique<Skyhaul::ApparatusManager>();
        m_Waypoint = std::make_unique<Skyhaul::Waypoint>(Vector3{0, 0, 0, 0});
        // The globals refer to objects the unique_ptr members own, so no script may use them once
        // TearDown has reset those members.
        SetGlobal("manager", m_Manager.get());
        SetGlobal("waypoint", m_Waypoint.get());
    }

    void TearDown() override
    {
        m_Manager.reset();
        m_Waypoint.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<Skyhaul::ApparatusManager> m_Manager;
    std::unique_ptr<Skyhaul::Waypoint> m_Waypoint;
};

TEST_F(ApparatusManagerScripts, MethodsTakeTheirParametersAndAnswerByType)
{
    // The switch states are static and outlive any manager, so they are cleared before the test
    // and again at its end to keep them out of other tests.
    Skyhaul::AutoCookerManager::ClearAutoCookerStates();
    // Two recorded pairs and one unrecorded give the three answers the script checks: (0, 7) is
    // on, (0, 8) is recorded as off, and (1, 7) was never set and also reads as off.
    Skyhaul::AutoCookerManager::SetAutoCookerState(0, 7, 1);
    Skyhaul::AutoCookerManager::SetAutoCookerState(0, 8, 0);
    // Parameters follow Lua's own conversions, so '0' and 7.0 count as 0 and 7. With an extra
    // leading value, as in (9, 0, 7), the last two count. The select('#', ...) checks demand no
    // result at all, which differs from a returned nil. A self of another class, the waypoint,
    // also gives no result and raises no error.
    Run(R"(
        assert(getmetatable(manager).__type == 'Skyhaul::ApparatusManager')
        assert(type(manager.AsignGroupForSoundObjects) == 'function')
        assert(manager.AssignGroupForSoundObjects == nil)
        assert(manager:IsAutoCookerSwitchedOn(0, 7) == true)
        assert(manager:IsAutoCookerSwitchedOn('0', 7.0) == true)
        assert(manager:IsAutoCookerSwitchedOn(0, 8) == false)
        assert(manager:IsAutoCookerSwitchedOn(1, 7) == false)
        assert(manager:IsAutoCookerSwitchedOn(9, 0, 7) == true)
        assert(select('#', manager:RecalculateMatrix()) == 0)
        assert(select('#', manager:AsignGroupForSoundObjects()) == 0)
        assert(select('#', manager:InitItemRegistry({})) == 0)
        assert(select('#', manager:InitItemRegistry()) == 0)
        assert(select('#', manager:InitItemRegistry(nil)) == 0)
        assert(select('#', manager.IsAutoCookerSwitchedOn(waypoint, 0, 7)) == 0)
        assert(select('#', manager.RecalculateMatrix(waypoint)) == 0)
    )");
    Skyhaul::AutoCookerManager::ClearAutoCookerStates();
}

TEST_F(ApparatusManagerScripts, WrongArgumentsAndSelvesAreRefused)
{
    // A dot call without a self puts a number, nil, a plain table or nothing where the manager
    // belongs, and each of these ends in this cast error. The waypoint in the test above is a
    // bound object of another class and is passed over silently instead.
    const char* const castError = "[string \"apparatus\"]:1: Failed to cast table";
    // The call with the single argument 7 is reported for parameter 1, not 2. This agrees with
    // parameters being counted from the end: 7 fills the second place and the manager itself falls
    // into the first, where it is no number.
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"manager:IsAutoCookerSwitchedOn('a', 1)",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(1, {})",
         "Lua parameter mismatch: parameter number 2, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(1, true)",
         "Lua parameter mismatch: parameter number 2, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(7)",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"manager.IsAutoCookerSwitchedOn(0, 7)", castError},
        {"manager.RecalculateMatrix()", castError},
        {"manager.AsignGroupForSoundObjects(nil)", castError},
        {"manager.InitItemRegistry({})", castError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The whole message is compared, so a changed parameter number or type name fails as well.
        EXPECT_EQ(Fail(c.script), c.message);
    }
}

// The manager over a recording "ApparatusManager" script and a live event bus.
constexpr const char* kApparatusRecordingScript = R"(
calls = {}
local function Record(self, text)
    calls[#calls + 1] = self == ApparatusManager and text or (text .. " with another self")
end
ApparatusManager = {}
function ApparatusManager:Init(manager)
    self.manager = manager
    Record(self, "Init " .. getmetatable(manager).__type)
end
function ApparatusManager:CheckInput(input)
    self.input = {}
    for key, value in pairs(input) do self.input[key] = value end
    Record(self, "CheckInput")
end
function ApparatusManager:IsAutoCooker(name)
    Record(self, "IsAutoCooker " .. name)
    return name == "AutoOven"
end
function ApparatusManager:GetApparatusUpgradeID(name)
    Record(self, "GetApparatusUpgradeID " .. name)
    return ({ Oven = 2, AutoOven = 7 })[name] or 0
end
function ApparatusManager:GetApparatusNameByID(id)
    Record(self, "GetApparatusNameByID " .. id)
    return "Cooker" .. id
end
function ApparatusManager:SetAutoCookerEnabled(name, on, restoring)
    Record(self, "SetAutoCookerEnabled " .. tostring(name) .. " " .. tostring(on) .. " " .. tostring(restoring))
end
function ApparatusManager:GetLinkedAutoCooker(name)
    return ({ Oven = "AutoOven", Sink = "", Tap = 3 })[name]
end
function ApparatusManager:GetLinkedRegularApparatus(name)
    return ({ AutoOven = "Oven" })[name]
end
)";

// "AutoCookerSwitchOn Loc ID SwitchOn" of each switch.
class ApparatusSwitchRecorder : public Orvane::IEventHandler
{
public:
    // The handler sees the whole traffic of the dispatcher, since AcceptsEvent takes any event,
    // and picks out the switches by name. It returns 1 for events it skips and for those it
    // records.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        if (!Skyhaul::EventHelper::IsEventNamed(event, "AutoCookerSwitchOn"))
            return 1;
        // The downcast relies on the name check above it; an event of another kind has returned by
        // then.
        const auto& e = static_cast<const Skyhaul::Event&>(event);
        // The arguments are read as floats and cut to integers for short lines: Loc -1, ID 7 and
        // SwitchOn 1 become "-1 7 1".
        m_Switches.push_back(std::to_string(static_cast<int>(e.GetArg<float>("Loc"))) + " " +
                             std::to_string(static_cast<int>(e.GetArg<float>("ID"))) + " " +
                             std::to_string(static_cast<int>(e.GetArg<float>("SwitchOn"))));
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<std::string> m_Switches;
};

// The manager is driven from C++ here, and the calls it makes into the script are recorded on the
// Lua side while the events it sends are recorded by m_Switches.
class ApparatusManagerTest : public LuaScriptFixture
{
protected:
    ApparatusManagerTest() : LuaScriptFixture("apparatus") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        // The bus is tied to the dispatcher before the manager exists, so a switch the manager
        // announces reaches the recorder registered on that same dispatcher.
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Switches, true);
        // The recording table must be defined before Setup, which looks it up by name and calls
        // its Init. Record also compares self with the table and marks a mismatch in the text, so
        // each exact call string in the tests proves the right self too.
        Run(kApparatusRecordingScript);
        m_Manager = std::make_unique<Skyhaul::ApparatusManager>();
        m_Manager->Setup(nullptr, nullptr, nullptr, nullptr, &m_Script, "ApparatusManager");
    }

    void TearDown() override
    {
        // The manager goes first, while the bus is still there, and the recorder is taken off the
        // dispatcher before either member is destroyed.
        m_Manager.reset();
        m_Dispatcher.RemoveHandler(&m_Switches);
        m_Bus.reset();
        // Screen size and matrices are static state. They are reset and marked dirty so that a
        // later test does not work with the 4:3 values of this one.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        LuaScriptFixture::TearDown();
    }

    // Evaluates one Lua expression as text. The tostring around it turns booleans and nil into
    // "false" or "nil", which lua_tostring alone would give as a null pointer.
    std::string Eval(const char* expression)
    {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        // When the chunk fails, the error message lies on the stack in place of the result, so the
        // returned text shows the reason and the pop below still balances the stack.
        EXPECT_EQ(luaL_dostring(L(), chunk.c_str()), LUA_OK);
        // The text is copied before the pop, because Lua may collect the string once it has left
        // the stack.
        std::string text = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_pop(L(), 1);
        return text;
    }

    // Returns the calls since the last take and starts a new list. Replacing the global works
    // because Record looks up calls by name each time it runs.
    std::string TakeCalls()
    {
        std::string calls = Eval("table.concat(calls, ', ')");
        Run("calls = {}");
        return calls;
    }

    // The matrices are recomputed at once, so a CheckInput right after this call already converts
    // the pointer for the new size.
    static void UseScreen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }

    // An apparatus with one touch zone over a body the test scales afterwards.
    Orvane::Layout::IObject* AddZonedApparatus(const char* name)
    {
        Skyhaul::Apparatus* apparatus = m_Manager->CreateApparatus(name, "None");
        Orvane::Layout::CLayout2D* layout = KettleCore::Utilities::LayoutHelper::CreateLayout2D(1.0f, 1.0f);
        auto* body = new Orvane::Layout::CDummyObject(nullptr);
        body->SetName("Body");
        layout->AddObject(body, true);
        apparatus->AddApparatusLayout2D(layout);
        apparatus->CreateActiveZone()->AddObject(body);
        // This refresh measures the body at its first scale. Scaling the body later does not show
        // in the zone until another refresh, and the dialog test depends on that.
        apparatus->RefreshActiveZones();
        return body;
    }

    // The index follows the order of creation. The apparatus must come from AddZonedApparatus,
    // since the first zone and its first layout zone are read without a check.
    float ZoneWidth(size_t index) const
    {
        return m_Manager->GetApparatus()[index]->GetActiveZones()[0]->GetLayoutZones()[0].extent.x;
    }

    // The dispatcher is declared before the bus and the recorder, so it is destroyed after both of
    // them.
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    ApparatusSwitchRecorder m_Switches;
    Orvane::CScript m_Script;
    std::unique_ptr<Skyhaul::ApparatusManager> m_Manager;
};

TEST_F(ApparatusManagerTest, SetupCallsInitWithTheManagerAndMissingFunctionsGiveNoAnswer)
{
    // Init is the only call Setup makes into the script.
    EXPECT_EQ(TakeCalls(), "Init Skyhaul::ApparatusManager");
    SetGlobal("manager", m_Manager.get());
    // rawequal ignores any __eq metamethod, so this holds only if handing the same manager to Lua
    // twice gives the same Lua value.
    Run("assert(rawequal(ApparatusManager.manager, manager))");
    EXPECT_EQ(m_Manager->GetLinkedAutoCooker("Oven"), std::optional<std::string>("AutoOven"));
    EXPECT_EQ(m_Manager->GetLinkedRegularApparatus("AutoOven"), std::optional<std::string>("Oven"));
    {
        TestSupport::LogCapture log;
        // The three names cover the ways to have no link: Sink answers an empty string, Unknown
        // answers nil and Tap answers the number 3. Lua's C API would readily convert 3 to "3", so
        // Tap checks that the type is looked at first.
        for (const char* name : {"Sink", "Unknown", "Tap"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(m_Manager->GetLinkedAutoCooker(name), std::nullopt);
        }
        EXPECT_TRUE(log.Contains("\"GetLinkedAutoCooker\" of \"Tap\" answered a number, not a name"))
            << log.Text();
    }
    EXPECT_EQ(m_Manager->GetApparatusUpgradeID("AutoOven"), std::optional<int32_t>(7));

    // A script with none of the functions.
    Run("calls = {} ApparatusManager = { GetApparatusUpgradeID = 'not a function' }");
    TestSupport::LogCapture log;
    // A second Setup replaces the table taken by the first. The new one has no Init either, and
    // that must not raise an error.
    m_Manager->Setup(nullptr, nullptr, nullptr, nullptr, &m_Script, "ApparatusManager");
    // Without the function a yes-or-no question is answered with false, while the lookups below
    // answer with an empty optional.
    EXPECT_FALSE(m_Manager->IsAutoCooker("AutoOven"));
    EXPECT_EQ(m_Manager->GetApparatusUpgradeID("AutoOven"), std::nullopt);
    EXPECT_EQ(m_Manager->GetLinkedAutoCooker("Oven"), std::nullopt);
    EXPECT_EQ(m_Manager->GetLinkedRegularApparatus("AutoOven"), std::nullopt);
    Orvane::CMappedInput input;
    input.AddPointer(43, {0.1f, 0.2f});
    // There is no CheckInput in this table, so the call has only to return without an error.
    m_Manager->CheckInput(input, 0.0f, 0.0f);
    // The name lookup and the script call both have nothing to run here, yet the event still goes
    // out with the id as it was passed.
    m_Manager->SetAutoCookerEnabled(7, false, false);
    EXPECT_EQ(m_Switches.m_Switches, std::vector<std::string>{"-1 7 0"})
        << "announced though the script is not told";
    // GetApparatusUpgradeID is a string in this table, so it is present but cannot be called, and
    // that is worth a message.
    EXPECT_TRUE(log.Contains("\"GetApparatusUpgradeID\" is no function")) << log.Text();

    // With no table at all the manager has to stay usable, giving the same answers as with an
    // empty one.
    m_Manager->Setup(nullptr, nullptr, nullptr, nullptr, &m_Script, "Missing");
    EXPECT_TRUE(log.Contains("the script defines no table \"Missing\"")) << log.Text();
    m_Manager->CheckInput(input, 0.0f, 0.0f);
    EXPECT_FALSE(m_Manager->IsAutoCooker("AutoOven"));
    // The message after the check is evaluated only when the check fails, and then m_Errors holds
    // at least one entry, so front() is valid.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(ApparatusManagerTest, ClosingAnUpgradeDialogRefreshesEveryApparatusAndOtherUnitsDoNothing)
{
    std::vector<Orvane::Layout::IObject*> bodies;
    for (const char* name : {"Oven", "Sink"})
        bodies.push_back(AddZonedApparatus(name));
    const struct
    {
        const char* unit;
        bool refreshes;
    } cases[] = {
        {"SeatUpgrade", false}, {"ApparatusUpgrade", true}, {"PauseLoc01", false}, {"ItemUpgrade", true}};
    // Each step widens the bodies by 1 before the event. SeatUpgrade scales from 1 to 2 and the
    // zones stay at 1; ApparatusUpgrade then scales to 3 and the zones follow to 3; PauseLoc01
    // scales to 4 and they stay at 3; ItemUpgrade takes them to 5.
    float width = 1.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const float before = width;
        width += 1.0f;
        for (Orvane::Layout::IObject* body : bodies)
            body->SetScale(Vector2{width, 1.0f});
        Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", c.unit, "IsPopup", false);
        // Both apparatus are checked, so a refresh that stops after the first one fails.
        for (size_t i = 0; i < bodies.size(); ++i)
            EXPECT_FLOAT_EQ(ZoneWidth(i), c.refreshes ? width : before) << i;
        // After a unit that refreshes nothing the zones are brought up to date by hand. Otherwise
        // they would lag a step further behind and the next row's before would be wrong.
        if (!c.refreshes)
            m_Manager->RefreshApparatus();
    }
    EXPECT_TRUE(m_Switches.m_Switches.empty());
}

TEST_F(ApparatusManagerTest, AnUpgradedAutoCookerIsSwitchedOnThroughTheScriptAndAnnounced)
{
    // Drops the Init call recorded during SetUp, so the lists below hold only what the events
    // cause.
    TakeCalls();
    // Oven has an upgrade id in the script, 2, but is no auto-cooker. The manager asks that one
    // question and stops, without looking up the id.
    Skyhaul::EventHelper::SendEvent("Upgrade", "Name", "Oven", "Level", 1);
    EXPECT_EQ(TakeCalls(), "IsAutoCooker Oven");
    EXPECT_TRUE(m_Switches.m_Switches.empty());

    // The name travels through the id: AutoOven gives 7, and 7 gives Cooker7, the name the script
    // is then called with. The final false says that this is a new switch and not a restored one.
    Skyhaul::EventHelper::SendEvent("Upgrade", "Name", "AutoOven", "Level", 0);
    EXPECT_EQ(TakeCalls(), "IsAutoCooker AutoOven, GetApparatusUpgradeID AutoOven, GetApparatusNameByID 7, "
                           "SetAutoCookerEnabled Cooker7 true false");
    // Loc is -1 in the announcement, as the upgrade event carries no location.
    EXPECT_EQ(m_Switches.m_Switches, std::vector<std::string>{"-1 7 1"});
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(ApparatusManagerTest, SwitchingByNameNeedsAnUpgradeIdAndPassesTheRestoringFlag)
{
    TakeCalls();
    // The replacement does not record its calls, so the lists below show only what follows the id
    // lookup. It answers 0 for an unknown name.
    Run("ApparatusManager.GetApparatusUpgradeID = function(self, name) return name == 'AutoOven' and 7 or 0 "
        "end");
    // An id of 0 from the script counts as no id, which is why the switch by name below does
    // nothing for Unknown: no script call and no event.
    EXPECT_EQ(m_Manager->GetApparatusUpgradeID("Unknown"), std::nullopt);
    m_Manager->SetAutoCookerEnabledByName("Unknown", true, false);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_TRUE(m_Switches.m_Switches.empty());

    m_Manager->SetAutoCookerEnabledByName("AutoOven", false, true);
    // Switching by id takes the same path as switching by name after the lookup, so the two calls
    // leave the same pair of entries apart from the on flag.
    m_Manager->SetAutoCookerEnabled(7, true, true);
    EXPECT_EQ(TakeCalls(), "GetApparatusNameByID 7, SetAutoCookerEnabled Cooker7 false true, "
                           "GetApparatusNameByID 7, SetAutoCookerEnabled Cooker7 true true");
    // The restoring flag reaches only the script. Restored switches are announced like new ones.
    EXPECT_EQ(m_Switches.m_Switches, (std::vector<std::string>{"-1 7 0", "-1 7 1"}));
}

TEST_F(ApparatusManagerTest, TheInputTableCarriesThePointerOfTheLastRecordAndTheButtons)
{
    // At 16:9 with a zero offset the conversion changes nothing, so the positions can be compared
    // with the raw input.
    UseScreen(1920, 1080);
    Orvane::CMappedInput input;
    input.AddPointer(44, {0.3f, -0.5f});
    m_Manager->CheckInput(input, 0.0f, 0.0f);
    EXPECT_EQ(Eval("ApparatusManager.input.PointerMoved"), "false");
    EXPECT_EQ(Eval("ApparatusManager.input.LmbPressed"), "false");
    EXPECT_EQ(Eval("ApparatusManager.input.LmbReleased"), "true");
    // The tolerance is needed because the floats are widened to Lua's doubles: 0.3f is not exactly
    // 0.3.
    Run(R"(
        local input = ApparatusManager.input
        assert(math.abs(input.PointerPosX - 0.3) < 1e-6 and math.abs(input.PointerPosY + 0.5) < 1e-6)
    )");

    input.Clear();
    // The position comes from the last record, so (0.1, 0.2) must replace (0.9, 0.9).
    input.AddPointer(49, {0.9f, 0.9f});
    input.AddPointer(43, {0.1f, 0.2f});
    for (int32_t button : {36, 24})
        input.AddButton(button);
    m_Manager->CheckInput(input, 0.0f, 0.0f);
    // The two buttons added must appear, and two that were not added must read as false. The third
    // input below turns this round, so a flag stuck at either value is noticed.
    Run(R"(
        local input = ApparatusManager.input
        assert(input.PointerMoved and input.LmbPressed and not input.LmbReleased)
        assert(math.abs(input.PointerPosX - 0.1) < 1e-6 and math.abs(input.PointerPosY - 0.2) < 1e-6)
        assert(input.ActionButtonC and input.ActionButton_Num8)
        assert(not input.ActionButtonK and not input.ActionButton_Num2)
    )");

    // Without a record the position is the origin, the offset left out.
    input.Clear();
    input.AddButton(41);
    input.AddButton(18);
    // The offset is deliberately not zero here. Adding it to a missing pointer would give (0.5,
    // 0.25) instead of the origin.
    m_Manager->CheckInput(input, 0.5f, 0.25f);
    Run(R"(
        local input = ApparatusManager.input
        assert(not input.PointerMoved and not input.LmbPressed and not input.LmbReleased)
        assert(input.PointerPosX == 0 and input.PointerPosY == 0)
        assert(input.ActionButtonK and input.ActionButton_Num2 and not input.ActionButtonC)
    )");
}

TEST_F(ApparatusManagerTest, ThePointerIsConvertedToTheReferenceSpaceWithTheOffset)
{
    // The factor 0.75 is 4:3 divided by 16:9. The point is taken relative to the centre, divided
    // by 0.75, and only then moved by the offset (0.5, 0.25). For (0.3, -0.5), x is 0.3 / 0.75 +
    // 0.5 = 0.9 and y is (-0.5 + 0.25) / 0.75 + 0.25, about -0.083. Adding the offset before
    // dividing would give about 1.07 for x.
    const struct
    {
        const char* screen;
        uint32_t width;
        uint32_t height;
        float x;
        float y;
        float expectedX;
        float expectedY;
    } cases[] = {
        // 16:9 is the reference: only the offset moves the point.
        {"16:9", 1920, 1080, 0.3f, -0.5f, 0.8f, -0.25f},
        // 4:3 scales by 0.75 about a centre lowered by 0.25.
        {"4:3", 1200, 900, 0.3f, -0.5f, 0.9f, -0.25f / 0.75f + 0.25f},
        {"4:3 at the top", 1200, 900, -0.6f, 0.5f, -0.3f, 0.75f / 0.75f + 0.25f},
    };
    Orvane::CMappedInput input;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        UseScreen(c.width, c.height);
        // The input is shared by the rows, so the previous pointer has to go before the next one
        // is added.
        input.Clear();
        input.AddPointer(43, {c.x, c.y});
        m_Manager->CheckInput(input, 0.5f, 0.25f);
        // The value makes a round trip through Lua's number text, which the tolerance has to cover
        // along with the float arithmetic.
        EXPECT_NEAR(std::stof(Eval("ApparatusManager.input.PointerPosX")), c.expectedX, 1e-5f);
        EXPECT_NEAR(std::stof(Eval("ApparatusManager.input.PointerPosY")), c.expectedY, 1e-5f);
    }
}
}
