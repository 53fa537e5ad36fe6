// Exposed classes seen from scripts: handles and their caching, class metatables and their "count",
// argument checks and their messages, argument and result conversions, properties, casts between
// classes, handles outliving their objects, "__gc" and ownership, C++ exceptions at the boundary, and
// the delegates the layer hands callbacks around with.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Orvane;

namespace BindingTest
{
// Three plain aggregates stand in for the engine's value types. Their members are public and
// unadorned so the tests can brace-initialise them and compare fields one at a time.
struct Vector2
{
    float x, y;
};
struct Vector3
{
    float x, y, z;
};
struct RGBA
{
    std::uint8_t r, g, b, a;
};
}

// These specialisations must be visible before the first binding that uses the type, since C++
// forbids specialising a template after it has been implicitly instantiated. The type name in
// mismatch messages is the bare "Vector2", without the BindingTest namespace.
template <> struct Orvane::LuaValueType<BindingTest::Vector2> : Orvane::LuaVector2Type
{
};
template <> struct Orvane::LuaValueType<BindingTest::Vector3> : Orvane::LuaVector3Type
{
};
template <> struct Orvane::LuaValueType<BindingTest::RGBA> : Orvane::LuaColourType
{
};

namespace BindingTest
{
// Declared ahead of its definition; it is the second, unrelated class whose handles are offered
// where a widget is expected.
class CGadget;

// Each setter only stores what it was given, so a test can run a script and then read the public
// members to see exactly which values crossed the boundary. The parameter types are spread over
// numbers, strings, value structs, object pointers and raw Lua values so that each kind of
// conversion is met at least once.
class CWidget : public LuaExposed<CWidget>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    // Counts destructions over the whole process and is never reset, so a test has to take a
    // reading first and compare against that reading plus the expected number.
    static int s_Destroyed;

    ~CWidget() { ++s_Destroyed; }

    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    // Three different parameter types in one call let a test place a wrong argument in any
    // position and check the reported number. The text is copied because a string pointer taken
    // from Lua is only guaranteed while the Lua value is still reachable.
    void SetLabel(const char* label, bool shown, int order)
    {
        m_Label = label;
        m_Shown = shown;
        m_Order = order;
    }
    // The result depends on the length, so it proves that the view carried its size: 'abcd' has 4
    // characters and gives true, while the number 1 arrives as "1" and gives false.
    bool Takes(std::string_view text)
    {
        m_Label = std::string(text);
        return text.size() > 2;
    }
    int Add(int a, int b) { return a + b; }
    void SetMask(unsigned int mask) { m_Mask = mask; }
    unsigned int GetMask() const { return m_Mask; }
    // A narrow target for a Lua integer: 257 keeps only its low eight bits and is stored as 1.
    void SetByte(unsigned char value) { m_Byte = value; }
    // Covers the two 64-bit integer types and double in one call, each kept in a member of its own
    // type so that no further conversion hides an error.
    void SetWide(long long a, unsigned long long b, double c)
    {
        m_Wide = a;
        m_UWide = b;
        m_Double = c;
    }
    void SetColor(const RGBA& color) { m_Tint = color; }
    RGBA GetColor() const { return m_Tint; }
    void SetPos(Vector2 pos) { m_Size = pos; }
    Vector2 GetPos() const { return m_Size; }
    void SetPos3(const Vector3& pos) { m_Pos3 = pos; }
    // The peer is borrowed, not owned. Tests that set it put it back to null before they end, as a
    // peer may be a local object that dies before this widget does.
    void SetPeer(CWidget* peer) { m_Peer = peer; }
    CWidget* GetPeer() const { return m_Peer; }
    // Holds on to an arbitrary Lua value after the call that passed it has returned. The widget
    // must therefore go before the state does, which is the order TearDown follows.
    void Keep(LuaObject value) { m_Kept = value; }
    // Nothing in these tests sets the name, so it returns null; a script must then receive one
    // nil, not an empty result list.
    const char* GetName() const { return m_Name; }
    int Throws() { throw std::runtime_error("widget broke"); }
    // Static, and registered with Function instead of Method: it takes no self, so scripts call it
    // with a dot, as in w.Twice(21).
    static int Twice(int value) { return value * 2; }

    float m_Scale = 1;
    float m_Opacity = 1;
    // Reached by two routes, the SetPos and GetPos methods and the "Size" property; m_Tint is
    // shared in the same way by the colour methods and "Tint". A test that writes through one
    // route changes what the other reads.
    Vector2 m_Size{0, 0};
    RGBA m_Tint{0, 0, 0, 0};
    Vector3 m_Pos3{0, 0, 0};
    std::string m_Label;
    bool m_Shown = false;
    int m_Order = 0;
    unsigned int m_Mask = 0;
    unsigned char m_Byte = 0;
    long long m_Wide = 0;
    unsigned long long m_UWide = 0;
    double m_Double = 0;
    CWidget* m_Peer = nullptr;
    LuaObject m_Kept;
    const char* m_Name = nullptr;
};
int CWidget::s_Destroyed = 0;

// The definition is a function-local static, so it is built on first use and the same object is
// returned from then on. The name given to the builder is what scripts see as "__type", what
// mismatch messages quote, and, after the prefix "LuaExposed.", the registry key of the metatable.
const LuaClassDef& CWidget::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CWidget>("BindingTest::CWidget")
                                       .Method("SetScale", &CWidget::SetScale)
                                       .Method("GetScale", &CWidget::GetScale)
                                       .Method("SetLabel", &CWidget::SetLabel)
                                       .Method("Takes", &CWidget::Takes)
                                       .Method("Add", &CWidget::Add)
                                       .Method("SetMask", &CWidget::SetMask)
                                       .Method("GetMask", &CWidget::GetMask)
                                       .Method("SetByte", &CWidget::SetByte)
                                       .Method("SetWide", &CWidget::SetWide)
                                       .Method("SetColor", &CWidget::SetColor)
                                       .Method("GetColor", &CWidget::GetColor)
                                       .Method("SetPos", &CWidget::SetPos)
                                       .Method("GetPos", &CWidget::GetPos)
                                       .Method("SetPos3", &CWidget::SetPos3)
                                       .Method("SetPeer", &CWidget::SetPeer)
                                       .Method("GetPeer", &CWidget::GetPeer)
                                       .Method("Keep", &CWidget::Keep)
                                       .Method("GetName", &CWidget::GetName)
                                       .Method("Throws", &CWidget::Throws)
                                       .Function("Twice", &CWidget::Twice)
                                       .Property("Opacity", &CWidget::m_Opacity)
                                       .Property("Size", &CWidget::m_Size)
                                       .Property("Tint", &CWidget::m_Tint)
                                       .Build();
    return def;
}

