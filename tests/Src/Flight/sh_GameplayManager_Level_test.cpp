// The gameplay manager's level set-up over the rig's flight of location 7: the task list from the game
// configuration and the task XML's phrases, the seats table, loading a level from XML, generating a
// tournament level, and the controller's script methods for smart objects and the item registry.
#include "Src/Flight/GameplayManagerRig.h"

#include "Src/Content/ContentHelperRig.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_RequestManager.h"
#include "Src/Flight/sh_SmartObject.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace GameplayManagerTests
{
namespace
{
using TaskData = GameplayManager::TaskData;

// The names under Levels also resolve to files in the Config directory, because the Directory
// element gives one path for all its entries. That is why WriteFiles puts the level files next to
// Tasks.xml.
constexpr const char* kLevelResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <XmlFile Name="XmlFile:Environments.Location_07.Config.Tasks" FileName="Tasks"/>
        <XmlFile Name="XmlFile:Environments.Location_07.Levels.Seated" FileName="Seated"/>
        <XmlFile Name="XmlFile:Environments.Location_07.Levels.Free" FileName="Free"/>
        <XmlFile Name="XmlFile:Environments.Location_07.Levels.Broken" FileName="Broken"/>
        <Script Name="Script:Environments.Location_07.Config.Items" FileName="Items"/>
        <Script Name="Script:Environments.Location_07.Config.Oven" FileName="Oven"/>
    </Directory>
</Resources>
)";

// The rig's controller, which also keeps the seats it is given, makes the request manager's smart
// object and brings its own tournament level generator.
constexpr const char* kLevelController = R"(
function Gameplay:GenerateAdditionalPassengers(seats)
    Record("GenerateAdditionalPassengers")
    generatedSeats = seats
end
RequestScript = { inserted = 0, cleared = 0 }
function RequestScript:InsertRequest() self.inserted = self.inserted + 1 end
function RequestScript:ClearLevelRequest() self.cleared = self.cleared + 1 end
function RequestScript:Terminate() Record("RequestScript Terminate") end
local init = Gameplay.Init
function Gameplay:Init(gameplayManager, flightManager)
    init(self, gameplayManager, flightManager)
    self.flight = flightManager
    gameplayManager:CreateSmartObject(RequestScript, "RequestManager")
end
TournamentLevelGenerator = {}
function TournamentLevelGenerator:SetSeed(seed) Record("SetSeed " .. string.format("%d", seed)) end
function TournamentLevelGenerator:OnLevelStart() Record("OnLevelStart") end
)";

// Covers four matches by TaskId: t1 twice, where the later element wins, an id that no task has,
// and an element without an id, which matches a task whose TaskId is empty.
constexpr const char* kTasksXml = R"(<Tasks>
    <Task TaskId="t1" PhraseId="TASK_ONE"/>
    <Task TaskId="nobody" PhraseId="TASK_NOBODY"/>
    <Task PhraseId="TASK_WITHOUT_ID"/>
    <Task TaskId="t1" PhraseId="TASK_ONE_AGAIN"/>
</Tasks>
)";

// Codes beyond the three rows of the tests' plane: the requests are skipped, so no seat is filled.
constexpr const char* kSeatedLevel = R"(<Level>
    <TimeLine><Request Time="1" Seat="9A"><Item>Tea</Item></Request></TimeLine>
    <SeatMap><Seat>9B</Seat></SeatMap>
</Level>
)";
// The same request as in the seated level but without a SeatMap element; that difference alone
// decides whether passengers are generated.
constexpr const char* kFreeLevel = R"(<Level>
    <TimeLine><Request Time="1" Seat="9A"><Item>Tea</Item></Request></TimeLine>
</Level>
)";

// Adds the level files, a controller that records more calls, and a small plane to the rig. Tests
// read the results from the script globals generatedSeats and RequestScript, or from the call
// record.
class GameplayLevelTest : public GameplayManagerTest
{
protected:
    GameplayLevelTest() { m_ExtraResources = kLevelResources; }

