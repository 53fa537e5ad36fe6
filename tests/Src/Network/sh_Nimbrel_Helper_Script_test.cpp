// The bridge's script interface through the game's script environments and the packed game volume:
// the common script handed the bridge at start-up and again in a flight's environment, the nine methods
// of its table with their argument checks, and what they send, raise and answer, with and without the
// game-services client.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::Nimbrel_Helper;
using Skyhaul::StandInLog;

// Larger than 32 bits can hold, so a time stamp narrowed on its way through the script would come
// back as a different number.
constexpr uint64_t kServerTime = 1700000000123;
// Start of the line printed when the common script is handed the bridge; the time stamp follows
// it. The environment tests count these lines to learn how often the script was called and in
// which order.
constexpr const char* kSetCppLine = "Nimbrel_Helper: server time stamp ";

// "SouvenirConsume <ID> <LocationNumber>" for each one heard.
class SouvenirEvents : public Skyhaul::EventHandler
{
public:
    SouvenirEvents() : EventHandler("SouvenirEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("SouvenirConsume");
    }
    // Unregistering here keeps the event system from calling a listener that is gone.
    ~SouvenirEvents() override { UnregisterAsEventHandler(); }
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast is unchecked and relies on the constructor's subscription: SouvenirConsume is
        // the one event asked for, and it carries both arguments read below.
        const auto& game = static_cast<const Skyhaul::Event&>(event);
        heard.push_back(std::string(game.GetName()) + " " + std::to_string(game.GetArg<int32_t>("ID")) + " " +
                        std::to_string(game.GetArg<int32_t>("LocationNumber")));
        return 1;
    }

    std::vector<std::string> heard;
};

// A chunk evaluated with the bridge's handle in "b", and what it leaves in the stand-in log and the
// souvenir events.
struct MethodCase
{
    // An expression, not a statement, since its value is compared as text. Wrapping a call in
    // select('#', ...) tells "no result" from a returned nil: the first gives 0, the second 1.
    const char* chunk;
    // The expression's value; for a method without results, the count of its results.
    const char* result;
    // Compared whole and in order, so an extra, missing or swapped call fails the case; an empty
    // list states that nothing was logged.
    std::vector<std::string> calls;
    std::vector<std::string> souvenirs;
};

class BridgeScriptTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        StandInLog::Clear();
        // Errors that reach this listener collect in m_Errors, and TearDown expects that list to
        // be empty. A script error therefore fails a test even when the test itself does not look
        // for one.
        const Orvane::FunctionMember<void, BridgeScriptTest, const char*, const Orvane::LuaObject*> listener(
            this, &BridgeScriptTest::OnScriptError);
        ASSERT_NO_FATAL_FAILURE(SetUpScripts(&m_NullPlatform, &listener));
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Souvenirs = std::make_unique<SouvenirEvents>();
    }

    void TearDown() override
    {
        // The bridge's handles go while their states are there to take them back.
        Nimbrel_Helper::SetInstance(nullptr);
        bridge.reset();
        // The managers that a test created, such as the event manager, are shared by the process
        // and go before the game data and the script states.
        Skyhaul::Manager::DestroyAll();
        m_Souvenirs.reset();
        m_Data.reset();
        TearDownScripts();
        // The bridge's answers are static and outlive the object, so without this call they would
        // carry over into the next test.
        Nimbrel_Helper::ResetAnswers();
        StandInLog::Clear();
        EXPECT_EQ(m_Errors, std::vector<std::string>{});
    }

    // Made, with or without a client, and initialised, which runs the common script; "b" is the handle
    // the script was given.
    void StartBridge(bool withClient)
    {
        if (withClient) {
            // Never started: nothing is sent anywhere.
            Skyhaul::ServicesConfig config;
            config.main = {"127.0.0.1", 9, false};
            config.development = config.main;
            config.probeHosts = {{"127.0.0.1", 9}};
            config.pingUrls = {"http://127.0.0.1:9/"};
            bridge = std::make_unique<Nimbrel_Helper>(platform, config);
        } else {
            // A bridge built without platform and configuration has no client, but it still binds
            // itself to the script.
            bridge = std::make_unique<Nimbrel_Helper>();
        }
        Nimbrel_Helper::SetInstance(bridge.get());
        bridge->Init();
        // "b" is a global of the current Lua state, so it is unknown in a flight's environment.
        // The log is cleared afterwards to leave out whatever the start recorded.
        ASSERT_EQ(Run("b = Nimbrel_Helper.cpp"), "");
        StandInLog::Clear();
    }

    // Runs the chunk in the current environment; the error it raises, or "" when it ran.
    static std::string Run(const std::string& chunk)
    {
        // Loading and calling both leave exactly one error value on the stack when they fail, so
        // one path below serves syntax and run-time errors. The protected call also keeps expected
        // errors away from the script manager's listener.
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        if (luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 0, 0) == LUA_OK)
            return std::string();
        // luaL_tolstring turns any error value into text, not just strings, and pushes that text
        // as a second value; hence the two pops.
        std::string error = luaL_tolstring(l, -1, nullptr);
        lua_pop(l, 2);
        // An empty message is replaced, because "" is the answer for a chunk that ran.
        return error.empty() ? "(empty error)" : error;
    }

    // The bridge whose handle the expression gives; null for anything else.
    static Nimbrel_Helper* BridgeOf(const char* expression)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        const std::string chunk = std::string("return ") + expression;
        // Asking for exactly one result makes Lua pad with nil or drop extras, so there is one
        // value to pop on either path: the result or the error message.
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 1, 0) != LUA_OK) {
            lua_pop(l, 1);
            return nullptr;
        }
        // The type is checked first because the cast runs outside lua_pcall, where a raised Lua
        // error would have no handler to return to. The pointer stays valid after the pop, since
        // the fixture owns the bridge and the script merely holds a handle.
        Nimbrel_Helper* found = lua_isuserdata(l, -1) ? Orvane::LuaCastTable<Nimbrel_Helper>(l, -1) : nullptr;
        lua_pop(l, 1);
        return found;
    }

    // Only the log and the heard events start afresh for each case. Game data, loot boxes and the
    // bridge carry over, so the order of a table can matter.
    void ExpectCases(const std::vector<MethodCase>& cases)
    {
        for (const MethodCase& c : cases) {
            SCOPED_TRACE(c.chunk);
            StandInLog::Clear();
            m_Souvenirs->heard.clear();
            EXPECT_EQ(Eval(c.chunk), c.result);
            EXPECT_EQ(StandInLog::GetCalls(), c.calls);
            EXPECT_EQ(m_Souvenirs->heard, c.souvenirs);
        }
    }

    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.emplace_back(message); }

    // Needs a bridge started with a client; the pointers are followed without a check.
    Nimbrel::Context::Session& Session() { return *Nimbrel_Helper::GetManager()->GetSession(); }

    Plinth::Platform::CNullPlatform m_NullPlatform;
    TestSupport::MemoryPlatform platform;
    std::unique_ptr<Nimbrel_Helper> bridge;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<SouvenirEvents> m_Souvenirs;
    std::vector<std::string> m_Errors;
};