// Deliberately shares nothing with CWidget. The poke counter and the level start at 0, so a call
// that reached a gadget through a widget's method, or the reverse, would leave a trace.
class CGadget : public LuaExposed<CGadget>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    void Poke() { ++m_Pokes; }
    float m_Level = 0;
    int m_Pokes = 0;
};

const LuaClassDef& CGadget::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CGadget>("BindingTest::CGadget")
                                       .Method("Poke", &CGadget::Poke)
                                       .Property("Level", &CGadget::m_Level)
                                       .Build();
    return def;
}

// A base that does not start its derived object, so calls through the derived table adjust the pointer.
class CPadding
{
public:
    virtual ~CPadding() = default;
    double m_Padding[3] = {0, 0, 0};
};

// Exposed in its own right and also used as a base of an exposed class, so one object can be seen
// by scripts under two classes.
class CBase : public LuaExposed<CBase>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    virtual ~CBase() = default;
    // Virtual, with a different result in the derived class: 1 here and 2 there tells which
    // override a bound member pointer ended up calling.
    virtual int Value() const { return 1; }
    // Non-virtual data inside the base subobject. Reading 5 through a derived handle shows that
    // the pointer was moved to the right subobject.
    int m_BaseTag = 5;
};

const LuaClassDef& CBase::GetLuaClassDef()
{
    static const LuaClassDef def =
        LuaClassBuilder<CBase>("BindingTest::CBase").Method("Value", &CBase::Value).Build();
    return def;
}

// Carries two LuaExposed bases, one through CBase and one of its own, and hence has a separate
// handle for each. Its own GetLuaClassDef hides the one inherited from CBase; without it the
// derived class would be registered under the base's definition.
class CDerived : public CPadding, public CBase, public LuaExposed<CDerived>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    int Value() const override { return 2; }
    int BaseTag() const { return m_BaseTag; }
    // The implicit conversion shifts the address past the padding. The result must come out as the
    // handle of the CBase view, the same one a direct push of the base pointer gives.
    CBase* AsBase() { return this; }
};

const LuaClassDef& CDerived::GetLuaClassDef()
{
    // "Value" is bound through a pointer to the base's member, although the handle is one for
    // CDerived. The call has to convert the object to CBase first and then dispatch virtually,
    // which gives 2.
    static const LuaClassDef def = LuaClassBuilder<CDerived>("BindingTest::CDerived")
                                       .Method("Value", &CBase::Value)
                                       .Method("BaseTag", &CDerived::BaseTag)
                                       .Method("GetBaseObject", &CDerived::AsBase)
                                       .Build();
    return def;
}
// A member bound through a pointer converted to the derived class carries a this-adjustment in the
// second word of the member pointer. Nothing here is polymorphic, which the sanitizer's check of such
// calls needs.
struct CFirst
{
    double m_First = 0;
};
// Follows CFirst in the derived object, so its data does not lie at the start. Called with an
// unadjusted pointer, Tag would read m_First, which is 0, in place of the tag.
struct CTagged
{
    int Tag() const { return static_cast<int>(m_Tag); }
    double m_Tag = 77;
};
class CLayered : public CFirst, public CTagged, public LuaExposed<CLayered>
{
public:
    static const LuaClassDef& GetLuaClassDef();
};

const LuaClassDef& CLayered::GetLuaClassDef()
{
    // Registers the same function twice, once converted beforehand to a member pointer of CLayered
    // and once as a plain CTagged pointer, so that both ways of carrying the adjustment are
    // exercised.
    static const LuaClassDef def = LuaClassBuilder<CLayered>("BindingTest::CLayered")
                                       .Method("Tag", static_cast<int (CLayered::*)() const>(&CTagged::Tag))
                                       .Method("TagOfBase", &CTagged::Tag)
                                       .Build();
    return def;
}

// Calls that allocate at every step a binding takes: a Lua value argument, the first handle of an
// object, a fresh string and table results, a property, and the errors the layer raises itself.
class CProbe : public LuaExposed<CProbe>
{
public:
    static const LuaClassDef& GetLuaClassDef();

    // Taking the value as a LuaObject makes the layer anchor the argument for the length of the
    // call, which is one of the steps the memory sweep wants to interrupt.
    bool Holds(LuaObject value) { return value.IsValid(); }
    // A pooled object whose handle does not exist yet.
    CProbe* Next() { return m_Used < m_Pool.size() ? m_Pool[m_Used++].get() : nullptr; }
    // The running number makes each text differ from the one before ("probe name 1", "probe name
    // 2"), so pushing it cannot simply find an existing string in Lua. The characters stay owned
    // by m_Name and the returned pointer is good until the next call.
    const char* Name()
    {
        m_Name = "probe name " + std::to_string(++m_Names);
        return m_Name.c_str();
    }
    int Add(int a, int b) { return a + b; }
    int Throws() { throw std::runtime_error("probe broke"); }

    // Owned here and filled by the test before the script runs. The objects are not pushed in
    // advance, because the creation of a first handle is the thing to be tested; each is handed
    // out once, and after the last one Next returns null.
    std::vector<std::unique_ptr<CProbe>> m_Pool;
    Vector2 m_Size{1, 2};

private:
    // Index of the next object to hand out. It only grows and stops at the size of the pool.
    size_t m_Used = 0;
    int m_Names = 0;
    std::string m_Name;
};

const LuaClassDef& CProbe::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CProbe>("BindingTest::CProbe")
                                       .Method("Holds", &CProbe::Holds)
                                       .Method("Next", &CProbe::Next)
                                       .Method("Name", &CProbe::Name)
                                       .Method("Add", &CProbe::Add)
                                       .Method("Throws", &CProbe::Throws)
                                       .Property("Size", &CProbe::m_Size)
                                       .Build();
    return def;
}
}

