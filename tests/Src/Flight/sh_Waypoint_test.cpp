// The cart's stops: sets built the way the plane's script methods build them, checked for order, index
// upkeep, links, kinds, depths and the lookups that prefer the last match; records deleted exactly once;
// and the waypoint's script methods with their argument checks and a handle outliving its waypoint.
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"

#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WaypointTests
{
namespace
{
using Skyhaul::Waypoint;
using Skyhaul::WaypointData;
using Skyhaul::WaypointSet;
namespace Type = Skyhaul::WaypointType;

// One script call of the plane: its kind, row and depth (cabin rows), name (pantries), and the test's
// own label for the waypoint it makes.
struct Add
{
    // Picks the factory and the end of the set: a kitchen goes to the front, the other kinds to
    // the back.
    int32_t type;
    const char* label;
    // Kitchens and pantries are expected to carry -1 in their records too, which is why a lookup
    // of row -1 finds the last of them.
    int32_t rowNr = -1;
    float depth = Waypoint::kNoDepth;
    // Null for kitchens and cabin rows, whose records are expected to be named "Kitchen" and
    // "Cabin".
    const char* name = nullptr;
};

Add Kitchen()
{
    return {Type::kKitchen, "K"};
}
Add Cabin(const char* label, int32_t rowNr, float depth)
{
    return {Type::kCabin, label, rowNr, depth};
}
Add Pantry(const char* label, const char* name)
{
    return {Type::kPantry, label, -1, Waypoint::kNoDepth, name};
}

// Failure traces print the enumerator as a number, 0 for RowNr up to 3 for TypeAndName.
enum class Find
{
    RowNr,
    Name,
    Type,
    TypeAndName
};

struct Lookup
{
    Find find;
    // The row for RowNr, the waypoint type for Type and TypeAndName; Name ignores it.
    int32_t number;
    const char* name;
    // The label of the waypoint found; empty for none.
    const char* found;
};

struct SetCase
{
    const char* title;
    // In the order of the calls, which differs from the set's order when the kitchen is not added
    // first.
    std::vector<Add> adds;
    // Labels in set order.
    std::vector<std::string> order;
    std::vector<Lookup> lookups;
};

// In "the kitchen added last", K is made fifth but stands at index 0. K and P both have row -1,
// and P at index 3 is found because the last match wins. In the final case the rows 1, 0, 1 stay
// as added instead of being sorted, so row 1 gives C, not A.
const SetCase kSetCases[] = {
    {"an empty set",
     {},
     {},
     {{Find::RowNr, 0, nullptr, ""},
      {Find::RowNr, -1, nullptr, ""},
      {Find::Name, 0, "Kitchen", ""},
      {Find::Type, Type::kKitchen, nullptr, ""},
      {Find::TypeAndName, Type::kPantry, "Pantry", ""}}},
    {"the kitchen first",
     {Kitchen(), Cabin("R0", 0, 1.5f), Cabin("R1", 1, 2.5f), Cabin("R2", 2, 3.5f), Pantry("P", "Pantry")},
     {"K", "R0", "R1", "R2", "P"},
     {{Find::Type, Type::kKitchen, nullptr, "K"},
      {Find::RowNr, 0, nullptr, "R0"},
      {Find::RowNr, 2, nullptr, "R2"},
      {Find::RowNr, 3, nullptr, ""},
      {Find::Name, 0, "Pantry", "P"},
      {Find::Name, 0, "pantry", ""},
      {Find::Name, 0, "Kitchen", "K"},
      {Find::Type, Type::kCabin, nullptr, "R2"},
      {Find::RowNr, -1, nullptr, "P"},
      {Find::TypeAndName, Type::kPantry, "Pantry", "P"},
      {Find::TypeAndName, Type::kKitchen, "Pantry", ""}}},
    {"the kitchen added last",
     {Cabin("R0", 0, 1.0f), Cabin("R1", 1, 2.0f), Pantry("P", "Pantry"), Cabin("R2", 2, 3.0f), Kitchen()},
     {"K", "R0", "R1", "P", "R2"},
     {{Find::Type, Type::kKitchen, nullptr, "K"},
      {Find::RowNr, -1, nullptr, "P"},
      {Find::Type, Type::kCabin, nullptr, "R2"}}},
    {"a kitchen without pantries",
     {Kitchen(), Cabin("R0", 0, 1.0f)},
     {"K", "R0"},
     {{Find::RowNr, -1, nullptr, "K"}, {Find::Type, Type::kPantry, nullptr, ""}}},
    {"two pantries with one name",
     {Kitchen(), Cabin("R0", 0, 1.0f), Pantry("P1", "Pantry"), Cabin("R1", 1, 2.0f), Pantry("P2", "Pantry"),
      Pantry("B", "Back")},
     {"K", "R0", "P1", "R1", "P2", "B"},
     {{Find::Name, 0, "Pantry", "P2"},
      {Find::TypeAndName, Type::kPantry, "Pantry", "P2"},
      {Find::TypeAndName, Type::kPantry, "Back", "B"},
      {Find::Type, Type::kPantry, nullptr, "B"},
      {Find::RowNr, -1, nullptr, "B"}}},
    {"rows added out of order, one number twice",
     {Kitchen(), Cabin("A", 1, 0.5f), Cabin("B", 0, -0.25f), Cabin("C", 1, 7.0f)},
     {"K", "A", "B", "C"},
     {{Find::RowNr, 1, nullptr, "C"}, {Find::RowNr, 0, nullptr, "B"}}},
};

Waypoint* Look(const WaypointSet& set, const Lookup& lookup)
{
    switch (lookup.find) {
    case Find::RowNr:
        return set.FindByRowNr(lookup.number);
    case Find::Name:
        return set.FindByName(lookup.name);
    case Find::Type:
        return set.FindByType(lookup.number);
    case Find::TypeAndName:
        return set.FindByTypeAndName(lookup.number, lookup.name);
    }
    // None of the enumerators gets here; the return gives the function a value on every path.
    return nullptr;
}

TEST(WaypointSet, KeepsOrderIndexesAndLinksAndFindsTheLastMatch)
{
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.title);
        WaypointSet set;
        // Leads from a waypoint's address back to the call that made it. Moving the unique_ptr
        // hands over ownership without moving the waypoint, so the addresses stay good as keys.
        std::map<const Waypoint*, const Add*> made;
        for (const Add& add : c.adds) {
            // The count of waypoints made so far gives each its own position. The w of 9 is there
            // to show that the factories clear it to 0.
            const Vector3 position{static_cast<float>(made.size()), 0.5f, -static_cast<float>(made.size()),
                                   9.0f};
            std::unique_ptr<Waypoint> waypoint =
                add.type == Type::kKitchen ? Skyhaul::CreateKitchenWaypoint(position)
                : add.type == Type::kCabin ? Skyhaul::CreateCabinWaypoint(position, add.rowNr, add.depth)
                                           : Skyhaul::CreatePantryWaypoint(position, add.name);
            // Must come before the moves below, which leave the pointer empty.
            made[waypoint.get()] = &add;
            EXPECT_EQ(waypoint->GetPosition().w, 0.0f);
            if (add.type == Type::kKitchen)
                set.AddFront(std::move(waypoint));
            else
                set.AddBack(std::move(waypoint));
        }

        const std::vector<Waypoint*>& waypoints = set.GetWaypoints();
        std::vector<std::string> order;
        for (size_t i = 0; i < waypoints.size(); ++i) {
            const Waypoint* w = waypoints[i];
            // at() throws for a waypoint that was not made above, so a stray pointer in the set
            // cannot pass unnoticed.
            const Add& add = *made.at(w);
            order.push_back(add.label);
            SCOPED_TRACE(add.label);
            const WaypointData* data = w->GetData();
            // Asserted, since the lines below read through the pointer.
            ASSERT_NE(data, nullptr);
            // Adding in front has to renumber the rest: in "the kitchen added last", R0 has index
            // 0 until K arrives and must then have 1.
            EXPECT_EQ(data->index, static_cast<int32_t>(i));
            // The links must follow the set's order, with null at both ends.
            EXPECT_EQ(w->GetPrevious(), i == 0 ? nullptr : waypoints[i - 1]);
            EXPECT_EQ(w->GetNext(), i + 1 == waypoints.size() ? nullptr : waypoints[i + 1]);
            EXPECT_EQ(data->type, add.type);
            EXPECT_EQ(data->rowNr, add.rowNr);
            EXPECT_EQ(w->GetDepth(), add.depth);
            const char* name = add.type == Type::kKitchen ? "Kitchen"
                               : add.type == Type::kCabin ? "Cabin"
                                                          : add.name;
            EXPECT_STREQ(data->name.CStr(), name);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(set.GetFirst(), waypoints.empty() ? nullptr : waypoints.front());

        for (const Lookup& lookup : c.lookups) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(lookup.find) << " " << lookup.number << " "
                                            << (lookup.name ? lookup.name : ""));
            const Waypoint* found = Look(set, lookup);
            // The std::string on the right makes this a comparison of contents rather than of
            // pointers.
            EXPECT_EQ(found ? made.at(found)->label : "", std::string(lookup.found));
        }
    }
}