    void WriteFiles() override
    {
        // The order of the two parts matters: kLevelController saves Gameplay.Init and wraps it,
        // so kController must already have defined it.
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua",
                        std::string(kController) + kLevelController);
        m_Dir.WriteFile("Environments/Location_07/Config/Tasks.xml", kTasksXml);
        m_Dir.WriteFile("Environments/Location_07/Config/Seated.xml", kSeatedLevel);
        m_Dir.WriteFile("Environments/Location_07/Config/Free.xml", kFreeLevel);
        // Both elements are left open, so this text is not well-formed XML.
        m_Dir.WriteFile("Environments/Location_07/Config/Broken.xml", "<Level><TimeLine>");
        m_Dir.WriteFile("Environments/Location_07/Config/Items.lua",
                        "Items = {}\nfunction Items:RegisterItem() end\n");
        m_Dir.WriteFile("Environments/Location_07/Config/Oven.lua", "Oven = { kind = 'oven' }\n");
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // Three rows of a class with two seats either side of the aisle.
        Skyhaul::Plane& plane = *m_Flight->GetPlane();
        // The default row class is the one whose seats are set next, 2 on side 0 and 2 on side 1.
        // With three rows this gives 4 seats per row, and a code such as 9A lies outside the
        // plane.
        plane.SetDefaultRowClass(1);
        plane.SetSeatCountInRow(1, 0, 2);
        plane.SetSeatCountInRow(1, 1, 2);
        plane.SetRowCount(3);
        // Drops the calls recorded during the set-up, so a test's first TakeCalls returns only
        // what the test itself caused.
        TakeCalls();
    }

    // Installs the configuration, loads the list and returns only the tasks this load added. It
    // relies on loading to append: with 2 tasks before and 3 after, the result holds the third. A
    // load that shortened the list would make the iterator range below invalid.
    const std::vector<TaskData> LoadTasks(const nlohmann::json& config)
    {
        nlohmann::json copy = config;
        Skyhaul::GameData::SetGameConfig(copy);
        const size_t before = m_Gameplay->GetTaskList().size();
        m_Gameplay->LoadTaskList("XmlFile:Environments.Location_07.Config.Tasks");
        const std::vector<TaskData> all = m_Gameplay->GetTaskList();
        return std::vector<TaskData>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};

TEST_F(GameplayLevelTest, ATaskEntryFillsItsFieldsGenericParametersAndExtraKeys)
{
    // The values are texts because the numeric fields are read from text: "50" becomes 50, while
    // the bare number 50 in the second entry leaves Coins at 0.
    const std::vector<TaskData> tasks = LoadTasks(nlohmann::json::parse(R"({"locations": {"7": {"tasks": {
        "1": {"TaskId": "t1", "Coins": "50", "Count": "3", "target": "x", "PhraseId": "FROM_CONFIG"},
        "2": {"TaskId": "t2", "Coins": 50, "Gems": "7", "Event": "Serve"}}}}})"));
    ASSERT_EQ(tasks.size(), 2u);
    const TaskData& first = tasks[0];
    EXPECT_EQ(first.TaskId, "t1");
    EXPECT_EQ(first.Coins, 50);
    // A generic parameter is kept twice, by index and by name, and the entry by name carries the
    // index as well. Count has index 1; Name, in the next test, has index 0.
    EXPECT_EQ(first.paramsByIndex.at(1), "3");
    EXPECT_EQ(first.paramsByName.at("Count"), std::make_pair(1, std::string("3")));
    // A key that is neither a field nor a generic parameter ends up here with its first letter in
    // upper case: "target" becomes "Target". TaskId, Coins, Count and PhraseId are not repeated
    // among the extras.
    ASSERT_EQ(first.extraParams.size(), 1u);
    EXPECT_EQ(first.extraParams[0], std::make_pair(std::string("Target"), std::string("x")));
    EXPECT_EQ(first.PhraseId, "TASK_ONE_AGAIN")
        << "the task XML's phrases replace the configuration's, the later last";

    const TaskData& second = tasks[1];
    EXPECT_EQ(second.Coins, 0) << "a number where a text belongs";
    EXPECT_EQ(second.Gems, 7);
    EXPECT_EQ(second.Event, "Serve");
    EXPECT_EQ(second.PhraseId, "") << "no element of the task XML names it";
    // Coins, Gems and Event fill fields of their own, so this entry has no generic parameter.
    EXPECT_TRUE(second.paramsByIndex.empty());

    // The list is read directly here, as LoadTasks would give only the last load's share: 2 tasks
    // now, and 3 after one more entry.
    EXPECT_EQ(m_Gameplay->GetTaskList().size(), 2u);
    LoadTasks(nlohmann::json::parse(R"({"locations": {"7": {"tasks": {"1": {"TaskId": "t3"}}}}})"));
    EXPECT_EQ(m_Gameplay->GetTaskList().size(), 3u) << "a second load appends";
}

