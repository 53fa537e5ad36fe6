// References to Lua values: validity, copies and moves with their registry slots, references kept per
// state id, the field readers with defaults, field writes and shallow copies.
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

using namespace Orvane;

namespace
{
class LuaObjectTest : public LuaScriptFixture
{
protected:
    LuaObjectTest() : LuaScriptFixture("object") {}

    // Every test of this fixture must finish without a reported script error. The message is
    // evaluated just when the check fails, so front() is not called on an empty list. The base
    // class goes last, after the errors have been looked at.
    void TearDown() override
    {
        EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
        LuaScriptFixture::TearDown();
    }

    // Live references in the registry (slots past the predefined ones that hold no free-list link).
    int LiveRefs()
    {
        // luaL_unref leaves a number in a freed slot as its free-list link, so slots that hold
        // numbers are skipped. A live reference to a number, or to a string such as '12', is
        // therefore not counted either; tests that compare counts have to use tables or
        // non-numeric strings.
        int count = 0;
        // A nil key starts the traversal. lua_next removes the last key when it ends, so the stack
        // is left as it was.
        lua_pushnil(L());
        while (lua_next(L(), LUA_REGISTRYINDEX) != 0) {
            if (lua_isinteger(L(), -2) && lua_tointeger(L(), -2) > LUA_RIDX_LAST && !lua_isnumber(L(), -1))
                ++count;
            // Drops the value but keeps the key, which the next lua_next call needs.
            lua_pop(L(), 1);
        }
        return count;
    }

    // Compares identity without calling __eq. Two invalid objects would also compare equal, as
    // both push nil, so validity needs a check of its own.
    bool PushesSameAs(const LuaObject& a, const LuaObject& b)
    {
        a.Push();
        b.Push();
        const bool same = lua_rawequal(L(), -1, -2) != 0;
        lua_pop(L(), 2);
        return same;
    }
};

TEST_F(LuaObjectTest, DefaultObjectIsInvalidAndPushesNil)
{
    const LuaObject object;
    EXPECT_FALSE(object.IsValid());
    // An invalid object still pushes exactly one value, so callers can pop without asking whether
    // it is valid.
    object.Push();
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(LuaObjectTest, SlotConstructorReferencesAndOptionallyRemovesTheSlot)
{
    struct Case
    {
        bool remove;
        int expectedTop;
    } cases[] = {{false, 3}, {true, 2}};
    // The stack holds 10, a table and 30, and the table in the middle is referenced. With removal,
    // 30 moves down to slot 2 and the top is 2; without it the top stays 3. In both cases the
    // reference must still push the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        lua_settop(L(), 0);
        lua_pushinteger(L(), 10);
        lua_newtable(L());
        lua_pushinteger(L(), 30);
        const LuaObject table(m_State.get(), 2, c.remove);
        EXPECT_TRUE(table.IsValid());
        ASSERT_EQ(lua_gettop(L()), c.expectedTop);
        EXPECT_EQ(lua_tointeger(L(), 1), 10);
        EXPECT_EQ(lua_tointeger(L(), -1), 30);
        table.Push();
        EXPECT_TRUE(lua_istable(L(), -1));
    }
    lua_settop(L(), 0);

    lua_pushnil(L());
    // Nil gives an invalid object, yet the slot is removed as asked, so the stack does not depend
    // on the kind of value found.
    const LuaObject nil(m_State.get(), -1, true);
    EXPECT_FALSE(nil.IsValid());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaObjectTest, CopyTakesItsOwnSlotAndOutlivesTheOriginal)
{
    const int before = LiveRefs();
    // Held by pointer so that it can be destroyed before the copy. The count goes from one to two
    // with the copy and back to one after the reset, so the two do not share a registry slot.
    auto original = std::make_unique<LuaObject>(Eval("{ tag = 'mine' }"));
    EXPECT_EQ(LiveRefs(), before + 1);
    const LuaObject copy(*original);
    EXPECT_EQ(LiveRefs(), before + 2);
    EXPECT_TRUE(PushesSameAs(copy, *original));

    original.reset();
    EXPECT_EQ(LiveRefs(), before + 1);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.GetField("tag").IsValid(), true);
    copy.GetField("tag").Push();
    EXPECT_STREQ(lua_tostring(L(), -1), "mine");
    lua_pop(L(), 1);
}

