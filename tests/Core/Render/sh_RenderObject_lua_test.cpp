// The script interface of render objects over a loaded layout: the base and container method tables
// and the helper's casts, driven by small Lua chunks that assert, with the receiver and parameter
// checks of the binding layer and the handles' lifetime.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

// Named, so that the helpers meet no others of the unity batch.
namespace RenderObjectLuaTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::RenderObjectHelper;
using Orvane::LuaObject;
using Orvane::LuaState;
using Orvane::Layout::Transform2D;

// Builds one Object element of a layout file. The properties go in as they are, without escaping,
// so the caller passes finished XML; Object("Dummy", "D") gives an element with an empty
// Properties block.
std::string Object(const char* type, const char* name, const std::string& properties = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// Builds one typed property for Object(). The property's name becomes the element's name, so
// Property("Count", "int", "7") gives <Count Type="int">7</Count>.
std::string Property(const char* name, const char* type, const char* value)
{
    return std::string("<") + name + " Type=\"" + type + "\">" + value + "</" + name + ">";
}

// Raises(expected, f, ...) asserts that f(...) fails with exactly the message expected;
// Results(...) gives the number of values a call returned.
constexpr const char* kPrelude = R"(
function Raises(expected, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, 'no error, expected: ' .. expected)
    assert(message == expected, message)
end
function Results(...) return select('#', ...) end
)";

// Puts a container over the Board layout and gives it to Lua as globals, so that each test is
// mainly a chunk of asserts. The globals hold handles to C++ objects that the test class owns, and
// state set by one Run() is still there for the next.
class RenderObjectScripts : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The module owns the interpreter that L() and Run() reach, so it has to exist before
        // anything is pushed or run.
        m_Module = std::make_unique<Orvane::CScriptModule>();
        const Orvane::FunctionMember<void, RenderObjectScripts, const char*, const LuaObject*> onError(
            this, &RenderObjectScripts::OnChunkError);
        LuaState::SetErrorCallback(&onError);

        // Inner: X. Board: sprites A and B, dummy D, the scene S over Inner and a nested container K
        // (a plain render object).
        LoadLayout("Layout2D:Inner", "Inner", LayoutTest::LayoutXml("1.8", Object("Sprite2D", "X")));
        // The offset lets the position asserts tell local from world values, and the four
        // properties cover one type each for the typed property getters.
        const std::string a =
            Object("Sprite2D", "A",
                   "<Offset Type=\"Vector2\">0.5;0.25</Offset>" + Property("Label", "string", "cart") +
                       Property("Weight", "float", "2.5") + Property("Count", "int", "7") +
                       Property("Shiny", "bool", "True"));
        // The order here fixes the child indices: A is 0, B 1, D 2, S 3 and K 4. The globals set
        // below and the calls of Child() count on it, so a new object belongs at the end. S names
        // the Inner layout, which is loaded first.
        const std::string objects = a + Object("Sprite2D", "B") + Object("Dummy", "D") +
                                    Object("Layout2D", "S", Property("Asset", "Asset", "Layout2D:Inner")) +
                                    Object("Container", "K");
        Orvane::Layout::CLayout2D* layout =
            LoadLayout("Layout2D:Board", "Board", LayoutTest::LayoutXml("1.8", objects))->GetLayout();

        // A parent that moves and scales makes local and world values differ: an offset of (1, 2)
        // set on a child reads back as (100 + 1 * 2, 0 + 2 * 2) = (102, 4).
        Transform2D parent;
        parent.position = Vector2{100.0f, 0.0f};
        parent.scale = Vector2{2.0f, 2.0f};
        m_Root = std::make_unique<ContainerRenderObject>(layout, parent, Vector3{0.0f, 0.0f, 0.0f, 0.0f},
                                                         nullptr, 0, false);
        m_Root->SetVisible(true, true);

        // Raises and Results become globals here, which is why later chunks can call them although
        // each chunk is compiled on its own.
        Run(kPrelude);
        // The pushed handle is taken off the stack again by lua_setglobal, which keeps the stack
        // empty as Run() expects after its chunk.
        Orvane::LuaExposed<ContainerRenderObject>::Push(L(), m_Root.get());
        lua_setglobal(L(), "root");
        Orvane::LuaExposed<RenderObjectHelper>::Push(L(), &m_Helper);
        lua_setglobal(L(), "RenderObjectHelper");
        // These are globals and not locals, since a local would end with this chunk. The base
        // object of the root is a handle of its own, separate from root.
        Run("base = root:GetBaseObject()\n"
            "A, B, D, S, K = root:GetObject(0), root:GetObject(1), root:GetObject(2), root:GetObject(3),\n"
            "    root:GetObject(4)\n");
    }

    // The root goes first, because its destruction still changes the handles in the Lua state,
    // which the module takes with it. The layouts that the root was built over are left to the
    // base class at the end. A test may have reset the root already; a second reset does nothing.
    void TearDown() override
    {
        m_Root.reset();
        m_Module.reset();
        LuaState::SetCurrent(nullptr);
        LayoutFiles::TearDown();
    }

    // Turns the message of a failing chunk into a test failure. ADD_FAILURE does not end the test,
    // so the C++ checks after the chunk still run.
    void OnChunkError(const char* message, const LuaObject*) { ADD_FAILURE() << message; }

    // The raw interpreter, for pushing handles and checking the stack; usable only while m_Module
    // is set.
    lua_State* L() const { return m_Module->GetScriptManager()->m_State.m_Interpreter; }

    // Runs one chunk and expects result 0 and an empty stack. A failing Lua assert ends the chunk
    // at that point, so its remaining asserts are not reached, while the test itself goes on.
    void Run(const char* chunk)
    {
        EXPECT_EQ(m_Module->GetScriptManager()->m_State.RunString(chunk, "test", 0), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
    }

    // Gives the child by the same index as root:GetObject(index) in the chunks, so both sides can
    // speak of the same object.
    IRenderObject* Child(int32_t index) const { return m_Root->GetObject(index); }

    std::unique_ptr<Orvane::CScriptModule> m_Module;
    std::unique_ptr<ContainerRenderObject> m_Root;
    // Exposed to Lua by its address, so it is a member that lives through all chunks of a test.
    RenderObjectHelper m_Helper;
};