namespace
{
using namespace BindingTest;

// Passes allocations on to the state's own allocator until `allowed` growing requests have been made,
// then fails every growing one (shrinking and freeing never fail, as Lua requires). -1: no limit.
struct FailingAllocator
{
    // The allocator and its data pointer belong together: forwarding a request with any other data
    // pointer would hand the state's allocator something it does not know.
    lua_Alloc original = nullptr;
    void* originalData = nullptr;
    // Counts down with each growing request that is let through and stays at 0 once used up. With
    // a start value of 2, two requests succeed and the third and all later growing ones fail.
    // Staying at 0 matters because Lua runs an emergency collection after a failure and asks
    // again; that second attempt must fail too.
    int allowed = -1;

    // Has the signature lua_Alloc demands, so it is static and finds its instance through the data
    // pointer given to lua_setallocf. Returning null for a growing request is how an allocator
    // reports failure to Lua, which then raises LUA_ERRMEM.
    static void* Allocate(void* data, void* block, size_t oldSize, size_t newSize)
    {
        auto* self = static_cast<FailingAllocator*>(data);
        // Without a block the old size is a type code, not a size.
        const bool grows = newSize > 0 && (block == nullptr || newSize > oldSize);
        // A negative limit skips the counting altogether, so the same allocator can stay installed
        // while the test does its own work after the script.
        if (grows && self->allowed >= 0) {
            if (self->allowed == 0)
                return nullptr;
            --self->allowed;
        }
        // Passes the old size on unchanged, type codes included, since the original allocator is
        // entitled to the same arguments Lua would have given it.
        return self->original(self->originalData, block, oldSize, newSize);
    }
};

// The position comes from the chunk name given to the fixture's constructor and from the scripts
// being a single line. A script that failed on its second line would not match this text.
const char* const kCastError = "[string \"fixture\"]:1: Failed to cast table";

// Gives each test a fresh state with one widget as global "w" and one gadget as "g". The C++ side
// owns both objects; the globals are handles that do not.
class LuaBindingTest : public LuaScriptFixture
{
public:
    LuaBindingTest() : LuaScriptFixture("fixture") {}

protected:
    void SetUp() override
    {
        // The base must come first, as it makes the state that the two globals are set in.
        LuaScriptFixture::SetUp();
        m_Widget = std::make_unique<CWidget>();
        m_Gadget = std::make_unique<CGadget>();
        SetGlobal("w", m_Widget.get());
        SetGlobal("g", m_Gadget.get());
    }

    void TearDown() override
    {
        // The objects go before the state. Destroying an exposed object also turns off its handles
        // and lowers the count in its metatable, which needs a state that is still open. Resetting
        // a pointer that a test has already emptied does nothing.
        m_Widget.reset();
        m_Gadget.reset();
        LuaScriptFixture::TearDown();
    }

    // The class metatable registered for a registry key: its "count", or -1 when none is registered.
    lua_Integer MetatableCount(const char* registryKey)
    {
        // Pushes nil when the key is not there, so there is one value to pop at the end on either
        // path.
        lua_getfield(L(), LUA_REGISTRYINDEX, registryKey);
        lua_Integer count = -1;
        // The -1 set above survives only when no table was found, which keeps "not registered"
        // apart from a registered class whose count is 0.
        if (lua_istable(L(), -1)) {
            lua_getfield(L(), -1, "count");
            count = lua_tointeger(L(), -1);
            lua_pop(L(), 1);
        }
        lua_pop(L(), 1);
        return count;
    }

    std::unique_ptr<CWidget> m_Widget;
    std::unique_ptr<CGadget> m_Gadget;
};

TEST_F(LuaBindingTest, PushingAnObjectAgainGivesTheSameHandle)
{
    // The fixture has already pushed this widget once for the global, so these are the second and
    // third pushes of the same object.
    LuaExposed<CWidget>::Push(L(), m_Widget.get());
    LuaExposed<CWidget>::Push(L(), m_Widget.get());
    // Raw equality of two userdata compares identity, so it holds only if no second handle was
    // made.
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    EXPECT_EQ(lua_type(L(), -1), LUA_TUSERDATA);
    // A handle is two 64-bit words, the address of the object and a mark for ownership, as the
    // handle built by hand in the garbage collection test shows.
    EXPECT_EQ(lua_rawlen(L(), -1), 16u);
    lua_settop(L(), 0);
    LuaExposed<CWidget>::Push(L(), nullptr);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_settop(L(), 0);

    // The count follows handles, not pushes: three pushes of one widget still leave it at 1.
    EXPECT_EQ(MetatableCount("LuaExposed.BindingTest::CWidget"), 1);
    Run("local mt = getmetatable(w)\n"
        "assert(mt.__type == 'BindingTest::CWidget' and mt.__name == 'LuaExposed.BindingTest::CWidget')\n"
        "assert(mt.count == 1 and type(mt.__index) == 'function' and type(mt.__gc) == 'function')\n"
        "assert(type(mt.SetScale) == 'function' and type(mt.Opacity) == 'userdata')\n"
        "assert(getmetatable(g).__type == 'BindingTest::CGadget')");
}

TEST_F(LuaBindingTest, AnObjectHasOneHandlePerExposedClass)
{
    // One object is pushed under two static types. Each class metatable counts its own handle, so
    // both counts are 1, and the base's handle offers only the base's methods.
    CDerived derived;
    SetGlobal("asDerived", &derived);
    SetGlobal("asBase", static_cast<CBase*>(&derived));
    EXPECT_EQ(MetatableCount("LuaExposed.BindingTest::CBase"), 1);
    EXPECT_EQ(MetatableCount("LuaExposed.BindingTest::CDerived"), 1);
    Run("assert(asDerived ~= asBase and getmetatable(asDerived) ~= getmetatable(asBase))\n"
        "assert(asDerived:Value() == 2 and asBase:Value() == 2)\n"
        "assert(asDerived:BaseTag() == 5)\n"
        "assert(rawequal(asDerived:GetBaseObject(), asBase))\n"
        "assert(asBase.BaseTag == nil)");
}

TEST_F(LuaBindingTest, MemberPointersWithAThisAdjustmentReachTheRightSubobject)
{
    CLayered layered;
    // Differs from the default of 77 and from the 0 in m_First, so the result can only come from
    // this object's own tag.
    layered.m_Tag = 31;
    SetGlobal("layered", &layered);
    Run("assert(layered:Tag() == 31 and layered:TagOfBase() == 31)");
}

TEST_F(LuaBindingTest, MetatableLivesWhileHandlesOfItsClassLive)
{
    const char* key = "LuaExposed.BindingTest::CGadget";
    // With the fixture's "g" this is the second live gadget handle, which gives the count of 2.
    auto second = std::make_unique<CGadget>();
    SetGlobal("second", second.get());
    EXPECT_EQ(MetatableCount(key), 2);

    m_Gadget.reset();
    EXPECT_EQ(MetatableCount(key), 1);
    second.reset();
    // When the last handle goes, the registry entry goes with it, and the helper reports -1
    // instead of 0.
    EXPECT_EQ(MetatableCount(key), -1);

    // Registration has to work again from nothing after the entry was removed, methods included,
    // which is why Poke is called as well.
    CGadget third;
    SetGlobal("third", &third);
    EXPECT_EQ(MetatableCount(key), 1);
    Run("third:Poke()");
    EXPECT_EQ(third.m_Pokes, 1);
    EXPECT_EQ(MetatableCount("LuaExposed.BindingTest::CWidget"), 1);
}

TEST_F(LuaBindingTest, EachStateHasItsOwnHandleAndMetatable)
{
    // Keeps the first state's handle under another name, to prove later that the second state did
    // not replace it.
    Run("first = w");
    {
        // The id has to be switched before the second state is made, so that the new state does
        // not take the place of the fixture's.
        LuaState::SetCurrentId(2);
        LuaState second(true);
        const FunctionMember<void, LuaBindingTest, const char*, const LuaObject*> callback(
            this, &LuaBindingTest::OnError);
        LuaState::SetErrorCallback(&callback);
        // The same widget now has a handle in each state. The second state's metatable has a count
        // of 1, not 2, because the counts are kept per state.
        LuaExposed<CWidget>::Push(second.m_Interpreter, m_Widget.get());
        lua_setglobal(second.m_Interpreter, "w");
        EXPECT_EQ(second.RunString("w:SetScale(6); assert(getmetatable(w).count == 1)", "second", 0), 0);
    }
    // The inner state is gone by now, so the fixture's state and id are made current again before
    // anything else is run or torn down.
    LuaState::SetCurrent(m_State.get());
    LuaState::SetCurrentId(1);
    EXPECT_TRUE(m_Errors.empty());
    // The script in the other state wrote to the same C++ object, so its 6 is still there after
    // that state was closed.
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 6);
    Run("assert(rawequal(first, w) and getmetatable(w).count == 1); w:SetScale(2)");
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 2);
}