TEST_F(BridgeScriptTest, TheMethodsForwardToTheBridgeAndAnswer)
{
    platform.deviceRegion = "NZ";
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    // As the client's start takes it from the platform.
    Nimbrel_Helper::GetManager()->GetSettings()->Load();
    // Set by hand, since no session is opened that could bring a server time.
    bridge->GetUtilsHelper()->SetServerTimestamp(kServerTime);
    // Two loot boxes from the bridge's client: box 4 of coins and gems, box 9 of coins.
    Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>()->Init();
    // The three entries share one shape and differ in id, box type, currency and amount. The
    // number at the end of typeName tells the boxes apart, so b1 and b2 belong to the same box.
    const auto box = [](const char* id, const char* type, const char* flag, int value) {
        return nlohmann::json{{"eid", id},        {"code", 0},    {"action", 1},
                              {"typeName", type}, {"flag", flag}, {"value", value}};
    };
    Nimbrel_Helper::GetManager()->GetModule<Nimbrel::Modules::Event>()->AddOrUpdate(
        {box("b1", "LOOTBOX-4", "coins", 100), box("b2", "LOOTBOX-4", "gems", 5),
         box("b3", "LOOTBOX-9", "coins", 7)});
    // The balance is compared with this starting value, so the test does not depend on what new
    // game data holds.
    const int32_t coins = m_Data->GetCoins();
    StandInLog::Clear();
    // The loot box cases build on each other. With true the query answers 4, the number of box 4,
    // and with false it answers 2, the boxes present. Consuming the coins of box 4 leaves its
    // gems, so the query still answers 4. SouvenirConsume takes the location before the id: (2, 7)
    // becomes "id":7,"loc":2 and is heard as "7 2".
    ExpectCases({
        {"b:GetServerTimestamp()", "1700000000123", {}, {}},
        {"math.type(b:GetServerTimestamp())", "integer", {}, {}},
        {"b:GetDeviceRegion()", "NZ", {}, {}},
        {"b:IsAppInstalled('QZT')", "false", {}, {}},
        {"b:GetLootboxCount('LOOTBOX-', true)", "4", {}, {}},
        {"b:GetLootboxCount('LOOTBOX-', false)", "2", {}, {}},
        {"select('#', b:LootboxConsume('LOOTBOX-', true, 'COINS'))", "0", {}, {}},
        {"b:GetLootboxCount('LOOTBOX-', true)", "4", {}, {}},
        {"select('#', b:CompleteOffer(8))",
         "0",
         {R"(Nimbrel_Helper::SendOfferComplete(offer-complete, {"id":8}))"},
         {}},
        {"select('#', b:SouvenirConsume(2, 7, true))",
         "0",
         {R"(Nimbrel_Helper::SouvenirConsume(souvenir-consume, {"id":7,"loc":2}, true))"},
         {"SouvenirConsume 7 2"}},
        {"select('#', b:Send(1500))", "0", {}, {}},
        // Another exposed object in the bridge's place: no effect and no result.
        {"select('#', b.GetServerTimestamp(ScriptManager.cpp))", "0", {}, {}},
        {"select('#', b.CompleteOffer(ScriptManager.cpp, 8))", "0", {}, {}},
        {"select('#', b.SouvenirConsume(ScriptManager.cpp, 2, 7, true))", "0", {}, {}},
    });
    // Exactly 100 more: the 7 coins of box 9 stay unclaimed, although they match the currency
    // filter too.
    EXPECT_EQ(m_Data->GetCoins(), coins + 100) << "the box's coins, its gems kept for another filter";
    EXPECT_NE(Skyhaul::Manager::Find<Skyhaul::NimbrelEventManager>()->FindEvent("b2"), nullptr);
}