// One long chunk whose steps build on each other: each assert reads the state left by the setters
// before it, so moving a step changes the expected numbers.
TEST_F(RenderObjectScripts, BaseMethodsMoveTintAndQueryTheObject)
{
    // The setters take local values and the getters read the world ones: a scale of (0.5, 3) under
    // the parent's 2 reads as (1, 6). The alpha 300 becomes 300 - 256 = 44, and 51 reads as 51 /
    // 255 = 0.2. Property names match without regard to case, as 'label' finds Label.
    Run(R"(
        assert(A:GetName() == 'A' and A:GetFullPath() == 'root/A' and A:GetTypeID() == 1)
        assert(D:GetTypeID() == 0 and S:GetTypeID() == 3)
        -- The layout puts A at (100 + 0.5 * 2, 0.25 * 2) under the root.
        assert(A:GetPositionX() == 101 and A:GetPositionY() == 0.5 and A:GetOffsetX() == 101)

        A:SetPositionXY(110, 4, false)
        assert(A:GetPositionX() == 101, 'moved without apply')
        A:ApplyProperties()
        assert(A:GetPositionX() == 110 and A:GetPositionY() == 4)
        A:SetOffsetXY(1, 2, true)
        assert(A:GetOffsetX() == 102 and A:GetOffsetY() == 4)
        A:SetScaleXY(0.5, 3, true)
        local scale = A:GetScale()
        assert(scale.x == 1 and scale.y == 6 and A:GetScaleX() == 1 and A:GetScaleY() == 6)
        A:SetAngle(-0.5, true)
        assert(math.abs(A:GetAngle() + 0.5) < 1e-6)
        A:SetPosition3D(1, 2, 3)
        assert(A:GetPosition3DX() == 1 and A:GetPosition3DY() == 2 and A:GetPosition3DZ() == 3)

        -- A byte keeps the low 8 bits.
        A:SetAlphaI(300, true)
        assert(A:GetAlphaI() == 44)
        A:SetColor({r = 255, g = 128, b = 0, a = 51}, true)
        local colour = A:GetColor()
        assert(colour.r == 255 and colour.g == 128 and colour.b == 0 and colour.a == 51)
        assert(math.abs(A:GetAlphaF() - 0.2) < 1e-6)

        A:SetFlipX(true)
        assert(A:GetFlipX() and not A:GetFlipY())

        assert(A:HasProperty('label') and not A:HasProperty('Missing'))
        assert(A:GetStringPropertyValue('Label') == 'cart' and A:GetStringPropertyValue('Missing') == nil)
        assert(A:GetFloatPropertyValue('Weight') == 2.5 and A:GetIntPropertyValue('Count') == 7)
        assert(A:GetBoolPropertyValue('Shiny') and not A:GetBoolPropertyValue('Missing'))
        -- A single string is not checked: anything else reads as no name.
        assert(A:HasProperty(nil) == false and A:GetStringPropertyValue({}) == nil)

        B:SetUplinkObject(A)
        A:SetDownlinkObject(D)

        -- Methods only: other keys read nil and assignments are dropped.
        assert(A.Nothing == nil)
        A.GetName = 5
        assert(A:GetName() == 'A')
        assert(rawequal(root:GetObject(0), A))
    )");
    // The chunk only sets the links, so they are read back here through the C++ objects.
    EXPECT_EQ(Child(1)->GetUplinkObject(), Child(0));
    EXPECT_EQ(Child(0)->GetDownlinkObject(), Child(2));
    EXPECT_TRUE(Child(0)->GetFlipX());
    EXPECT_FALSE(Child(0)->GetWorldTransform().flipX) << "the world flip waits for ApplyProperties";
}