TEST_F(LuaBindingTest, ArgumentMismatchesNameTheParameterAndItsType)
{
    // The parameters are checked from left to right and the first mismatch is reported:
    // SetLabel({}, nil, 'z') has three wrong arguments and names number 1. They are also checked
    // before self, so w.SetScale(nil, 'x') complains about the text and not about the nil.
    struct Case
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"w:SetScale('x')", "Lua parameter mismatch: parameter number 1, expected of type \"float\""},
        {"w:SetLabel('a', nil, 1)", "Lua parameter mismatch: parameter number 2, expected of type \"bool\""},
        {"w:SetLabel('a', 1, 1)", "Lua parameter mismatch: parameter number 2, expected of type \"bool\""},
        {"w:SetLabel('a', true, 'z')",
         "Lua parameter mismatch: parameter number 3, expected of type \"int\""},
        {"w:SetLabel({}, nil, 'z')",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"w:Takes(true)",
         "Lua parameter mismatch: parameter number 1, expected of type \"std::string_view\""},
        {"w:SetMask('q')", "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"w:SetByte({})", "Lua parameter mismatch: parameter number 1, expected of type \"byte\""},
        {"w:SetWide('a', 1, 1)",
         "Lua parameter mismatch: parameter number 1, expected of type \"long long\""},
        {"w:SetWide(1, true, 1)",
         "Lua parameter mismatch: parameter number 2, expected of type \"unsigned long long\""},
        {"w:SetWide(1, 2, {})", "Lua parameter mismatch: parameter number 3, expected of type \"double\""},
        {"w:SetColor(5)", "Lua parameter mismatch: parameter number 1, expected of type \"const RGBA\""},
        {"w:SetPos('s')", "Lua parameter mismatch: parameter number 1, expected of type \"Vector2\""},
        {"w:SetPos3(1)", "Lua parameter mismatch: parameter number 1, expected of type \"const Vector3\""},
        {"w:SetPeer(g)",
         "Lua parameter mismatch: parameter number 1, expected of type \"BindingTest::CWidget\""},
        // Raised with luaL_error, so the message carries the calling script's position.
        {"w:SetPeer(nil)", "[string \"fixture\"]:1: Failed to cast table"},
        {"w:SetPeer(5)", "[string \"fixture\"]:1: Failed to cast table"},
        {"w:SetPeer({})", "[string \"fixture\"]:1: Failed to cast table"},
        {"w.SetScale(nil, 'x')", "Lua parameter mismatch: parameter number 1, expected of type \"float\""},
        {"w.Add()", "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"w.Twice()", "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"w.Twice('two')", "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        // The arguments are the last values: a dot call leaves a number in self's slot, and with one
        // argument too few the first parameter is read from self's slot.
        {"w.SetScale(2)", "[string \"fixture\"]:1: Failed to cast table"},
        {"w:Add(1)", "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"w:SetLabel(true, 1)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // Several of the cases had some acceptable arguments. That both members still have their
    // initial values shows that the C++ method is not entered unless all the arguments pass.
    EXPECT_EQ(m_Widget->m_Label, "");
    EXPECT_EQ(m_Widget->m_Peer, nullptr);
}

TEST_F(LuaBindingTest, AMissingArgumentIsTheValueBelowIt)
{
    // Both calls leave only self on the stack. As arguments are counted back from the top, self is
    // read as the one missing argument, and the widget becomes its own peer and its own kept
    // value.
    Run("w:Keep(); w:SetPeer()");
    EXPECT_EQ(m_Widget->m_Peer, m_Widget.get());
    // Compares by pushing the kept value next to the global; identity shows that the handle itself
    // was stored, not a copy.
    m_Widget->m_Kept.Push(L());
    lua_getglobal(L(), "w");
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_pop(L(), 2);
    m_Widget->m_Peer = nullptr;
}

// A bare C function around the check, without self or any binding, so the test sees what the check
// does with the stack alone. On a mismatch the check raises an error and the push is not reached.
int CheckLabelArguments(lua_State* l)
{
    lua_pushboolean(l, LuaCheckParameter<const char*, bool, int>(l));
    return 1;
}

TEST_F(LuaBindingTest, CheckParameterTestsTheArgumentsAtTheTopOfTheStack)
{
    // The three types are matched with the last three values. An extra value in front is passed
    // over, but one at the end shifts them: with 'a', true, 1, 'extra' the check starts at true
    // and reports parameter 1 as not being a string.
    lua_register(L(), "check", &CheckLabelArguments);
    Run("assert(check('a', true, 1) == true and check('x', 'a', false, 2) == true)");
    EXPECT_EQ(Fail("check('a', nil, 1)"),
              "Lua parameter mismatch: parameter number 2, expected of type \"bool\"");
    EXPECT_EQ(Fail("check('a', true, 1, 'extra')"),
              "Lua parameter mismatch: parameter number 1, expected of type \"const char*\"");
}

TEST_F(LuaBindingTest, ArgumentsAreReadWithTheirConversions)
{
    // A number is accepted where text is expected, by Lua's own conversion, and the integer 12
    // arrives as "12".
    Run("w:SetLabel(12, true, 7)");
    EXPECT_EQ(m_Widget->m_Label, "12");
    EXPECT_TRUE(m_Widget->m_Shown);
    EXPECT_EQ(m_Widget->m_Order, 7);
    Run("assert(w:Takes('abcd') == true and w:Takes(1) == false)");
    EXPECT_EQ(m_Widget->m_Label, "1");

    // The extremes of each integer type: 257 wraps to 1 in a byte, 4294967295 is the largest
    // 32-bit unsigned value and must not be clipped to a signed range, and the text '0.5' is taken
    // as a number.
    Run("w:SetByte(257); w:SetMask(4294967295); w:SetWide(-5, 6, 0.125); w:SetScale('0.5')");
    EXPECT_EQ(m_Widget->m_Byte, 1);
    EXPECT_EQ(m_Widget->m_Mask, 0xFFFFFFFFu);
    EXPECT_EQ(m_Widget->m_Wide, -5);
    EXPECT_EQ(m_Widget->m_UWide, 6u);
    EXPECT_DOUBLE_EQ(m_Widget->m_Double, 0.125);
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 0.5f);

    // A channel out of range is cut to its low eight bits, so 300 becomes 44 and is not clamped to
    // 255. A field that the table lacks, here y of the position, is read as 0.
    Run("w:SetColor({ r = 1, g = 2, b = 300, a = 255 }); w:SetPos({ x = 1.5 }); w:SetPos3({ x = 1, y = 2, z "
        "= 3 })");
    EXPECT_EQ(m_Widget->m_Tint.r, 1);
    EXPECT_EQ(m_Widget->m_Tint.g, 2);
    EXPECT_EQ(m_Widget->m_Tint.b, 300 & 0xFF);
    EXPECT_EQ(m_Widget->m_Tint.a, 255);
    EXPECT_FLOAT_EQ(m_Widget->m_Size.x, 1.5f);
    EXPECT_FLOAT_EQ(m_Widget->m_Size.y, 0.0f);
    EXPECT_FLOAT_EQ(m_Widget->m_Pos3.z, 3.0f);

    // Dies at the end of this test while the fixture's widget lives on, hence the peer is cleared
    // below.
    CWidget peer;
    SetGlobal("peer", &peer);
    Run("w:SetPeer(peer); w:Keep({ tag = 'kept' })");
    EXPECT_EQ(m_Widget->m_Peer, &peer);
    // The table was a temporary of a script that has finished, so finding its field shows that the
    // kept value holds it alive.
    EXPECT_EQ(m_Widget->m_Kept.GetField("tag").IsValid(), true);
    m_Widget->m_Peer = nullptr;
}