TEST_F(BridgeScriptTest, ArgumentsOfTheWrongTypeRaiseTheBindingErrors)
{
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>();
    StandInLog::Clear();
    // Parameters are numbered without the object itself, so the first argument after the colon is
    // number 1.
    const auto mismatch = [](int number, const char* type) {
        return "Lua parameter mismatch: parameter number " + std::to_string(number) +
               ", expected of type \"" + type + "\"";
    };
    // Each chunk has its first bad argument at the number expected, with valid ones before it.
    // Nothing is converted to fit: 1 is no bool and nil is no string. The last three use a dot
    // instead of a colon, which puts a wrong value in the object's place and fails before any
    // parameter is read.
    const struct
    {
        const char* chunk;
        std::string error;
    } cases[] = {
        {"b:IsAppInstalled({})", mismatch(1, "const char*")},
        {"b:IsAppInstalled()", mismatch(1, "const char*")},
        {"b:Send('soon')", mismatch(1, "unsigned long long")},
        {"b:SouvenirConsume('two', 7, true)", mismatch(1, "unsigned int")},
        {"b:SouvenirConsume(2, 7, 'yes')", mismatch(3, "bool")},
        {"b:UnlockApparatus(3, 7, false, 1, -1)", mismatch(4, "bool")},
        {"b:UnlockApparatus(3, 7, false, true, 'none')", mismatch(5, "int")},
        {"b:LootboxConsume('LOOTBOX-', false, nil)", mismatch(3, "const char*")},
        {"b:GetLootboxCount('LOOTBOX-', 1)", mismatch(2, "bool")},
        {"b:CompleteOffer({})", mismatch(1, "int")},
        {"b.GetServerTimestamp({})", "Failed to cast table"},
        {"b.GetDeviceRegion(5)", "Failed to cast table"},
        {"b.CompleteOffer('offer', 8)", "Failed to cast table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string error = Run(c.chunk);
        // Searched for as a part of the message, since Lua may put the chunk's name and line in
        // front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(StandInLog::GetCalls(), std::vector<std::string>{}) << "nothing was sent or forwarded";
    EXPECT_EQ(m_Souvenirs->heard, std::vector<std::string>{});
    EXPECT_EQ(Eval("b:GetLootboxCount('LOOTBOX-', false)"), "0") << "the scripts go on after an error";
}

// The cached list as the profile manager writes it, and texts of other shapes.
TEST_F(BridgeScriptTest, AnAppIsInstalledWhenTheCachedListNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    // The match is not symmetric: the listed QZT answers for the code QZTCN, but a listed QZTCN
    // does not answer for QZT, nor ABC for AB. Entries that are not plain strings are passed over
    // without ending the search, so ABC is still found after a number, a null and an object. A
    // list of the wrong shape or broken JSON answers false and raises no error.
    const struct
    {
        const char* cached;
        const char* code;
        const char* installed;
    } cases[] = {
        {R"({"installed":["QZT"]})", "QZTCN", "true"},
        {R"({"installed":["QZT"]})", "QZT", "true"},
        {R"({"installed":["QZTCN"]})", "QZT", "false"},
        {R"({"installed":["QZTCN"]})", "QZTCN", "true"},
        {R"({"installed":[7,null,{"code":"ABC"},"ABC"]})", "ABC", "true"},
        {R"({"installed":["ABC"]})", "AB", "false"},
        {R"({"installed":"QZT"})", "QZT", "false"},
        {R"({"installed":{"code":"QZT"}})", "QZT", "false"},
        {R"({"other":["QZT"]})", "QZT", "false"},
        {R"(["QZT"])", "QZT", "false"},
        {R"({"installed":["QZT")", "QZT", "false"},
        {"QZT", "QZT", "false"},
        {"", "QZT", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cached) + " / " + c.code);
        // The cache keeps the text of the previous case, so the empty case has to remove the
        // entry; it covers a list that was never saved.
        if (*c.cached)
            Skyhaul::SavesHelper::SaveCacheString("installed_HBID", c.cached);
        else
            Skyhaul::SavesHelper::RemoveCache("installed_HBID");
        EXPECT_EQ(Eval(std::string("b:IsAppInstalled('") + c.code + "')"), c.installed);
    }
}

TEST_F(BridgeScriptTest, AnUnlockSendsTheUnlockThenTheCounterAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    m_Data->SetCoins(500, true);
    m_Data->SetGems(20, true);
    // Location 3 starts with 2 notifications, and each unlock adds one before its counter is sent:
    // the first reports 3, the second 4.
    m_Data->AddKitchenNotifications(3, 2);
    StandInLog::Clear();
    // The arguments are location, id, the flag that is passed beside the JSON, the "ad" flag and
    // the offer id. Both unlocks report 500 coins and 20 gems, so the call itself takes nothing
    // from the balance.
    ExpectCases({
        {"select('#', b:UnlockApparatus(3, 7, false, true, -1))",
         "0",
         {R"(Nimbrel_Helper::SendUnlockUpgrade(unlock-upgrd, {"ad":true,"ccoins":500,"cgems":20,"id":7,"loc":3,"offerid":-1}, false))",
          R"(Nimbrel_Helper::SendNewUpgradeCount(new-upgrd, {"cnt":3,"loc":3}))"},
         {}},
        {"select('#', b:UnlockApparatus(3, 9, true, false, 12))",
         "0",
         {R"(Nimbrel_Helper::SendUnlockUpgrade(unlock-upgrd, {"ad":false,"ccoins":500,"cgems":20,"id":9,"loc":3,"offerid":12}, true))",
          R"(Nimbrel_Helper::SendNewUpgradeCount(new-upgrd, {"cnt":4,"loc":3}))"},
         {}},
    });
    EXPECT_EQ(m_Data->GetKitchenNotifications(3), 4);
    // Four commands were logged but two are deferred: the counters do not go into this queue.
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 2u) << "the unlocks wait for a session";
}