// Hiding and showing are not symmetric: hiding the base object hides its children too, but showing
// it again brings back only the object itself, and each child needs its own call.
TEST_F(RenderObjectScripts, SetVisibleOnABaseObjectLeavesTheChildrenAsTheyWereWhenShowing)
{
    Run(R"(
        base:SetVisible(false)
        assert(not base:IsVisible() and not A:IsVisible() and not S:IsVisible())
        base:SetVisible(true)
        assert(base:IsVisible() and not A:IsVisible())
        A:SetVisible(true)
        assert(A:IsVisible())
    )");
}

// Parameters are numbered from 1 without the receiver, and the first one that does not fit is
// named. Raises() compares the whole message; as pcall calls the bound function directly, no chunk
// position stands before the text.
TEST_F(RenderObjectScripts, ParameterMismatchesRaiseTheBindingLayersText)
{
    // There is no conversion between types: 1 is no bool, and a nil in the place of a bool is a
    // mismatch as well. In the call with a dot, 'half' and true are the last two values and so
    // count as parameters 1 and 2. The alpha of 255 at the end shows that none of the failed calls
    // wrote a value.
    Run(R"(
        local function mismatch(number, type)
            return 'Lua parameter mismatch: parameter number ' .. number .. ', expected of type "' ..
                type .. '"'
        end
        Raises(mismatch(1, 'float'), A.SetAlphaF, A, 'half', true)
        Raises(mismatch(2, 'bool'), A.SetAlphaF, A, 0.5, 1)
        Raises(mismatch(1, 'byte'), A.SetAlphaI, A, {}, true)
        Raises(mismatch(1, 'const RGBA'), A.SetColor, A, 5, true)
        Raises(mismatch(1, 'const Vector2'), A.SetSize, A, 1)
        Raises(mismatch(3, 'bool'), A.SetPositionXY, A, 1, 2, nil)
        Raises(mismatch(2, 'float'), A.SetShaderValueFloat, A, 0, false)
        -- An object parameter takes only an IRenderObject handle; nil is no handle at all.
        Raises(mismatch(1, 'KettleCore::Render::IRenderObject'), A.SetUplinkObject, A, root)
        Raises('Failed to cast table', A.SetUplinkObject, A, nil)
        -- The parameters are the last values, so a call with a dot still checks them.
        Raises(mismatch(1, 'float'), A.SetAlphaF, 'half', true)
        assert(A:GetAlphaI() == 255)
    )");
    // Both failed calls of SetUplinkObject raised before a link was stored.
    EXPECT_EQ(Child(0)->GetUplinkObject(), nullptr);
}

// Two kinds of wrong receiver are told apart: a handle of another class makes the call return no
// values and change nothing, while a value that is no handle raises an error.
TEST_F(RenderObjectScripts, AReceiverOfAnotherClassDoesNothingAndANonObjectRaises)
{
    // Results() counts the returned values, so 0 means nothing at all and not a nil. The base
    // object stays at x 100, the parent's position, after the ignored move to 500. A nil receiver
    // gets its own line because ipairs would stop at a nil in the list.
    Run(R"(
        -- The container's own handle is not its IRenderObject one.
        assert(Results(A.GetPositionX(root)) == 0)
        A.SetPositionXY(root, 500, 500, true)
        assert(base:GetPositionX() == 100)
        assert(Results(root.GetObjectCount(base)) == 0)
        assert(Results(root.GetObjectCount(RenderObjectHelper)) == 0)
        for _, value in ipairs({5, 'root', {}}) do
            Raises('Failed to cast table', A.GetPositionX, value)
            Raises('Failed to cast table', root.GetObjectCount, value)
        end
        Raises('Failed to cast table', A.GetPositionX, nil)
    )");
}