TEST_F(GameplayLevelTest, TaskSectionsOfTheWrongShapeGiveNoTaskAndNoError)
{
    // Each row has a fault at a different depth: no locations, locations of a wrong type, another
    // location, the location, its tasks, and single entries. In the last two rows only the faulty
    // entry is dropped and its neighbour is kept, hence a count of 1.
    const struct
    {
        const char* config;
        size_t tasks;
    } cases[] = {
        {R"({})", 0},
        {R"({"locations": 5})", 0},
        {R"({"locations": {"8": {"tasks": {"1": {}}}}})", 0},
        {R"({"locations": {"7": []}})", 0},
        {R"({"locations": {"7": {"tasks": "many"}}})", 0},
        {R"({"locations": {"7": {"tasks": null}}})", 0},
        {R"({"locations": {"7": {"tasks": {"1": 5, "2": {"TaskId": "kept"}}}}})", 1},
        {R"({"locations": {"7": {"tasks": {"one": {"TaskId": "a"}, "2": {"TaskId": "b"}}}}})", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        // The manager's list keeps growing through the loop; the counts still hold because
        // LoadTasks returns only what its own call added.
        EXPECT_EQ(LoadTasks(nlohmann::json::parse(c.config)).size(), c.tasks);
    }
    // Started after the loop, so the message looked for below can only come from the odd entry.
    TestSupport::LogCapture log;
    const std::vector<TaskData> odd = LoadTasks(nlohmann::json::parse(
        R"({"locations": {"7": {"tasks": {"1": {"TaskId": 5, "Name": true, "Gems": [1], "note": 2}}}}})"));
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].TaskId, "");
    EXPECT_EQ(odd[0].PhraseId, "TASK_WITHOUT_ID") << "only an element without an id names a task without one";
    // The parameter exists although its value true is no text: at() would throw for a missing
    // index, so the expected result is a present entry with an empty text.
    EXPECT_EQ(odd[0].paramsByIndex.at(0), "");
    EXPECT_EQ(odd[0].Gems, 0);
    // The extra key survives with an empty text in place of the number 2, and its first letter is
    // still raised.
    EXPECT_EQ(odd[0].extraParams, (std::vector<std::pair<std::string, std::string>>{{"Note", ""}}));
    EXPECT_TRUE(log.Contains("\"TaskId\" is no text")) << log.Text();
}

TEST_F(GameplayLevelTest, WithoutAGameConfigurationItsDownloadIsAskedForAndTheListStays)
{
    // Takes part only so that the request for the configuration has a helper to go to; the listed
    // configuration is an empty object.
    TestSupport::ContentHelperRig content;
    content.ListGameConfig("{}");
    // A default-constructed json value is null, which stands for having no configuration at all,
    // unlike the empty object in the test before.
    EXPECT_TRUE(LoadTasks(nlohmann::json()).empty());
    EXPECT_TRUE(content.Helper().IsGameConfigChecking()) << "the game configuration is asked for again";
}

TEST_F(GameplayLevelTest, GeneratingALevelHandsTheControllerOneFreeSeatsEntryPerRow)
{
    m_Gameplay->GenerateLevel(1);
    EXPECT_EQ(TakeCalls(), "GenerateAdditionalPassengers") << "outside a tournament no seed is set";
    // The script table counts rows from 0 but seats from 1, so row 2 is the last entry and seat 4
    // the last of each row.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::string entry = "generatedSeats[" + std::to_string(row) + "]";
        EXPECT_EQ(Eval(entry + ".SeatCount"), "4");
        EXPECT_EQ(Eval(entry + ".EquipedSeatCount"), "0");
        // Adding the four values checks two things: each has to be present, since adding nil is an
        // error in Lua, and the sum has to be 0. The nil at index 5 then shows that the row ends
        // after its four seats.
        EXPECT_EQ(Eval(entry + "[1] + " + entry + "[2] + " + entry + "[3] + " + entry + "[4]"), "0");
        EXPECT_EQ(Eval(entry + "[5]"), "nil");
    }
    EXPECT_EQ(Eval("generatedSeats[3]"), "nil");
}