TEST_F(LuaObjectTest, MoveHandsTheReferenceOverAndLeavesTheSourceInvalid)
{
    LuaObject source = Eval("{}");
    // A second reference to the same table, needed to compare identity once source has been
    // emptied. It is made before the count is taken, so that a move has to leave the count
    // unchanged.
    const LuaObject keep(source);
    const int before = LiveRefs();
    LuaObject target(std::move(source));
    EXPECT_EQ(LiveRefs(), before);
    EXPECT_FALSE(source.IsValid());
    EXPECT_TRUE(PushesSameAs(target, keep));

    // Takes a slot of its own, which the move assignment must release. The count returns to its
    // earlier value instead of staying one higher.
    LuaObject assigned = Eval("'other'");
    assigned = std::move(target);
    EXPECT_EQ(LiveRefs(), before);
    EXPECT_FALSE(target.IsValid());
    EXPECT_TRUE(PushesSameAs(assigned, keep));
}

TEST_F(LuaObjectTest, AssignmentReleasesTheTargetAndCopiesOnlyAValue)
{
    const int before = LiveRefs();
    LuaObject target = Eval("{}");
    // Assigning an empty object is the way to let go of a reference early: the slot of the table
    // is released and the target pushes nil.
    target = LuaObject();
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(LiveRefs(), before);
    target.Push();
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);

    const LuaObject value = Eval("{}");
    target = value;
    // One slot belongs to value and one to target, as copy assignment makes a reference of its
    // own.
    EXPECT_EQ(LiveRefs(), before + 2);
    EXPECT_TRUE(PushesSameAs(target, value));
    // Through a reference, so that the compiler sees no self-assignment to warn of.
    const LuaObject& self = target;
    // Releasing the old reference before copying would lose the value here, because source and
    // target are the same object.
    target = self;
    EXPECT_TRUE(PushesSameAs(target, value));
}

TEST_F(LuaObjectTest, ReferencesAreKeptPerStateId)
{
    const LuaObject table = Eval("{}");
    const int before = LiveRefs();
    // The id alone changes while the Lua state stays the same. The table has an entry under id 1
    // and none under id 2, so it now acts as an invalid object.
    LuaState::SetCurrentId(2);
    EXPECT_FALSE(table.IsValid());
    table.Push();
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    {
        // Made and destroyed under id 2: its id-1 entry does not exist, and nothing of id 1 is released.
        LuaObject other(table);
        EXPECT_FALSE(other.IsValid());
    }
    LuaState::SetCurrentId(1);
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(LiveRefs(), before);

    auto stray = std::make_unique<LuaObject>(Eval("{}"));
    LuaState::SetCurrentId(2);
    // Destruction under id 2 does not release the slot held under id 1, so the count stays one
    // higher after the switch back. To free a reference, its object has to be destroyed or
    // reassigned while the id it was made under is current.
    stray.reset();
    LuaState::SetCurrentId(1);
    EXPECT_EQ(LiveRefs(), before + 1);
}