TEST_F(RenderObjectScripts, ContainerMethodsGiveTheChildrenAsBaseObjects)
{
    // Capturing starts before the chunk, so that the lookup's message ends up in the log read
    // below.
    TestSupport::LogCapture log;
    // With five children the last index is 4, so -1 and 5 lie just outside. 2^40 has 32 zero low
    // bits: cut down to 32 bits it would become 0 and wrongly give A.
    Run(R"(
        assert(root:GetObjectCount() == 5)
        assert(rawequal(root:GetBaseObject(), base) and rawequal(root:GetBaseObject(), base))
        assert(rawequal(root:FindObject('root/S'), S))
        assert(S:GetName() == 'S' and S.GetObjectCount == nil)
        -- Outside the children, a path no child has and what is no index or path give nil.
        for _, index in ipairs({-1, 5, 1.5, 'first', 2^40}) do
            assert(root:GetObject(index) == nil, tostring(index))
        end
        assert(root:GetObject() == nil and root:FindObject('root/Missing') == nil)
        assert(root:FindObject(nil) == nil)

        root:SetUseCustomScaleMatrix(true)
    )");
    // Only the failed path lookup writes a line; the nil path and the refused indices pass in
    // silence.
    EXPECT_EQ(log.Take(), "root/Missing is not found in container object\n");
    EXPECT_TRUE(m_Root->GetUseCustomScaleMatrix());
    EXPECT_TRUE(Child(3)->GetUseCustomScaleMatrix()) << "the flag reaches the children";

    // Clearing comes last, since Child(3) above needs the children to be there.
    Run("root:Clear() assert(root:GetObjectCount() == 0)");
}

// Without layout object the resource and layout queries give their defaults instead of stopping.
TEST_F(RenderObjectScripts, AContainerWithoutLayoutObjectAnswersWithDefaults)
{
    // A local of the test, so it is destroyed before TearDown() drops the Lua state that holds its
    // handle.
    ContainerRenderObject loose;
    Orvane::LuaExposed<ContainerRenderObject>::Push(L(), &loose);
    lua_setglobal(L(), "loose");
    // A missing name or string property reads as nil, numbers read as 0 and availability as false.
    // Requesting and releasing resources must simply return. The type 15 is the one K has too,
    // that of a plain render object.
    Run(R"(
        assert(loose:ResourcesAvailable() == false and loose:GetObjectCount() == 0)
        loose:RequestResources()
        loose:ReleaseResources()
        local object = loose:GetBaseObject()
        assert(object:ResourcesAvailable() == false and object:GetName() == nil)
        assert(object:GetOriginalPositionX() == 0 and object:GetStringPropertyValue('Label') == nil)
        assert(object:GetTypeID() == 15)
    )");
}

TEST_F(RenderObjectScripts, CastsGiveTheClassHandleForItsKindAndNilForAnother)
{
    // The casts accept a dot as well as a colon, because the object is taken as the last value.
    // The path root/S/root/X holds root twice, since the scene has a root level of its own below
    // S. Another kind of render object gives nil, but nil or a handle of the wrong class as the
    // argument raises.
    Run(R"(
        local container = RenderObjectHelper:CastToContainer(base)
        assert(rawequal(container, root))
        assert(rawequal(RenderObjectHelper.CastToContainer(base), root))
        -- The scene child is a container of its own; casting back gives the same base handle.
        local scene = RenderObjectHelper.CastToContainer(S)
        assert(scene:GetObjectCount() == 1 and rawequal(scene:GetBaseObject(), S))
        assert(scene:GetObject(0):GetFullPath() == 'root/S/root/X')
        -- A sprite, a dummy and a container nested in the layout (a plain render object) are none.
        assert(K:GetTypeID() == 15)
        for _, object in ipairs({A, D, K}) do
            assert(RenderObjectHelper:CastToContainer(object) == nil, object:GetName())
        end
        Raises('Failed to cast table', RenderObjectHelper.CastToContainer, nil)
        Raises('Lua parameter mismatch: parameter number 1, expected of type ' ..
            '"KettleCore::Render::IRenderObject"', RenderObjectHelper.CastToContainer, root)
    )");
}

// Lua may keep a handle longer than the object lives, so the handle must stop working when the
// object goes.
TEST_F(RenderObjectScripts, DestroyedObjectsLeaveTheirHandlesUnusable)
{
    // Kept in a global so that the handle of the nested container outlives its object as well.
    Run("scene = RenderObjectHelper:CastToContainer(S)");
    // Destroys the objects from the C++ side while the Lua globals still refer to their handles.
    m_Root.reset();
    // Without its metatable a handle has no methods, so the call raises an ordinary Lua error,
    // which pcall catches, and does not reach the destroyed object. S and its container handle go
    // with the root.
    Run(R"(
        for _, handle in ipairs({root, base, A, S, scene}) do
            assert(getmetatable(handle) == nil)
            assert(not pcall(function() return handle:GetObjectCount() end))
        end
    )");
}
}
}
