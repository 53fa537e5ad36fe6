// The request manager between a level's XML and the script of the smart object "RequestManager", here a
// recorder: seat codes, the requests' start times, durations, items and class marks as the script gets
// them, scripts without the functions or without the smart object, and, over one passenger place on
// Mesa, the passengers the seat map and the time line seat and the seats table the time line fills.
#include "Src/Flight/sh_RequestManager.h"

#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Passengers/PassengerSeatFixture.h"
#include "Src/Flight/Passengers/sh_Passenger.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "support/LogCapture.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace RequestManagerTests
{
namespace
{
using Skyhaul::GameplayManager;
using Skyhaul::Plane;
using Skyhaul::RequestManager;

// Record and Clear keep what the manager hands over in the controller's "requests"; Column gives one
// field of every request, comma-separated. The items read as "name field=value ...", fields sorted.
constexpr const char* kRecorder = R"(
function Clear(self)
    assert(self == RequestManager)
    self.cleared = self.cleared + 1
    self.requests = {}
end
function Record(self, items, startTime, duration, restricted, class, row, side, seat)
    assert(self == RequestManager and type(restricted) == 'boolean')
    for _, value in ipairs({class, row, side, seat}) do assert(math.type(value) == 'integer') end
    local texts = {}
    for key, item in pairs(items) do
        assert(math.type(key) == 'integer' and key >= 1 and key <= #items)
        local fields = {}
        for name, value in pairs(item) do
            if name ~= 'Name' then fields[#fields + 1] = name .. '=' .. string.format('%g', value) end
        end
        table.sort(fields)
        texts[key] = table.concat({item.Name, table.unpack(fields)}, ' ')
    end
    self.requests[#self.requests + 1] = {start = startTime, duration = duration, restricted = restricted,
        seat = string.format('%d %d %d %d', class, row, side, seat), items = table.concat(texts, '; ')}
end
function Column(field)
    local values = {}
    for i, request in ipairs(RequestManager.requests) do
        local value = request[field]
        values[i] = type(value) == 'number' and string.format('%g', value) or tostring(value)
    end
    return table.concat(values, ', ')
end
RequestManager = {cleared = 0, requests = {}, InsertRequest = Record, ClearLevelRequest = Clear}
)";

// The search resumes one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The part must not be empty, since an empty one matches at every position.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A request manager over the plane a fixture makes, with a gameplay manager for its smart object.
template <class Base> class RequestRig : public LuaScriptsOn<Base>
{
protected:
    RequestRig() : LuaScriptsOn<Base>("requests") {}

    // Only prepares the script side. The plane is left to the derived fixture, which has to make
    // it before it calls Bind.
    void SetUp() override
    {
        LuaScriptsOn<Base>::SetUp();
        m_Gameplay = std::make_unique<GameplayManager>();
        // The base class depends on the template parameter, so its members are found only through
        // "this->".
        this->Run(kRecorder);
    }
    void TearDown() override
    {
        // The request manager was given plain pointers to the plane and the gameplay manager, so
        // it goes before both.
        m_Requests.reset();
        m_Gameplay.reset();
        m_Plane.reset();
        LuaScriptsOn<Base>::TearDown();
    }

    // The global table becomes the controller of a new smart object of that name; a new request
    // manager is initialised from a new gameplay manager holding it.
    void Bind(const char* table = "RequestManager", const char* name = RequestManager::kSmartObjectName)
    {
        // Dropped first because it still points to the gameplay manager that the next line
        // replaces.
        m_Requests.reset();
        m_Gameplay = std::make_unique<GameplayManager>();
        // Eval takes the table the global holds at this moment. A test that assigns a new table to
        // RequestManager must call Bind again, or the manager keeps calling the old one.
        m_Gameplay->CreateSmartObject(this->Eval(table), name);
        m_Requests = std::make_unique<RequestManager>(m_Plane.get());
        // Comes after CreateSmartObject, so that the smart object is already there when the
        // manager is initialised.
        m_Requests->Init(m_Gameplay.get());
    }
    // The element returned belongs to m_Xml and is valid only until the next Parse, which clears
    // the document.
    const tinyxml2::XMLElement* Parse(const std::string& text)
    {
        EXPECT_EQ(m_Xml.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
        return m_Xml.FirstChildElement();
    }
    // Reads the global "seats" anew at each call. RequestManagerTest defines no such table and
    // passes nil, which is enough while no passengers are to be seated.
    void LoadTimeLine(const std::string& requests, bool seatPassengers = false)
    {
        m_Requests->LoadLevelRequests(Parse("<TimeLine>" + requests + "</TimeLine>"), this->Eval("seats"),
                                      seatPassengers);
    }
    // tostring of a Lua expression.
    std::string Text(const std::string& expression)
    {
        lua_State* l = this->L();
        const int top = lua_gettop(l);
        EXPECT_EQ(this->m_State->RunString(("return tostring(" + expression + ")").c_str(), "text", 1), 0)
            << expression;
        // A chunk that failed may leave no result, which reads as an empty string. The text is
        // copied before the stack is cut back, because Lua guarantees the pointer only while the
        // value is on the stack.
        const std::string value = lua_gettop(l) > top && lua_tostring(l, -1) ? lua_tostring(l, -1) : "";
        lua_settop(l, top);
        return value;
    }
    std::string Column(const char* field) { return Text(std::string("Column('") + field + "')"); }

    std::unique_ptr<Plane> m_Plane;
    std::unique_ptr<GameplayManager> m_Gameplay;
    std::unique_ptr<RequestManager> m_Requests;
    tinyxml2::XMLDocument m_Xml;
};

// Twelve rows of the default class 3 with 3 + 3 seats; row 1 (codes "2x") of class 2 with 2 + 2 seats,
// row 2 ("3x") of class 1 with 1 + 1. Class 2 holds the next request back by 4 s; the classes' reward
// durations add up to 3.5 s.
class RequestManagerTest : public RequestRig<testing::Test>
{
protected:
    void SetUp() override
    {
        RequestRig::SetUp();
        {
            TestSupport::LogCapture quiet;
            m_Plane = std::make_unique<Plane>(1);
        }
        m_Plane->SetDefaultRowClass(3);
        m_Plane->SetRowCount(12);
        const int counts[3] = {1, 2, 3};
        // The seat count belongs to a class, not to a row: class 1 gets counts[0], one seat a
        // side, and class 3 gets counts[2], three a side.
        for (int c = 1; c <= 3; ++c)
            for (int side = 0; side < 2; ++side)
                m_Plane->SetSeatCountInRow(c, side, counts[c - 1]);
        m_Plane->SetRowClass(1, 2);
        m_Plane->SetRowClass(2, 1);
        m_Plane->SetSeatRewardDelay(2, 4.0f);
        // Class 2 is given no duration. The sum 1.5 + 2 = 3.5 s is added to a request of any
        // class, as the durations expected below show.
        m_Plane->SetSeatRewardDuration(1, 1.5f);
        m_Plane->SetSeatRewardDuration(3, 2.0f);
        // Last, because it hands over the plane's pointer.
        Bind();
    }
};

// Codes that are accepted must give row, side, seat and class; refused ones must return false and
// be logged with the code quoted. The letters A to C are side 0 and D to F side 1, and rows and
// sides count from 0 but seats from 1.
TEST_F(RequestManagerTest, SeatCodesNameTheRowFromOneAndTheSeatByItsLetterAndOthersAreRefused)
{
    // A narrower row gives up the window seats on side 0 and the aisle seats on side 1.
    const struct
    {
        const char* code;
        int32_t row, side, seat, seatClass;
    } seats[] = {{"1A", 0, 0, 1, 3}, {"1C", 0, 0, 3, 3}, {"1D", 0, 1, 1, 3}, {"1F", 0, 1, 3, 3},
                 {"1a", 0, 1, 3, 3}, {"2A", 1, 0, 1, 2}, {"2B", 1, 0, 1, 2}, {"2C", 1, 0, 2, 2},
                 {"2D", 1, 1, 1, 2}, {"2E", 1, 1, 1, 2}, {"2F", 1, 1, 2, 2}, {"12C", 11, 0, 3, 3}};
    // With two seats a side a letter's place drops by one but not below 1, so "2A" and "2B" both
    // give seat 1 and "2C" gives seat 2. A small letter is not read as its capital: "1a" lands on
    // the seat of "1F".
    for (const auto& s : seats) {
        SCOPED_TRACE(s.code);
        RequestManager::Seat seat;
        // Stops here on a refusal, since the fields checked next would then mean nothing.
        ASSERT_TRUE(m_Requests->ParseSeatCode(s.code, seat));
        EXPECT_EQ(seat.row, s.row);
        EXPECT_EQ(seat.side, s.side);
        EXPECT_EQ(seat.seat, s.seat);
        EXPECT_EQ(seat.seatClass, s.seatClass);
    }
    // Refused are codes lacking the number or the letter, ones with other characters before or
    // inside the number, rows outside 1 to 12, and a number too long for an integer.
    for (const char* code : {"", "A", "1", "xA", "1xA", "-1A", "13A", "0A", "99999999999999999999A"}) {
        SCOPED_TRACE(code);
        TestSupport::LogCapture log;
        RequestManager::Seat seat;
        EXPECT_FALSE(m_Requests->ParseSeatCode(code, seat));
        EXPECT_TRUE(log.Contains(std::string("RequestManager: seat code \"") + code + "\"")) << log.Text();
    }
    TestSupport::LogCapture log;
    RequestManager::Seat seat;
    // A null code is refused and logged like an empty one.
    EXPECT_FALSE(m_Requests->ParseSeatCode(nullptr, seat));
    EXPECT_TRUE(log.Contains("RequestManager: seat code \"\" is not a row number")) << log.Text();
}

TEST_F(RequestManagerTest, RequestsStartAfterTheTimesAndDelaysBeforeThemAndLastTheRewardDurationsLonger)
{
    // A request's Time is the gap since the one before it, so 2, 3 and 5 give starts of 2, 5 and
    // 10. In the second line the first request is of class 2, which adds 4 s for its successor: 1
    // + 4 + 2 = 7, and then 7 + 1 = 8, as class 1 adds nothing.
    const struct
    {
        const char* name;
        const char* requests;
        // Left-out requests still add their Time: 2 + 3 + 4 + 1 + 5 = 15 for the last one of the
        // third line. A Time that is not a number counts as 0.
        const char* starts;
        // The Duration attribute plus 3.5 s: 10 gives 13.5, and a missing or unreadable one leaves
        // 3.5.
        const char* durations;
        // Class, row, side and seat as the recorder joins them; "3 11 0 1" is seat code "12A".
        const char* seats;
    } lines[] = {
        {"times add up",
         R"(<Request Time="2" Seat="1A"/><Request Time="3" Seat="1B"/><Request Time="5" Seat="1F"/>)",
         "2, 5, 10", "3.5, 3.5, 3.5", "3 0 0 1, 3 0 0 2, 3 0 1 3"},
        {"the delay of a request's class holds back the next one",
         R"(<Request Time="1" Seat="2A"/><Request Time="2" Seat="3A"/><Request Time="1" Seat="12A"/>)",
         "1, 7, 8", "3.5, 3.5, 3.5", "2 1 0 1, 1 2 0 1, 3 11 0 1"},
        {"a request without a seat is left out, and the later ones keep their times",
         R"(<Request Time="2" Seat="1A"/><Request Time="3" Seat="2xA"/><Request Time="4" Seat="13A"/>)"
         R"(<Request Time="1"/><Request Time="5" Seat="1B"/>)",
         "2, 15", "3.5, 3.5", "3 0 0 1, 3 0 0 2"},
        {"durations and numbers that do not read",
         R"(<Request Time="soon" Duration="long" Seat="1A"/><Request Time="1.5" Duration="10" Seat="1B"/>)",
         "0, 1.5", "3.5, 13.5", "3 0 0 1, 3 0 0 2"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        TestSupport::LogCapture quiet;
        // Loading a time line first calls the script's clear function, which empties the recorder,
        // so the columns hold this line's requests alone.
        LoadTimeLine(line.requests);
        EXPECT_EQ(Column("start"), line.starts);
        EXPECT_EQ(Column("duration"), line.durations);
        EXPECT_EQ(Column("seat"), line.seats);
    }
    // The recorder checks its arguments with assert, and a failed one would appear here as a
    // script error.
    EXPECT_EQ(m_Errors.size(), 0u);
}

// The seat is "3A", of class 1. An item is offered to it if its Class covers 1 or is absent, and
// an offered item whose range ends below 3 makes the request restricted. So "1-2" restricts and
// "1-3" does not, while "2" is not offered to this seat and changes nothing.
TEST_F(RequestManagerTest,
       ItemsOfferedToTheSeatsClassAreCollectedAndOnesBelowClassThreeOnlyRestrictTheRequest)
{
    // Row 2 is of class 1. Every attribute reaches the script as a number, a range as its first one.
    const struct
    {
        // No case collects more than two items. Soup as the third item offered is not collected
        // but still restricts the request, whereas Salt in fourth place has no effect. Cake for
        // "2-3" takes up no room, so the Soup after it is collected.
        const char* items;
        bool restricted;
        // An item without text is dropped and does not restrict. The name is the element's text
        // even if there is a Name attribute, and "big", which is no number, arrives as 0.
        const char* collected;
    } cases[] = {
        {R"(<Item Class="1-2">Tea</Item>)", true, "Tea Class=1"},
        {R"(<Item Class="1-3">Tea</Item>)", false, "Tea Class=1"},
        {R"(<Item Class="1">Tea</Item>)", true, "Tea Class=1"},
        {R"(<Item Class="-2">Tea</Item>)", true, "Tea Class=-2"},
        {R"(<Item>Tea</Item><Item Class="1-3">Cake</Item><Item Class="1-2">Soup</Item>)", true,
         "Tea; Cake Class=1"},
        {R"(<Item>Tea</Item><Item>Cake</Item><Item>Soup</Item><Item Class="1-2">Salt</Item>)", false,
         "Tea; Cake"},
        {R"(<Item>Tea</Item><Item Class="2-3">Cake</Item><Item Class="1-2">Soup</Item>)", true,
         "Tea; Soup Class=1"},
        {R"(<Item Class="2">Tea</Item><Item Class="2-3">Cake</Item>)", false, ""},
        {R"(<Item Class="1-2"/><Item Price="2.5" Size="big" Name="3">Tea</Item>)", false,
         "Tea Price=2.5 Size=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        LoadTimeLine(std::string(R"(<Request Seat="3A">)") + c.items + "</Request>");
        EXPECT_EQ(Column("restricted"), c.restricted ? "true" : "false");
        EXPECT_EQ(Column("items"), c.collected);
    }
    EXPECT_EQ(m_Errors.size(), 0u);
}

// A function that is absent, or a field of that name holding something else, is passed over
// without a script error. The other function is still called.
TEST_F(RequestManagerTest, MissingFunctionsAreSkippedAndAFailingOneStopsOnlyItsOwnRequest)
{
    const struct
    {
        const char* controller;
        const char* cleared;
        const char* starts;
    } cases[] = {
        {"RequestManager = {cleared = 0, requests = {}, InsertRequest = Record}", "0", "2, 5"},
        {"RequestManager = {cleared = 0, requests = {}, ClearLevelRequest = Clear}", "1", ""},
        {"RequestManager = {cleared = 0, requests = {}, InsertRequest = 5, ClearLevelRequest = 'no'}", "0",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // Replaces the global table, so Bind has to follow for the new table to become the
        // controller. Its own empty list keeps the cases apart even where nothing clears it.
        Run(c.controller);
        Bind();
        LoadTimeLine(R"(<Request Time="2" Seat="1A"/><Request Time="3" Seat="1B"/>)");
        EXPECT_EQ(Text("RequestManager.cleared"), c.cleared);
        EXPECT_EQ(Column("start"), c.starts);
    }
    EXPECT_EQ(m_Errors.size(), 0u);

    // The first request raises an error at start time 2. The second still arrives at 2 + 3 = 5, so
    // a failed insertion neither ends the loading nor loses its time.
    Run(R"(RequestManager = {cleared = 0, requests = {}, ClearLevelRequest = Clear,
        InsertRequest = function(self, items, startTime, ...)
            if startTime == 2 then error('out of tea') end
            return Record(self, items, startTime, ...)
        end})");
    Bind();
    LoadTimeLine(R"(<Request Time="2" Seat="1A"/><Request Time="3" Seat="1B"/>)");
    EXPECT_EQ(Column("start"), "5");
    // One error for two requests: the failure is reported once and the call is not repeated.
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("out of tea"), std::string::npos) << m_Errors[0];

    // Without a time line the level's requests are only cleared.
    m_Requests->LoadLevelRequests(nullptr, Orvane::LuaObject(), true);
    // The load above cleared once and this one makes it two, although there is no time line and
    // the seats object is empty.
    EXPECT_EQ(Text("RequestManager.cleared"), "2");
    // A null seat map has to be accepted as well.
    m_Requests->SeatPassengersFromSeatMap(nullptr);
}

TEST_F(RequestManagerTest, WithoutASmartObjectOfTheNameTheCallsAreSkippedAndThatIsSaidOnce)
{
    for (const char* name : {"Requests", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "no smart object");
        // Made before the manager, so that a message written during Init is counted too.
        TestSupport::LogCapture log;
        if (name) {
            Bind("RequestManager", name);
        } else {
            // Built by hand because Bind always creates a smart object.
            m_Gameplay = std::make_unique<GameplayManager>();
            m_Requests = std::make_unique<RequestManager>(m_Plane.get());
            m_Requests->Init(m_Gameplay.get());
        }
        EXPECT_FALSE(m_Requests->HasScript());
        // Three calls that would need the script. Together with Init they must log the missing
        // table exactly once for this manager; the next pass makes a new manager and a new
        // capture.
        m_Requests->ClearLevelRequest();
        LoadTimeLine(R"(<Request Time="2" Seat="1A"/>)");
        LoadTimeLine(R"(<Request Time="2" Seat="1A"/>)");
        EXPECT_EQ(
            Occurrences(log.Text(), "RequestManager: no script table of a smart object \"RequestManager\""),
            1u)
            << log.Text();
        // The recorder's table exists as a global throughout, so zero calls shows that it is not
        // used unless a smart object of the right name holds it.
        EXPECT_EQ(Text("RequestManager.cleared"), "0");
        EXPECT_EQ(Column("start"), "");
    }
}

// The request of a refused code is skipped; the ones after it keep their times.
TEST_F(RequestManagerTest, ARefusedSeatCodeIsLoggedWithItsLineAndTheLaterRequestsKeepTheirTimes)
{
    TestSupport::LogCapture log;
    m_Requests->LoadLevelRequests(
        Parse("<TimeLine>\n<Request Seat=\"1A\" Time=\"1\"/>\n"
              "<Request Seat=\"A1\" Time=\"2\"/>\n<Request Seat=\"1A\" Time=\"3\"/>\n"
              "</TimeLine>"),
        Orvane::LuaObject(), false);
    EXPECT_TRUE(
        log.Contains("RequestManager: seat code \"A1\" at line 3 is not a row number and a seat letter"))
        << log.Text();
    EXPECT_EQ(Column("seat"), "3 0 0 1, 3 0 0 1");
    // The refused request's 2 s still count: 1 + 2 + 3 = 6.
    EXPECT_EQ(Column("start"), "1, 6");
}

// The character file and passenger list: "Hero" makes requests, "Lady" does not, "PB_Hero" is the
// business passenger (type 1). The seat fixture's skeletons draw them.
constexpr const char* kCharacters = R"(<Characters>
    <Type Name="Default">
        <Character Skin="Hero" ResourceName="SpineAnim:Hero"/>
        <Character Skin="Lady" Parameter="RequestDisabled" ResourceName="SpineAnim:Lady"/>
    </Type>
    <Type Name="Business">
        <Character Skin="PB_Hero" ResourceName="SpineAnim:Hero"/>
    </Type>
</Characters>)";
constexpr const char* kPassengers =
    R"(<Passengers><Passenger Name="Hero"/><Passenger Name="Lady"/><Passenger Name="PB_Hero"/></Passengers>)";
// Row 0 of class 1 (1 + 1 seats), rows 1 and 2 of class 3 (2 + 2), as the gameplay manager builds it.
constexpr const char* kSeats = R"(
seats = {}
for row, count in pairs({[0] = 2, [1] = 4, [2] = 4}) do
    seats[row] = {SeatCount = count, EquipedSeatCount = 0}
    for seat = 1, count do seats[row][seat] = 0 end
end
)";

// Three rows with one passenger place, at row 0's side-1 seat (code "1F").
class SeatedRequests : public RequestRig<PassengerTest::PassengerSeat>, protected TestSupport::TempDirAssets
{
protected:
    void SetUp() override
    {
        RequestRig::SetUp();
        StartAssets();
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        AddXml(resources, Plane::kCommonCharactersResource, kCharacters);
        AddXml(resources, "XmlFile:Environments.Location_01.Characters.PassengersList", kPassengers);
        // The tables only keep the skeletons' records; the places draw the seat fixture's own.
        for (const char* skeleton : {kHero, kLady})
            resources->AddResource(
                skeleton, new Orvane::CResourceSpineAnim(skeleton, 0, Orvane::CResourceSpineAnim::CParams(),
                                                         resources));
        {
            TestSupport::LogCapture quiet;
            m_Plane = std::make_unique<Plane>(1);
        }
        m_Plane->SetDefaultRowClass(3);
        m_Plane->SetRowCount(3);
        m_Plane->SetSeatCountInRow(1, 0, 1);
        m_Plane->SetSeatCountInRow(1, 1, 1);
        m_Plane->SetSeatCountInRow(3, 0, 2);
        m_Plane->SetSeatCountInRow(3, 1, 2);
        m_Plane->SetRowClass(0, 1);
        m_Plane->AddWaypoint_Kitchen(Vector3{0, 0, 0, 0});
        for (int row = 0; row < 3; ++row)
            m_Plane->AddWaypoint_Cabin(Vector3{0, 0, -1.0f - row, 0}, row, 2.0f + row);
        m_Plane->SetupPassengers();
        // The tests below seat passengers through this grid. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(m_Plane->HasSeatGrid());
        // Nothing here deletes the place: once added it goes with the plane, and m_Place must not
        // be used after the plane is reset.
        m_Place = new Skyhaul::Passenger(0, 1, 1, -1);
        m_Place->GetRenderer()->SetPlaceholder(m_Placeholder);
        {
            TestSupport::LogCapture quiet;
            m_Place->GetRenderer()->SetCharactersLayout(m_Characters.get());
        }
        m_Plane->AddPassengerObject(m_Place);
        m_Plane->SetSeatPassenger(m_Place, 0, 1, 1, 1);
        // After the plane is complete, since the request manager is built on its pointer.
        Bind();
        Run(kSeats);
    }
    void TearDown() override
    {
        // The place hands its seat back to the seat fixture's container.
        m_Requests.reset();
        // The plane goes while the assets and the seat fixture still exist, because its place
        // gives the seat back on the way out. The base TearDown resets the same pointers again,
        // which does nothing when they are empty.
        m_Plane.reset();
        StopAssets();
        RequestRig::TearDown();
    }

    void AddXml(Orvane::CResourceManager* resources, const char* name, const char* text)
    {
        // The file is named after the part behind the last dot, so a name ending in
        // ".PassengersList" is written as "PassengersList.xml". Without a dot rfind gives npos,
        // npos + 1 wraps to 0, and the whole name is used.
        const std::string file = std::string(name).substr(std::string(name).rfind('.') + 1) + ".xml";
        TempDirAssets::m_Dir.WriteFile(file, text);
        auto* xml =
            new Orvane::CResourceXmlFile(file.c_str(), Orvane::CResourceXmlFile::CParams(), resources);
        resources->AddResource(name, xml);
        // The assertion leaves only this helper; SetUp goes on after a failed load.
        ASSERT_TRUE(xml->Load()) << name;
        xml->FinishLoad();
    }
    // The skin seated at the place; empty while nobody sits there.
    std::string Skin() const { return m_Place->GetSpineAnimation() ? m_Place->GetSkinName() : ""; }
    // Frees the place and builds the seats table anew, so that one pass of a loop does not find
    // the seat taken, or counted, by the pass before.
    void EmptyCabin()
    {
        m_Plane->RemovePassengers();
        m_Plane->ResetForLevel();
        Run(kSeats);
    }

    Skyhaul::Passenger* m_Place = nullptr;
};

TEST_F(SeatedRequests, TheSeatMapSeatsPassengersWhoMakeRequests)
{
    // Without requests required, the draw of some of these seeds seats Lady.
    const tinyxml2::XMLElement* seatMap =
        Parse("<SeatMap><Seat>2A</Seat><Seat>1F</Seat><Seat>F</Seat></SeatMap>");
    // Passengers are drawn at random, so a single draw could give Hero by luck. Fixed seeds make
    // the eight draws repeatable.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        EmptyCabin();
        std::srand(seed);
        TestSupport::LogCapture quiet;
        // "2A" is a valid code without a place and comes before "1F", so seating Hero shows that
        // it does not stop the walk through the map. "F" has no row number.
        m_Requests->SeatPassengersFromSeatMap(seatMap);
        EXPECT_EQ(Skin(), "Hero");
    }
}

TEST_F(SeatedRequests, ASeatedRequestCountsInTheSeatsTableAndEveryRequestIsInserted)
{
    // The second request's seat is taken by then, the third's has no place.
    const char* const requests =
        R"(<Request Time="1" Seat="1F"/><Request Time="1" Seat="1F"/><Request Time="1" Seat="2A"/>)";
    // With seating off, the place and the seats table stay untouched, yet all three requests reach
    // the script.
    LoadTimeLine(requests, false);
    EXPECT_EQ(Skin(), "");
    // The text is the row's count followed by its seat entries, so "0 0 0" is no passenger and two
    // free seats.
    EXPECT_EQ(Text("seats[0].EquipedSeatCount .. ' ' .. table.concat(seats[0], ' ')"), "0 0 0");
    EXPECT_EQ(Column("seat"), "1 0 1 1, 1 0 1 1, 3 1 0 1");

    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        EmptyCabin();
        std::srand(seed);
        TestSupport::LogCapture quiet;
        LoadTimeLine(requests, true);
        // From here seating is on. Only the first request finds a free place, and the second for
        // the same seat must not raise the count to 2.
        EXPECT_EQ(Skin(), "Hero");
        // Side 1's seat 1 is the row's second seat.
        EXPECT_EQ(Text("seats[0].EquipedSeatCount .. ' ' .. table.concat(seats[0], ' ')"), "1 0 1");
        // The request for "2A" is inserted, but with no place there nobody is seated, and its row
        // stays empty.
        EXPECT_EQ(Text("seats[1].EquipedSeatCount .. ' ' .. table.concat(seats[1], ' ')"), "0 0 0 0 0");
        EXPECT_EQ(Column("seat"), "1 0 1 1, 1 0 1 1, 3 1 0 1");
    }
    EXPECT_EQ(m_Errors.size(), 0u);
}

// Ties the restriction worked out from the items to the passenger drawn: a restricted request
// takes the business type, any other the default type. Lady makes no requests, which leaves one
// possible skin for either type, so no seed is needed.
TEST_F(SeatedRequests, AClassRestrictedRequestSeatsABusinessPassenger)
{
    const struct
    {
        // In the last case no item is offered to class 1, so the request is unrestricted and has
        // no items, and a passenger is seated all the same.
        const char* items;
        const char* skin;
        const char* collected;
    } cases[] = {
        {R"(<Item Class="1-2">Tea</Item>)", "PB_Hero", "Tea Class=1"},
        {R"(<Item Class="1-3">Tea</Item>)", "Hero", "Tea Class=1"},
        {R"(<Item Class="2-3">Tea</Item><Item Class="3">Cake</Item>)", "Hero", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        EmptyCabin();
        TestSupport::LogCapture quiet;
        LoadTimeLine(std::string(R"(<Request Seat="1F">)") + c.items + "</Request>", true);
        EXPECT_EQ(Skin(), c.skin);
        EXPECT_EQ(Column("items"), c.collected);
        // Whichever type is seated, the row counts one passenger.
        EXPECT_EQ(Text("seats[0].EquipedSeatCount"), "1");
    }
}
}
}