TEST_F(LuaBindingTest, ResultsArePushedByType)
{
    // All bits set: pushed through a signed int this would reach the script as -1.
    m_Widget->m_Mask = 0xFFFFFFFFu;
    m_Widget->m_Tint = {10, 20, 30, 40};
    m_Widget->m_Size = {1.5f, -2};
    CWidget peer;
    SetGlobal("peer", &peer);
    // The number of results is checked along with their values: a null string still yields one
    // nil, while a void method yields nothing at all. Whole numbers must arrive as Lua integers
    // and floats as Lua floats, even when the value is 1.
    Run("assert(w:Add(2, 3) == 5 and math.type(w:Add(2, 3)) == 'integer')\n"
        "assert(w:GetMask() == 4294967295)\n"
        "assert(w:GetScale() == 1 and math.type(w:GetScale()) == 'float')\n"
        "local c = w:GetColor()\n"
        "assert(c.r == 10 and c.g == 20 and c.b == 30 and c.a == 40 and math.type(c.r) == 'integer')\n"
        "local p = w:GetPos()\n"
        "assert(p.x == 1.5 and p.y == -2)\n"
        "assert(w:GetName() == nil and select('#', w:GetName()) == 1)\n"
        "assert(w:GetPeer() == nil)\n"
        "w:SetPeer(peer)\n"
        "assert(rawequal(w:GetPeer(), peer))\n"
        "assert(w.Twice(21) == 42)\n"
        "assert(select('#', w:SetScale(2)) == 0)");
    m_Widget->m_Peer = nullptr;
}

TEST_F(LuaBindingTest, PropertiesReadAndWriteTheirMembers)
{
    // Assigning a table copies its fields into the member; the table itself is not kept.
    Run("w.Opacity = 0.25; w.Size = { x = 3, y = 4 }; w.Tint = { r = 1, g = 2, b = 3, a = 4 }");
    EXPECT_FLOAT_EQ(m_Widget->m_Opacity, 0.25f);
    EXPECT_FLOAT_EQ(m_Widget->m_Size.x, 3);
    EXPECT_FLOAT_EQ(m_Widget->m_Size.y, 4);
    EXPECT_EQ(m_Widget->m_Tint.r, 1);
    EXPECT_EQ(m_Widget->m_Tint.a, 4);

    // Values of the wrong kind are ignored.
    Run("w.Opacity = 'abc'; w.Opacity = {}; w.Size = 5; w.Tint = 'red'");
    // These are the values from the first script. A refused assignment raises no error and leaves
    // the member as it was.
    EXPECT_FLOAT_EQ(m_Widget->m_Opacity, 0.25f);
    EXPECT_FLOAT_EQ(m_Widget->m_Size.x, 3);
    EXPECT_EQ(m_Widget->m_Tint.b, 3);

    // '0.5' is accepted where 'abc' was not, because Lua can convert the first to a number.
    Run("w.Opacity = '0.5'\n"
        "assert(w.Opacity == 0.5)\n"
        "local s = w.Size\n"
        "assert(s.x == 3 and s.y == 4)\n"
        "local t = w.Tint\n"
        "assert(t.r == 1 and t.g == 2 and t.b == 3 and t.a == 4 and math.type(t.g) == 'integer')\n"
        "g.Level = 7\n"
        "assert(g.Level == 7)");
    EXPECT_FLOAT_EQ(m_Gadget->m_Level, 7);
}