TEST_F(GameplayLevelTest, ATournamentLevelIsSeededAndReportedWithItsThresholds)
{
    // The seed 3000000000 is larger than 2147483647, the greatest signed 32-bit value, so a
    // conversion to int32 on the way to the script would change the recorded number.
    TestSupport::TournamentRig::Competition tournament;
    tournament.location = 7;
    tournament.lid = "spring-cup";
    tournament.section = {{"seed", 3000000000u}};
    m_Tourneys->Place(tournament);
    Location().SetTournament(0);
    // The three numbers after the level reappear in the report below: 100 as tl, 250 as tm and 400
    // as th.
    Location().SetLevelData(4, 100, 250, 400, 0, 0, 0);
    StandInLog::Clear();

    m_Gameplay->GenerateLevel(4);
    // The generator has to be seeded and told of the start before the passengers are asked for,
    // and the recorded order checks that.
    EXPECT_EQ(TakeCalls(), "SetSeed 3000000000,OnLevelStart,GenerateAdditionalPassengers");
    EXPECT_TRUE(StandInLog::Contains(
        R"(Nimbrel_Helper::SendTournamentUpdate(tn-u, {"lid":"spring-cup","lvl":4,"th":400,"tl":100,"tm":250}))"))
        << (StandInLog::GetCalls().empty() ? "" : StandInLog::GetCalls().back());

    // A daily race is seeded too but not reported.
    tournament.type = Skyhaul::TournamentManager::kTypeDailyRace;
    // The same competition is placed a second time with the changed type, and the location is then
    // pointed at 1 instead of 0.
    m_Tourneys->Place(tournament);
    Location().SetTournament(1);
    // Without this the first half's report would still be in the log, and the search for -1 below
    // would fail.
    StandInLog::Clear();
    m_Gameplay->GenerateLevel(4);
    EXPECT_EQ(TakeCalls(), "SetSeed 3000000000,OnLevelStart,GenerateAdditionalPassengers");
    // An index of -1 means that no such call was logged.
    EXPECT_EQ(StandInLog::IndexOf("Nimbrel_Helper::SendTournamentUpdate"), -1);
}

TEST_F(GameplayLevelTest, ALevelWithASeatMapGeneratesNoPassengersAndOneWithoutDoes)
{
    TestSupport::LogCapture log;
    // A Lua expression that Eval reads again after each load. The counter is not reset in between,
    // so it goes from 1 to 2.
    const std::string cleared = "RequestScript.cleared";
    m_Gameplay->LoadLevelFromXml("XmlFile:Environments.Location_07.Levels.Seated");
    // The SeatMap element is enough to suppress the generation, even though its only seat, 9B, is
    // not on the plane.
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(Eval(cleared), "1");
    EXPECT_TRUE(log.Contains("9B")) << "the seat map's code beyond the rows is said";

    m_Gameplay->LoadLevelFromXml("XmlFile:Environments.Location_07.Levels.Free");
    EXPECT_EQ(TakeCalls(), "GenerateAdditionalPassengers");
    EXPECT_EQ(Eval("generatedSeats[2].SeatCount"), "4");
    EXPECT_EQ(Eval(cleared), "2");
    // Neither level got a request through: both ask for row 9 of a plane with three rows.
    EXPECT_EQ(Eval("RequestScript.inserted"), "0") << "a request for a seat the plane lacks is skipped";

    // An XML file that does not parse and a resource that does not exist are handled alike: the
    // name is logged, and the level counts as one without a seat map, so passengers are generated.
    for (const char* level : {"XmlFile:Environments.Location_07.Levels.Broken", "XmlFile:Nowhere"}) {
        SCOPED_TRACE(level);
        // Empties the capture so that a match can only come from the load that follows.
        log.Take();
        m_Gameplay->LoadLevelFromXml(level);
        EXPECT_TRUE(log.Contains(level)) << log.Text();
        EXPECT_EQ(TakeCalls(), "GenerateAdditionalPassengers") << "an empty level";
    }
}