TEST_F(LuaObjectTest, OneObjectHoldsAReferenceForEachOfSeveralIds)
{
    const int before = LiveRefs();
    // The id is set before Eval so that the new reference is stored under it. Both helpers leave
    // the id changed, so later checks depend on the order of these calls.
    auto tagged = [this](int id) {
        LuaState::SetCurrentId(id);
        return Eval("{ id = " + std::to_string(id) + " }");
    };
    auto tagUnder = [](const LuaObject& object, int id) {
        LuaState::SetCurrentId(id);
        return object.GetInt("id", 0);
    };

    LuaObject object;
    for (int id = 1; id <= 3; ++id)
        object = tagged(id);
    // Each assignment replaced the entry of the current id alone, so the references made under the
    // earlier ids are still held.
    EXPECT_EQ(LiveRefs(), before + 3);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(tagUnder(object, id), id);

    // Moving out id 1, then id 2, leaves the others as they were; a new id 1 value takes its own slot.
    LuaState::SetCurrentId(1);
    // A move takes the entry of the current id and leaves the others in the source.
    const LuaObject movedOne(std::move(object));
    LuaState::SetCurrentId(2);
    {
        // The block ends while id 2 is current, so the slot moved here is released with movedTwo.
        const LuaObject movedTwo(std::move(object));
        EXPECT_EQ(movedTwo.GetInt("id", 0), 2);
    }
    EXPECT_FALSE(object.IsValid());
    EXPECT_EQ(tagUnder(object, 3), 3);
    EXPECT_EQ(tagUnder(movedOne, 1), 1);
    object = tagged(4);
    LuaState::SetCurrentId(1);
    EXPECT_FALSE(object.IsValid());
    EXPECT_EQ(tagUnder(object, 4), 4);
    EXPECT_EQ(tagUnder(object, 3), 3);
    // The three slots are id 1 in movedOne and ids 3 and 4 in object; the one for id 2 went with
    // movedTwo.
    EXPECT_EQ(LiveRefs(), before + 3);

    // Each entry is released under its own id, as the destructor of object will run with id 1
    // current. What remains is the slot of movedOne.
    for (int id : {3, 4}) {
        LuaState::SetCurrentId(id);
        object = LuaObject();
    }
    LuaState::SetCurrentId(1);
    EXPECT_EQ(LiveRefs(), before + 1);
}