// The session logs that it cannot send; what waits in its batch stays there and no send is scheduled.
TEST_F(BridgeScriptTest, SendingWhileTheSessionIsNotOpenSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    std::vector<std::string> warnings;
    Nimbrel::Utils::BaseConsole& console = *Nimbrel_Helper::GetManager()->GetConsole();
    // Kept so that the console gets its level back at the end of the test.
    const int verbosity = console.GetLogLevel();
    // The game's console leaves warnings out.
    console.SetLogLevel(2);
    console.SetLogCallback([&warnings](int level, const std::string& line) {
        if (level == Nimbrel::Utils::BaseConsole::Warning)
            warnings.push_back(line);
        return true;
    });
    // Adds up the commands over the session's batches, so the check holds whichever batch took the
    // command.
    const auto waiting = [this] {
        size_t count = 0;
        for (const Nimbrel::Utils::RequestBuilder* batch : Session().GetBuildersHolder().GetBuilders(true))
            count += batch->GetCommandCount();
        return count;
    };
    // Gives the session something it could send; with empty batches the unchanged count below
    // would prove nothing.
    bridge->SendNewUpgradeCount(1, 1);
    ASSERT_EQ(waiting(), 1u);
    // One call without a delay and one with: both must be refused at once, and the second must not
    // start the send timer either.
    for (const char* chunk : {"b:Send(0)", "b:Send(2500)"}) {
        SCOPED_TRACE(chunk);
        warnings.clear();
        EXPECT_EQ(Run(chunk), "");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Cannot send. Not connected"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(waiting(), 1u);
    EXPECT_EQ(Session().GetSendTimer(), 0.0f);
    EXPECT_EQ(Session().GetRequestSender(), nullptr);
    // The callback holds a reference to the local list of warnings, while the console lives on
    // until TearDown, so it has to be taken out before the test returns.
    console.SetLogCallback(nullptr);
    console.SetLogLevel(verbosity);
}

// Without a client the methods that send do nothing and the queries answer nothing; the event manager
// then holds no loot boxes.
TEST_F(BridgeScriptTest, WithoutAClientNothingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(StartBridge(false));
    Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>()->Init();
    StandInLog::Clear();
    // The same calls as with a client give the same number of results, so a script needs no check
    // of its own. The queries fall back to 0, an empty string or false.
    ExpectCases({
        {"select('#', b:UnlockApparatus(3, 7, false, true, -1))", "0", {}, {}},
        {"select('#', b:SouvenirConsume(2, 7, true))", "0", {}, {}},
        {"select('#', b:CompleteOffer(8))", "0", {}, {}},
        {"select('#', b:Send(0))", "0", {}, {}},
        {"b:GetServerTimestamp()", "0", {}, {}},
        {"b:GetDeviceRegion()", "", {}, {}},
        {"b:IsAppInstalled('QZT')", "false", {}, {}},
        {"b:GetLootboxCount('LOOTBOX-', false)", "0", {}, {}},
    });
    // The unlock stops before it touches the counter, so the game data does not move ahead of a
    // command that was never sent.
    EXPECT_EQ(m_Data->GetKitchenNotifications(3), 0);
}

// The global environment's handle is made once and kept; a flight's environment runs the script again and
// its SetCpp gets the same bridge, which the flight's end leaves alive; the global one resumes without a
// new call.
TEST_F(BridgeScriptTest, EveryNewEnvironmentHandsTheScriptTheSameBridge)
{
    // Capturing starts before the bridge does, because the first line is printed during Init.
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(StartBridge(true));
    EXPECT_EQ(BridgeOf("Nimbrel_Helper.cpp"), bridge.get());
    // Binding again calls the script once more, which prints a second line, but hands it the
    // handle that the state already has.
    bridge->BindScript(Skyhaul::ScriptManager::kGlobalEnvironment);
    EXPECT_EQ(Eval("rawequal(b, Nimbrel_Helper.cpp)"), "true") << "one handle per state";

    // Changed between the two environments, so that the printed number tells a flight's call from
    // the start-up calls, which show 0.
    bridge->GetUtilsHelper()->SetServerTimestamp(kServerTime);
    m_Scripts->EnterFlightEnvironment();
    EXPECT_EQ(Eval("b"), "nil") << "a state of its own";
    EXPECT_EQ(BridgeOf("Nimbrel_Helper.cpp"), bridge.get());
    EXPECT_EQ(Eval("Nimbrel_Helper.cpp:GetServerTimestamp()"), "1700000000123");
    m_Scripts->ClearFlightObjects();
    m_Scripts->LeaveFlightEnvironment();
    m_Scripts->ResumeGlobalEnvironment();

    EXPECT_EQ(Eval("rawequal(b, Nimbrel_Helper.cpp)"), "true");
    EXPECT_EQ(Eval("b:GetServerTimestamp()"), "1700000000123");
    const std::string output = testing::internal::GetCapturedStdout();
    // The line break belongs to the pattern: it makes the 0 the whole number and not just its
    // first digit.
    const std::string startLine = std::string(kSetCppLine) + "0\n";
    const std::string flightLine = std::string(kSetCppLine) + "1700000000123\n";
    const size_t start = output.find(startLine);
    ASSERT_NE(start, std::string::npos) << output;
    // Searching from start + 1 skips the line from Init and finds the one from the explicit
    // BindScript.
    EXPECT_NE(output.find(startLine, start + 1), std::string::npos) << "bound again at once: " << output;
    const size_t flight = output.find(flightLine);
    ASSERT_NE(flight, std::string::npos) << output;
    EXPECT_GT(flight, start);
    // The search begins after the flight's line and uses the bare prefix, so a further call would
    // be found whatever time stamp it printed.
    EXPECT_EQ(output.find(kSetCppLine, flight + 1), std::string::npos) << "no call at the resume: " << output;
}
// A bridge that goes before the script manager takes its callbacks along: the next environments call
// nothing of it.
TEST_F(BridgeScriptTest, ABridgeGoneBeforeTheScriptManagerIsNotCalledByTheNextEnvironment)
{
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(StartBridge(false));
    // The static instance is cleared first, so that it never points to a destroyed bridge.
    // TearDown repeats both steps, which does nothing the second time.
    Nimbrel_Helper::SetInstance(nullptr);
    bridge.reset();
    // A whole flight is played through, from entering to resuming the global environment, since a
    // callback left behind could run at either end.
    m_Scripts->EnterFlightEnvironment();
    m_Scripts->ClearFlightObjects();
    m_Scripts->LeaveFlightEnvironment();
    m_Scripts->ResumeGlobalEnvironment();
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t start = output.find(kSetCppLine);
    ASSERT_NE(start, std::string::npos) << output;
    // One line in all, the one from Init: neither the flight nor the resumed global environment
    // added another.
    EXPECT_EQ(output.find(kSetCppLine, start + 1), std::string::npos) << output;
}
}