TEST_F(GameplayLevelTest, TheControllersScriptMethodsMakeSmartObjectsAndRegisterPrototypes)
{
    // The controller's Init runs during the rig's set-up, so the object has to be there before the
    // test does anything.
    Skyhaul::SmartObject* requests = m_Gameplay->FindSmartObject("RequestManager");
    ASSERT_NE(requests, nullptr) << "made by the controller's Init";
    EXPECT_EQ(m_Gameplay->FindSmartObject("Nobody"), nullptr);
    EXPECT_EQ(Eval("getmetatable(RequestScript.SmartObjectCpp).__type"), "Skyhaul::SmartObject");
    EXPECT_EQ(Eval("RequestScript.SmartObjectCpp:GetName()"), "RequestManager");

    // The last two calls are wrong on purpose: a table where the name belongs, and the flight
    // manager where the apparatus manager belongs. The pcall turns each error into a value, so the
    // script runs on and both messages can be compared.
    Run(R"(
        local manager = Gameplay.manager
        manager:SetupItemRegistry(Gameplay.flight:GetApparatusManager(), "Script:Environments.Location_07.Config.Items",
                                  "Items")
        manager:RegisterApparatusPrototype("Script:Environments.Location_07.Config.Oven", "Oven")
        okNumber, numberError = pcall(manager.CreateSmartObject, manager, {}, {})
        okHandle, handleError = pcall(manager.SetupItemRegistry, manager, Gameplay.flight, "a", "b")
    )");
    EXPECT_EQ(Eval("okNumber"), "false");
    // The number in the message does not count the manager itself: the name is the second argument
    // after it.
    EXPECT_NE(Eval("numberError").find("parameter number 2, expected of type \"const char*\""),
              std::string::npos)
        << Eval("numberError");
    EXPECT_NE(Eval("handleError").find("expected of type \"Skyhaul::ApparatusManager\""), std::string::npos)
        << Eval("handleError");

    Skyhaul::ApparatusManager& apparatus = *m_Flight->GetApparatusManager();
    EXPECT_TRUE(m_Gameplay->GetItemRegistry().IsTable());
    apparatus.GetItemRegistry().Push();
    m_Gameplay->GetItemRegistry().Push();
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // Both registry tables are on the stack, and the raw comparison asks whether they are one and
    // the same table, without calling a metamethod. The two values are popped afterwards to leave
    // the stack as it was.
    EXPECT_TRUE(lua_rawequal(l, -1, -2)) << "the apparatus manager holds the registry table";
    lua_pop(l, 2);
    EXPECT_TRUE(m_Flight->GetControllerRegistry()->CreateController("Oven").IsTable())
        << "the prototype reached the flight's registry";

    // Called by the test itself, before the fixture's TearDown, because the order of the two
    // Terminate calls can only be read while the script state is still there.
    m_Gameplay->Terminate();
    EXPECT_EQ(m_Gameplay->FindSmartObject("RequestManager"), nullptr);
    EXPECT_EQ(TakeCalls(), "RequestScript Terminate,Terminate") << "smart objects go before the controller";
}

// The first navigation on top after a level's start clears its passengers and its requests; the daily
// race's step clears the requests.
TEST_F(GameplayLevelTest, NavigationOnTopAndTheDailyRacesStepClearTheLevelsRequests)
{
    m_Gameplay->AddStateFlags(kNavigation);
    EXPECT_EQ(Eval("RequestScript.cleared"), "1");
    // The same flag is added again; the counter stays at 1 because the first time has used up the
    // level's clearing.
    m_Gameplay->AddStateFlags(kNavigation);
    EXPECT_EQ(Eval("RequestScript.cleared"), "1") << "the level's passengers are cleared once";
    // This step does not depend on that one-time clearing, so the counter rises from 1 to 2.
    m_Gameplay->ClearLevelRequestsStep();
    EXPECT_EQ(Eval("RequestScript.cleared"), "2");
}

// The task list's unit makes one task per record of the manager's list, each set up for the flight's
// location; a record whose TaskId has no number gives a task left out.
TEST_F(GameplayLevelTest, TheTaskListMakesAndSetsUpOneTaskPerRecordOfTheManagersList)
{
    // The first entry is traced below: "loc07_task_3" gives task number 3, and the generic
    // parameter Count "2" gives the target 2. The id "broken" holds no number.
    LoadTasks(nlohmann::json::parse(R"({"locations": {"7": {"tasks": {
        "1": {"TaskId": "loc07_task_3", "Event": "Serve", "Name": "Tea", "Count": "2"},
        "2": {"TaskId": "broken"}}}}})"));
    Orvane::UI::Unit* created = m_GameContext->GetUIManager()->CreateUnit("TaskList", "Layout2D:None",
                                                                          "TaskList", m_Resources, nullptr);
    // CreateUnit returns the base type, so the cast also checks that the name "TaskList" made a
    // unit of the expected class.
    const auto* list = dynamic_cast<Skyhaul::TaskDialog*>(created);
    ASSERT_NE(list, nullptr);
    // Both records have a task in the list; the faulty one is told apart only by IsSetUp, so the
    // positions still match the manager's records.
    ASSERT_EQ(list->GetTasks().size(), 2u);
    EXPECT_TRUE(list->GetTasks()[0]->IsSetUp());
    EXPECT_EQ(list->GetTasks()[0]->GetTaskNumber(), 3);
    EXPECT_EQ(list->GetTasks()[0]->GetLocation(), 7);
    EXPECT_EQ(list->GetTasks()[0]->GetTarget(), 2);
    EXPECT_FALSE(list->GetTasks()[1]->IsSetUp());
}
}
}