TEST_F(LuaObjectTest, TypedReadersConvertOrFallBackToTheDefault)
{
    const LuaObject table =
        Eval("{ n = 7, s = '12', x = 'x', t = {}, f = 2.5, fs = '0.5', zero = 0, no = false, yes = 'y' }");
    const int top = lua_gettop(L());
    struct IntCase
    {
        const char* key;
        // The default is for missing fields. A field that is present but does not convert gives 0,
        // not -3: 'x', a table, and 2.5, which has no exact integer value. The string '12' does
        // convert.
        int expected;
    } ints[] = {{"missing", -3}, {"n", 7}, {"s", 12}, {"x", 0}, {"t", 0}, {"f", 0}, {"zero", 0}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.GetInt(c.key, -3), c.expected);
    }
    struct FloatCase
    {
        const char* key;
        float expected;
    } floats[] = {{"missing", -1.5f}, {"f", 2.5f}, {"fs", 0.5f}, {"x", 0.0f}, {"n", 7.0f}};
    // Strings follow the number rules of Lua: '0.5' gives 0.5, while 'x' gives 0 and not the
    // default.
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ(table.GetFloat(c.key, -1.5f), c.expected);
    }
    struct BoolCase
    {
        const char* key;
        bool defaultValue;
        // Lua truth decides for a field that is present, so 0, a string and a table are all true.
        // The defaults are chosen opposite to the expected value, so a reader that fell back by
        // mistake would be caught.
        bool expected;
    } bools[] = {{"missing", true, true}, {"missing", false, false}, {"zero", false, true},
                 {"no", true, false},     {"yes", false, true},      {"t", false, true}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.GetBool(c.key, c.defaultValue), c.expected);
    }
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaObjectTest, FieldLookupsGoThroughIndexMetamethods)
{
    // The metamethod answers for keys the table lacks: 'virtual' gives 'made', and other absent
    // keys, 9 among them, give nil and so an invalid object. Raw lookups would miss 'virtual'.
    const LuaObject table = Eval("setmetatable({ 10, 20, 30, own = 1 }, { __index = function(_, k) "
                                 "return k == 'virtual' and 'made' or nil end })");
    EXPECT_EQ(table.GetAt(2).IsValid(), true);
    table.GetAt(2).Push();
    EXPECT_EQ(lua_tointeger(L(), -1), 20);
    table["virtual"].Push();
    EXPECT_STREQ(lua_tostring(L(), -1), "made");
    // Removes the two values pushed for comparison, 20 and 'made'.
    lua_pop(L(), 2);
    EXPECT_FALSE(table.GetField("absent").IsValid());
    EXPECT_FALSE(table.GetAt(9).IsValid());
    EXPECT_EQ(table.GetInt("own", 0), 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

// The guarded lookups of the game's script bindings: a field only of a table, a global only of a
// current state; nil otherwise, never the interpreter's error.
TEST_F(LuaObjectTest, TableFieldsAndCurrentGlobalsAreNilWhereThereIsNone)
{
    Run("probe = { answer = 42 }; notATable = 7");
    const LuaObject probe = LuaState::GetCurrentGlobal("probe");
    EXPECT_EQ(probe.GetTableField("answer").IsValid(), true);
    EXPECT_EQ(probe.GetInt("answer", 0), 42);
    EXPECT_FALSE(probe.GetTableField("absent").IsValid());
    // Indexing the number 7 directly would raise a Lua error, so the guarded lookup has to check
    // for a table first.
    EXPECT_FALSE(LuaState::GetCurrentGlobal("notATable").GetTableField("answer").IsValid());
    EXPECT_FALSE(LuaState::GetCurrentGlobal("absent").IsValid());
    EXPECT_EQ(lua_gettop(L()), 0);

    // With no current state both lookups answer an invalid object, even though probe still holds
    // its reference. The state is put back before probe is destroyed.
    LuaState::SetCurrent(nullptr);
    EXPECT_FALSE(LuaState::GetCurrentGlobal("probe").IsValid());
    EXPECT_FALSE(probe.GetTableField("answer").IsValid());
    LuaState::SetCurrent(m_State.get());
}

TEST_F(LuaObjectTest, SetFieldStoresThroughNewindex)
{
    const LuaObject log = Eval("{}");
    // The metamethod is Lua code and reaches the log by its global name, so the table has to be
    // published before the field is written.
    m_State->GetGlobals()->SetField(Eval("'log'"), log);
    const LuaObject table = Eval("setmetatable({}, { __newindex = function(t, k, v) "
                                 "log[#log + 1] = k; rawset(t, k, v) end })");
    // The key is absent, so the write calls __newindex, which logs the key and stores the value
    // with rawset. A raw write would also give 4 but leave the log empty, so both are checked.
    table.SetField(Eval("'speed'"), Eval("4"));
    EXPECT_EQ(table.GetInt("speed", 0), 4);
    EXPECT_EQ(log.GetAt(1).IsValid(), true);
    ASSERT_EQ(m_State->RunString("assert(log[1] == 'speed' and #log == 1)", "check", 0), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaObjectTest, ShallowCopySharesTheValuesButNotTheTable)
{
    const LuaObject source = Eval("{ a = 1, [2] = 'two', inner = { deep = true } }");
    const LuaObject copy = source.ShallowCopy();
    EXPECT_FALSE(PushesSameAs(copy, source));
    EXPECT_TRUE(PushesSameAs(copy["inner"], source["inner"]));
    EXPECT_EQ(copy.GetInt("a", 0), 1);
    copy.GetAt(2).Push();
    EXPECT_STREQ(lua_tostring(L(), -1), "two");
    lua_pop(L(), 1);

    // Replacing a field in the copy leaves the source at 1, because the two tables are separate.
    copy.SetField(Eval("'a'"), Eval("5"));
    EXPECT_EQ(source.GetInt("a", 0), 1);
    // The inner table is shared, so a change made through the copy shows in the source. Reading
    // with a default of true means that false can come just from the stored field.
    copy["inner"].SetField(Eval("'deep'"), Eval("false"));
    EXPECT_FALSE(source["inner"].GetBool("deep", true));
    EXPECT_EQ(lua_gettop(L()), 0);
}
}