TEST_F(LuaBindingTest, UnknownFieldsReadNilAndAssignmentsToThemAreIgnored)
{
    // Handles store no fields of their own. Assigning to a method's name therefore does not hide
    // the method, and the metatable's bookkeeping entries, though present there, read as nil
    // through a handle.
    Run("w.foo = 5\n"
        "assert(w.foo == nil)\n"
        "assert(w.count == nil and w.__type == nil and w.__name == nil)\n"
        "w.SetScale = 5\n"
        "w:SetScale(3)\n"
        "assert(w:GetScale() == 3)\n"
        "assert(w[1] == nil)");
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 3);
    // The nil from the lookup reaches Lua's own call check, so the error text is the interpreter's
    // and not one of this layer.
    EXPECT_NE(Fail("w:NoSuchMethod()").find("attempt to call a nil value (method 'NoSuchMethod')"),
              std::string::npos);
}

TEST_F(LuaBindingTest, MethodOnAHandleOfAnotherClassDoesNothing)
{
    // A handle of another class makes the call a quiet no-op: even GetScale returns no values
    // instead of nil. A self that is no userdata at all, such as nil or a plain table, raises the
    // cast error instead.
    Run("assert(select('#', w.GetScale(g)) == 0)\n"
        "w.SetScale(g, 9)\n"
        "g.Poke(w)");
    // Still the initial values, so neither object was written through the other's method.
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 1);
    EXPECT_EQ(m_Gadget->m_Pokes, 0);

    EXPECT_EQ(Fail("w.SetScale(nil, 1)"), kCastError);
    EXPECT_EQ(Fail("w.GetScale({})"), kCastError);
    // A file handle is a 16-byte userdata with a metatable of its own: not a widget, and no error.
    Run("assert(select('#', w.GetScale(io.stdout)) == 0); w.SetScale(io.stdout, 4)");
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 1);
}

TEST_F(LuaBindingTest, EditedMetatablesCannotPassOneObjectOffAsAnother)
{
    // A table given the class metatable, a "__type" rewritten, a method or property moved between
    // classes: none of them reaches an object through the wrong type.
    EXPECT_EQ(Fail("local fake = setmetatable({}, getmetatable(w)); fake:SetScale(2)"), kCastError);
    // A plain table with the class metatable gets as far as the property lookup, but the cast
    // refuses it as it is no userdata.
    EXPECT_EQ(Fail("local fake = setmetatable({}, getmetatable(w)); return fake.Opacity"), kCastError);
    // Each edit is followed by a call that would show its effect. Renaming the gadget's "__type"
    // to the widget's is not enough for a widget method to accept it, and a userdata that is no
    // property reads as nil and ignores writes.
    Run("getmetatable(g).__type = 'BindingTest::CWidget'\n"
        "w.SetScale(g, 9)\n"
        "assert(select('#', w.GetScale(g)) == 0)\n"
        "getmetatable(g).__type = 'BindingTest::CGadget'\n"
        "getmetatable(g).Size = getmetatable(w).Size\n"
        "getmetatable(g).Tint = getmetatable(w).Tint\n"
        "assert(g.Size == nil)\n"
        "g.Tint = { r = 255, g = 255, b = 255, a = 255 }\n"
        "getmetatable(g).Scale = getmetatable(w).SetScale\n"
        "g:Scale(4)\n"
        "getmetatable(w).Broken = io.stdout\n"
        "assert(w.Broken == nil)\n"
        "w.Broken = 1");
    // The scale was asked to become 9 and 4 through a gadget handle; 1 is the value the widget was
    // created with.
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 1);
    EXPECT_FLOAT_EQ(m_Gadget->m_Level, 0);
    EXPECT_EQ(m_Gadget->m_Pokes, 0);
}

TEST_F(LuaBindingTest, EveryCastReadsTheTypeNameOfTheMetatable)
{
    // The class's own "__type" renamed turns its handles away until it is restored; what a script does to
    // the registry through the debug library does not change what a cast reads.
    Run("w:SetScale(2)\n"
        "local mt = getmetatable(w)\n"
        "mt.__type = 'BindingTest::Other'\n"
        "w:SetScale(3)\n"
        "assert(select('#', w:GetScale()) == 0)\n"
        "mt.__type = 'BindingTest::CWidget'\n"
        "assert(w:GetScale() == 2)\n"
        "local registry = debug.getregistry()\n"
        "for key, value in pairs(registry) do\n"
        "    if value == '__type' then registry[key] = 5 end\n"
        "end\n"
        "w:SetScale(4)\n"
        "mt.__type = 'BindingTest::Other'\n"
        "assert(select('#', w:GetScale()) == 0)\n"
        "w:SetScale(5)");
    // Four writes follow the first: 3 and 5 are turned away while the name is wrong, 4 is accepted
    // after it is restored, so 4 is what remains.
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 4);
}

TEST_F(LuaBindingTest, HandleOfADestroyedObjectRaisesALuaError)
{
    // The method is fetched while the object is alive. Afterwards the handle can no longer be
    // indexed, so this is the only way left to reach the cast with a dead handle.
    Run("keep = w; getScale = w.GetScale");
    m_Widget.reset();
    // The text is Lua's own for a userdata without an index handler, which means that the handle
    // lost its class metatable along with the object.
    const std::string indexed = Fail("return keep:GetScale()");
    EXPECT_NE(indexed.find("attempt to index a userdata value"), std::string::npos) << indexed;
    // The function still runs, since it was stored separately, and it is the cast of self that
    // fails this time.
    EXPECT_EQ(Fail("return getScale(keep)"), kCastError);
    EXPECT_NE(Fail("keep.Opacity = 3").find("attempt to index a userdata value"), std::string::npos);
    // A full collection with the dead handle still referenced; it must get through without going
    // back to the destroyed widget.
    lua_gc(L(), LUA_GCCOLLECT, 0);
}

