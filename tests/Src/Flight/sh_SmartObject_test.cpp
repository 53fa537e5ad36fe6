// Smart objects over recording controllers: the hooks called with the controller as self and those
// missing skipped, the method table, zones, and destruction; the controller registry over registry
// scripts with and without their functions; the item-status table.
#include "Src/Flight/sh_SmartObject.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Framework/LuaScriptFixture.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_ItemStatusTable.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SmartObjectTests
{
namespace
{
using Skyhaul::ControllerRegistry;
using Skyhaul::ItemStatusTable;
using Skyhaul::SmartObject;

// Each hook appends "<hook>" to calls, after checking that self is the controller.
constexpr const char* kControllers = R"(
calls = {}
local function Record(self, text)
    assert(self == Full or self == Bare, "self is the controller")
    calls[#calls + 1] = text
end
Full = {}
function Full:Init(holder) Record(self, "Init " .. getmetatable(holder).__type) end
function Full:CheckInput(input) Record(self, "CheckInput " .. tostring(input.PointerPosX)) end
function Full:Update() Record(self, "Update") end
function Full:Terminate() Record(self, "Terminate") end
Bare = {}
)";

// Every test starts with the globals calls, Full and Bare newly defined. Full has all four hooks
// and Bare has none, so a test picks its controller by evaluating the name.
class SmartObjectTest : public LuaScriptFixture
{
protected:
    SmartObjectTest() : LuaScriptFixture("smart") {}

    void SetUp() override
    {
        // The base comes first because Run needs the script state to be up.
        LuaScriptFixture::SetUp();
        Run(kControllers);
    }

    // The hooks that ran, in call order and joined with commas; empty when none did.
    std::string Calls() { return Text("table.concat(calls, ',')"); }

    // Wrapping the expression in tostring lets booleans and nil come back as text too: a missing
    // field reads "nil".
    std::string Text(const std::string& expression)
    {
        const Orvane::LuaObject value = Eval("tostring(" + expression + ")");
        value.Push();
        // The text is copied before the pop, as Lua keeps the pointer valid only while the value
        // is on the stack.
        std::string text = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return text;
    }
};

TEST_F(SmartObjectTest, TheControllersHooksRunWithTheControllerAsSelf)
{
    Skyhaul::ItemHolder holder;
    // Held by pointer so that the test chooses the moment of destruction and can compare the log
    // before and after it.
    auto object = std::make_unique<SmartObject>();
    object->SetName("Full");
    object->SetController(Eval("Full"));
    object->Init(&holder);
    object->CheckInput(Eval("{ PointerPosX = 0.5 }"));
    // Full has an Update hook as well; its absence here shows that neither Init nor CheckInput
    // runs it.
    EXPECT_EQ(Calls(), "Init Skyhaul::ItemHolder,CheckInput 0.5");
    EXPECT_STREQ(object->GetName(), "Full");
    EXPECT_EQ(object->GetId(), 0);

    object.reset();
    // Comparing the whole log shows that Terminate ran once and after the others.
    EXPECT_EQ(Calls(), "Init Skyhaul::ItemHolder,CheckInput 0.5,Terminate");
    EXPECT_TRUE(m_Errors.empty());
}

// Update and SetVisible are the scripts' to call; a controller without a hook is not called for it.
TEST_F(SmartObjectTest, AControllerWithoutHooksIgnoresInputAndIsDestroyedQuietly)
{
    {
        // The block ends the object's life before the checks below, so they cover its destruction
        // as well.
        SmartObject object;
        object.SetController(Eval("Bare"));
        object.Init(nullptr);
        object.CheckInput(Eval("{ PointerPosX = 1 }"));
    }
    {
        // Not a table at all: nothing of it can be looked up.
        SmartObject object;
        object.SetController(Eval("42"));
        object.Init(nullptr);
        object.CheckInput(Eval("{}"));
    }
    EXPECT_EQ(Calls(), "");
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(SmartObjectTest, TheMethodTableReachesTheObjectAndItsZones)
{
    SmartObject object;
    object.SetName("Oven");
    object.SetController(Eval("Full"));
    SetGlobal("object", &object);
    Run(R"(
        assert(object:GetName() == "Oven")
        assert(object:GetId() == 0)
        assert(object:GetController() == Full, "the very table the object holds")
        local zone = object:CreateActiveZone()
        assert(getmetatable(zone).__type == "KettleCore::Utilities::ActiveZone")
        assert(object:CreateActiveZone() ~= zone)
        object:RefreshActiveZones()
        object:RegisterAsEventHandler()
        assert(object:SubscribeToEvent("Serve") == nil)
        object:UnregisterAsEventHandler()
    )");
    // One zone for each CreateActiveZone call in the script, including the one that was only
    // compared; refreshing dropped neither.
    EXPECT_EQ(object.GetActiveZones().size(), 2u);
    EXPECT_FALSE(object.IsRegisteredAsEventHandler());
    // The object before the colon is not counted, so the table given as the event name is
    // parameter 1.
    EXPECT_NE(Fail("object:SubscribeToEvent({})").find("parameter number 1"), std::string::npos);
}

// The registry script's own table is the self of both functions.
constexpr const char* kRegistry = R"(
Registry = { prototypes = {} }
function Registry:Register(name, prototype) self.prototypes[name] = prototype end
function Registry:CreateController(name)
    local prototype = self.prototypes[name]
    if prototype then return setmetatable({}, { __index = prototype }) end
end
Oven = { kind = "oven" }
NoFunctions = {}
)";

class ControllerRegistryTest : public SmartObjectTest
{
protected:
    void SetUp() override
    {
        SmartObjectTest::SetUp();
        Run(kRegistry);
    }
};

TEST_F(ControllerRegistryTest, RegisteredPrototypesMakeNewControllersAndUnknownNamesNil)
{
    ControllerRegistry registry;
    registry.Register(nullptr, "Registry");
    // The script's Register files the prototype under "Oven", the key that CreateController looks
    // up below.
    registry.RegisterController(nullptr, "Oven");
    const Orvane::LuaObject first = registry.CreateController("Oven");
    const Orvane::LuaObject second = registry.CreateController("Oven");
    ASSERT_TRUE(first.IsTable());
    // The new table has no field of its own; kind is found through the metatable's __index, so
    // GetField has to follow it.
    EXPECT_TRUE(first.GetField("kind").IsValid()) << "the prototype's fields reach the controller";
    first.Push();
    second.Push();
    // Raw equality compares the identity of the two tables without running metamethods.
    EXPECT_FALSE(lua_rawequal(L(), -1, -2)) << "each call makes a controller of its own";
    lua_pop(L(), 2);
    EXPECT_FALSE(registry.CreateController("Fridge").IsValid()) << "CreateController returned nothing";
}

TEST_F(ControllerRegistryTest, ARegistryWithoutItsFunctionsOrTableCreatesNil)
{
    // A table without the two functions, a global that does not exist, and a name that exists only
    // as a field of Oven, so that it is nil as a global too.
    for (const char* global : {"NoFunctions", "Missing", "kind"}) {
        SCOPED_TRACE(global);
        ControllerRegistry registry;
        registry.Register(nullptr, global);
        registry.RegisterController(nullptr, "Oven");
        EXPECT_FALSE(registry.CreateController("Oven").IsValid());
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(SmartObjectTest, EveryTableTheItemStatusTableIsGivenGetsThePrintSetting)
{
    ItemStatusTable status;
    Run("first, second = {}, {}");
    status.SetTable(Eval("first"));
    status.SetTable(Eval("second"));
    // Read from the helper rather than fixed, so the test holds whichever way the setting stands.
    // A field that was not written would read "nil" and match neither.
    const std::string expected = Skyhaul::SavesHelper::IsItemStatusPrinting() ? "true" : "false";
    EXPECT_EQ(Text("first.PrintItemStatus"), expected);
    EXPECT_EQ(Text("second.PrintItemStatus"), expected);
    // A value that is not a table must be taken without a script error.
    status.SetTable(Eval("7"));
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}