// Counts its deletions.
class CountedData : public WaypointData
{
public:
    // Keeps a reference, so the counter must outlive the record.
    explicit CountedData(int& deleted) : m_Deleted(deleted) {}
    // The override compiles only because the base destructor is virtual, so deleting through a
    // WaypointData pointer is counted as well.
    ~CountedData() override { ++m_Deleted; }

private:
    int& m_Deleted;
};

TEST(WaypointSet, RecordsAreDeletedExactlyOnce)
{
    int first = 0;
    int second = 0;
    {
        WaypointSet set;
        auto waypoint = std::make_unique<Waypoint>(Vector3{0, 0, 0, 0});
        waypoint->SetData(new CountedData(first));
        auto* replacement = new CountedData(second);
        // The waypoint owns its record, so replacing it deletes the first one at once.
        waypoint->SetData(replacement);
        EXPECT_EQ(first, 1);
        // Setting the record it already holds must not delete it, or the waypoint would be left
        // with a dangling pointer.
        waypoint->SetData(replacement);
        EXPECT_EQ(second, 0);
        set.AddBack(std::move(waypoint));
        // Putting a waypoint in front renumbers the one already there, which must keep its record.
        set.AddFront(Skyhaul::CreateKitchenWaypoint(Vector3{0, 0, 1, 0}));
        EXPECT_EQ(second, 0);
    }
    // The set has gone and taken its waypoints and their records with it: the first stays at one
    // deletion, the second reaches it.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

class WaypointScripts : public LuaScriptFixture
{
protected:
    // The name turns up in script errors as [string "waypoint"], which the expected messages below
    // rely on.
    WaypointScripts() : LuaScriptFixture("waypoint") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        // These coordinates are exact in binary, so the scripts can compare them with ==.
        m_Waypoint = Skyhaul::CreateCabinWaypoint(Vector3{1.5f, -2.0f, 0.25f, 0.0f}, 3, 4.0f);
        SetGlobal("waypoint", m_Waypoint.get());
    }

    void TearDown() override
    {
        // Goes before the base's tear-down because destroying a waypoint still changes the script
        // state: the type's registry entry is cleared with the last one.
        m_Waypoint.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<Waypoint> m_Waypoint;
};

TEST_F(WaypointScripts, GetAndSetThePositionAsATable)
{
    // Fields left out of the table become 0 instead of keeping their old value: after {x = 1}, y
    // is 0 and no longer -2. The select call counts the results of SetPosition, which returns
    // none.
    Run(R"(
        assert(getmetatable(waypoint).__type == 'Skyhaul::Waypoint')
        local p = waypoint:GetPosition()
        assert(p.x == 1.5 and p.y == -2 and p.z == 0.25 and p.w == nil)
        waypoint:SetPosition({x = 1})
        p = waypoint:GetPosition()
        assert(p.x == 1 and p.y == 0 and p.z == 0)
        assert(select('#', waypoint:SetPosition({x = -3, y = 0.5, z = 2, w = 7})) == 0)
    )");
    const Vector3 p = m_Waypoint->GetPosition();
    EXPECT_EQ(p.x, -3.0f);
    EXPECT_EQ(p.y, 0.5f);
    EXPECT_EQ(p.z, 2.0f);
    // The w of 7 in the script's table is not taken over.
    EXPECT_EQ(p.w, 0.0f);
}

TEST_F(WaypointScripts, WrongArgumentsAndSelvesAreRefused)
{
    // With a colon the waypoint is self and the position is parameter 1. With a dot the first
    // argument is taken as self, so the last case fails on the plain table {x = 1} although {x =
    // 2} would be a valid position.
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"waypoint:SetPosition(5)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const Vector3\""},
        {"waypoint:SetPosition('x')",
         "Lua parameter mismatch: parameter number 1, expected of type \"const Vector3\""},
        {"waypoint:SetPosition()",
         "Lua parameter mismatch: parameter number 1, expected of type \"const Vector3\""},
        {"waypoint.GetPosition()", "[string \"waypoint\"]:1: Failed to cast table"},
        {"waypoint.SetPosition({x = 1}, {x = 2})", "[string \"waypoint\"]:1: Failed to cast table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // Still the x from the set-up: the refused calls changed nothing.
    EXPECT_EQ(m_Waypoint->GetPosition().x, 1.5f);
}

TEST_F(WaypointScripts, HandleOfADestroyedWaypointFailsAndTheTableComesBackFresh)
{
    // The method is saved by itself so that the later call does not have to look it up through the
    // dead handle.
    Run("saved = waypoint; setPosition = waypoint.SetPosition");
    m_Waypoint.reset();
    // The table that scripts share for this type lives in the registry under this key and is gone
    // once no waypoint is left.
    lua_getfield(L(), LUA_REGISTRYINDEX, "LuaExposed.Skyhaul::Waypoint");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    EXPECT_EQ(Fail("setPosition(saved, {x = 1})"), "[string \"waypoint\"]:1: Failed to cast table");

    Waypoint next(Vector3{0, 0, 0, 0});
    SetGlobal("next", &next);
    // The count starts again at 1 for the new waypoint, and the old handle does not compare equal
    // to it.
    Run("assert(getmetatable(next).count == 1); assert(next ~= saved)");
}
}
}