TEST_F(LuaBindingTest, GcNeverDeletesAnObjectItDoesNotOwn)
{
    // Baseline for the shared counter, which earlier tests have already raised.
    const int destroyed = CWidget::s_Destroyed;
    // The finalizer is called by hand, once with the right class and once with a gadget. Neither
    // handle owns its object, so the widget must still answer afterwards.
    Run("getmetatable(w).__gc(w)\n"
        "getmetatable(w).__gc(g)\n"
        "w:SetScale(2)");
    EXPECT_EQ(CWidget::s_Destroyed, destroyed);
    EXPECT_FLOAT_EQ(m_Widget->m_Scale, 2);
    EXPECT_EQ(Fail("getmetatable(w).__gc(5)"), kCastError);

    // An owning handle, as a script-created object would have: collecting it deletes the object once.
    auto* handle = static_cast<std::uint64_t*>(lua_newuserdata(L(), 16));
    // The first word is the object's address and the second, set to 1, says that the handle owns
    // it. Nothing on the C++ side keeps a pointer, so the collector is the only one who can delete
    // this widget.
    handle[0] = reinterpret_cast<std::uintptr_t>(new CWidget());
    handle[1] = 1;
    // Leaves the class metatable on the stack for the next call. Lua marks an object for
    // finalization when the metatable is set, so "__gc" has to be in the table by then.
    LuaExposed<CWidget>::RegisterMetatable(L());
    lua_setmetatable(L(), -2);
    // Drops the only reference to the handle, which makes it garbage for the collection that
    // follows.
    lua_pop(L(), 1);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(CWidget::s_Destroyed, destroyed + 1);
    // The second pass would show a double deletion; the count has to stay where it was.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(CWidget::s_Destroyed, destroyed + 1);
}

TEST_F(LuaBindingTest, CppExceptionsBecomeLuaErrors)
{
    // Called from a script line, the message gets that line's position in front. In the script
    // below pcall calls the method directly, so there is no calling Lua line and the message
    // stands alone.
    EXPECT_EQ(Fail("w:Throws()"), "[string \"fixture\"]:1: C++ exception: widget broke");
    Run("local ok, message = pcall(w.Throws, w)\n"
        "assert(not ok and message == 'C++ exception: widget broke')\n"
        "assert(w:Add(1, 1) == 2)");
}

// A Lua error longjmps over C++ destructors. The sweep fails the first, second, third... allocation of
// a script of binding calls, so that a memory error is raised from every allocating step of the layer in
// turn: reading and anchoring arguments, pushing results and first handles, properties, and the errors
// it raises itself. Each run must end as a memory error or succeed, with the stack balanced (checked
// inside the layer in debug builds) and the state usable; LeakSanitizer, at the end of this test's
// process, reports any C++ object that an error skipped.
TEST(LuaBindingErrors, AMemoryErrorAnywhereInABindingLeavesNothingBehind)
{
    // Must be no smaller than the number of rounds in the script, because each round asserts that
    // Next returned an object.
    constexpr int kPooled = 12;
    // Each line leads to a different allocating step. Errors caught by the inner pcalls do not end
    // the sweep early on their own: once the limit is used up, any later growing request fails as
    // well.
    const char* const script = "local w = probe\n"
                               "for i = 1, 12 do\n"
                               "    assert(w:Holds({ i }))\n"
                               "    assert(w:Next())\n"
                               "    assert(#w:Name() > 0)\n"
                               "    local size = w.Size\n"
                               "    w.Size = { x = i, y = size.y }\n"
                               "    assert(not pcall(w.Throws, w))\n"
                               "    assert(not pcall(w.Add, w, {}, i))\n"
                               "    assert(w:Add(tostring(i), i) == 2 * i)\n"
                               "end\n";
    int memoryErrors = 0;
    bool completed = false;
    // Each round lets one more allocation through than the last and starts from a new state, so no
    // damage carries over. The sweep ends with the first run that succeeds; the upper bound only
    // keeps a run that never succeeds from looping forever.
    for (int allowed = 0; allowed < 20000 && !completed; ++allowed) {
        LuaState::SetCurrentId(1);
        auto state = std::make_unique<LuaState>(true);
        lua_State* l = state->m_Interpreter;
        auto probe = std::make_unique<CProbe>();
        for (int i = 0; i < kPooled; ++i)
            probe->m_Pool.push_back(std::make_unique<CProbe>());
        LuaExposed<CProbe>::Push(l, probe.get());
        lua_setglobal(l, "probe");
        // Compiled before the limit is installed, so that the allowance is spent on running the
        // script and not on parsing it.
        ASSERT_EQ(luaL_loadstring(l, script), LUA_OK);

        FailingAllocator failing;
        // Returns the function and writes its data pointer, so both halves are saved for
        // forwarding and for the restore below.
        failing.original = lua_getallocf(l, &failing.originalData);
        failing.allowed = allowed;
        lua_setallocf(l, &FailingAllocator::Allocate, &failing);
        const int status = lua_pcall(l, 0, 0, 0);
        // Lifts the limit before any checks are made, since those allocate too.
        failing.allowed = -1;

        if (status == LUA_OK) {
            completed = true;
        } else {
            // Another status would mean that a failed allocation had been turned into a different
            // error on its way out. The error message is the one value lua_pcall leaves, and the
            // pop below removes it so the balance check can expect 0.
            ASSERT_EQ(status, LUA_ERRMEM) << "after " << allowed << ": " << lua_tostring(l, -1);
            ++memoryErrors;
            lua_pop(l, 1);
        }
        EXPECT_EQ(lua_gettop(l), 0) << "after " << allowed;
        // Proves that the object, its handle and its bindings still work after the interrupted
        // run: 20 + 22 gives 42.
        ASSERT_EQ(luaL_dostring(l, "return probe:Add(20, 22)"), LUA_OK) << lua_tostring(l, -1);
        EXPECT_EQ(lua_tointeger(l, -1), 42);
        lua_settop(l, 0);

        // The probe and its pool go while the state is open, just as in the fixture's TearDown.
        probe.reset();
        // The state's own allocator is put back before the state is closed, so that it ends its
        // life with the allocator it started with and does not depend on this local object.
        lua_setallocf(l, failing.original, failing.originalData);
        state.reset();
        LuaState::SetCurrent(nullptr);
        LuaState::SetCurrentId(0);
    }
    // False would mean that the bound of the loop was reached without one successful run.
    EXPECT_TRUE(completed);
    // Every allocation of the script failed once.
    EXPECT_GT(memoryErrors, 100);
}

TEST_F(LuaBindingTest, BindingsRunInsideCoroutines)
{
    // The first resume stores 4 and yields Add(4, 1), which is 5. The second passes 9 in as the
    // result of the yield, and it comes back as y. Bindings therefore have to work on the
    // coroutine's stack and again after it was suspended.
    Run("local co = coroutine.wrap(function(x)\n"
        "    w:SetLabel('co', true, x)\n"
        "    w:Keep({ from = 'coroutine' })\n"
        "    local y = coroutine.yield(w:Add(x, 1))\n"
        "    w:SetPeer(w)\n"
        "    return w.Size, y\n"
        "end)\n"
        "assert(co(4) == 5)\n"
        "local size, y = co(9)\n"
        "assert(size.x == 0 and y == 9)");
    EXPECT_EQ(m_Widget->m_Order, 4);
    EXPECT_EQ(m_Widget->m_Peer, m_Widget.get());
    // The table was made and stored on the coroutine's stack; pushing it here shows that the kept
    // value is not tied to that thread.
    m_Widget->m_Kept.Push();
    lua_getfield(L(), -1, "from");
    EXPECT_STREQ(lua_tostring(L(), -1), "coroutine");
    lua_settop(L(), 0);
    m_Widget->m_Peer = nullptr;
}

TEST_F(LuaBindingTest, CallsFromCLeaveTheStackBalanced)
{
    // The expected number of results is part of each case, as a void method must leave none.
    struct Case
    {
        const char* method;
        int argCount;
        int results;
    } cases[] = {
        {"SetScale", 1, 0}, {"GetScale", 0, 1}, {"Add", 2, 1}, {"GetColor", 0, 1}, {"SetPeer", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A marker under the call: if the binding popped too much, it would no longer be at index
        // 1.
        lua_pushstring(L(), "below");
        lua_getglobal(L(), "w");
        lua_getfield(L(), -1, c.method);
        // Turns the order from handle, method into method, handle, which is how lua_pcall wants
        // the function and its first argument.
        lua_insert(L(), -2);
        for (int i = 0; i < c.argCount; ++i) {
            if (std::string(c.method) == "SetPeer")
                lua_getglobal(L(), "w");
            else
                lua_pushinteger(L(), i + 1);
        }
        // One more argument than the case lists, for self. LUA_MULTRET keeps whatever the binding
        // returned, so a surplus or missing value shows in the stack height.
        ASSERT_EQ(lua_pcall(L(), c.argCount + 1, LUA_MULTRET, 0), LUA_OK) << lua_tostring(L(), -1);
        EXPECT_EQ(lua_gettop(L()), 1 + c.results);
        EXPECT_STREQ(lua_tostring(L(), 1), "below");
        lua_settop(L(), 0);
    }
    m_Widget->m_Peer = nullptr;
}

TEST_F(LuaBindingTest, CastsAnswerOnlyForTheirOwnClass)
{
    LuaExposed<CWidget>::Push(L(), m_Widget.get());
    LuaExposed<CGadget>::Push(L(), m_Gadget.get());
    EXPECT_TRUE(LuaIsType<CWidget>(L(), 1));
    EXPECT_FALSE(LuaIsType<CWidget>(L(), 2));
    // The relative indices stay right from one call to the next only because a cast leaves nothing
    // on the stack, which the height check below confirms. A handle of the other class gives null
    // here and raises no error.
    EXPECT_EQ(LuaCastTable<CWidget>(L(), -2), m_Widget.get());
    EXPECT_EQ(LuaCastTable<CGadget>(L(), -2), nullptr);
    EXPECT_EQ(LuaCastTable<CGadget>(L(), -1), m_Gadget.get());
    EXPECT_EQ(lua_gettop(L()), 2);
    lua_settop(L(), 0);
}

TEST_F(LuaBindingTest, TableParametersReadRawFields)
{
    // The first table has no y, and its metatable would supply 9 for it. A raw read passes the
    // metatable by, and so y becomes 0.
    ASSERT_EQ(m_State->RunString("return setmetatable({ x = 2 }, { __index = function() return 9 end }), "
                                 "{ r = 255, g = 128, b = 0, a = 1 }",
                                 "tables", 2),
              0);
    const BindingTest::Vector2 v = LuaParameter<BindingTest::Vector2>::Get(L(), 1);
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 0);
    const BindingTest::RGBA c = LuaParameter<BindingTest::RGBA>::Get(L(), 2);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 1);
    EXPECT_EQ(lua_gettop(L()), 2);
    lua_settop(L(), 0);
}

class CNamed
{
public:
    virtual ~CNamed() = default;
    // The base adds 1 and the override adds 2, so for an argument of 10 the result tells them
    // apart: 11 or 12.
    virtual int Id(int base) { return base + 1; }
};
class CRenamed : public CNamed
{
public:
    int Id(int base) override { return base + 2; }
};
int Triple(int value)
{
    return value * 3;
}

TEST(LuaDelegate, MembersDispatchVirtuallyAndClonesCallTheSameTarget)
{
    CRenamed object;
    // Both the stored object type and the member pointer name the base, so only virtual dispatch
    // can lead to the override and its 12.
    const FunctionMember<int, CNamed, int> member(&object, &CNamed::Id);
    // Clone hands over a new object that the caller must delete, hence the unique_ptr. It is held
    // and called through the base type, which knows only the signature and not the kind of target.
    std::unique_ptr<FunctionBase<int, int>> clone(member.Clone());
    EXPECT_EQ(clone->Call(10), 12);
    const FunctionFunction<int, int> function(&Triple);
    std::unique_ptr<FunctionBase<int, int>> functionClone(function.Clone());
    EXPECT_EQ(functionClone->Call(5), 15);
    // The clone has to be an object of its own, because whoever keeps it may outlive the delegate
    // it was made from.
    EXPECT_NE(static_cast<const void*>(functionClone.get()), static_cast<const void*>(&function));
}
}
