// Layout scenes, layout objects and the layout helper seen from scripts: lookups in a scene, the base
// view's placement, colour, property and resource methods (with the setters that refresh and the one
// that does not), the helper's casts for every kind and text source, and the errors scripts get for
// wrong arguments, wrong classes and objects of another kind.
#include "Framework/ApplicationLaunch.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovUserObject.h"
#include "Framework/LuaScriptFixture.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
// Holds one object of each of the 12 kinds that the helper can cast to, and shows the scene, the
// helper and two text sources to Lua as globals. The fixture owns what those globals point to, so
// tests can destroy the layout from C++ and then look at the handles left in Lua.
class LayoutScripts : public LuaScriptFixture
{
public:
    LayoutScripts() : LuaScriptFixture("layout") {}

protected:
    void SetUp() override
    {
        // The platform is installed before the context and the layout exist and is removed after
        // both are gone, so nothing built in between is ever without one.
        Plinth::Platform::SetPlatform(&m_Platform);
        m_Context = std::make_unique<CAppContext>();
        m_Context->SetDesignResolution(1920, 1080);
        LuaScriptFixture::SetUp();
        m_Layout = std::make_unique<CLayout2D>(m_Context.get());
        // The order of these calls fixes the indices scripts use: Plane is 0 and Custom is 11. A
        // new kind put anywhere but at the end shifts the later ones, and any addition changes the
        // count of 12 that a script asserts.
        Add(new CSpriteObject(m_Context.get()), "Plane");
        Add(new CDummyObject(m_Context.get()), "Marker");
        Add(new CAnimSpriteObject(m_Context.get()), "Flag");
        Add(new CSceneObject(m_Context.get()), "Inset");
        Add(new CTextObject(m_Context.get()), "Title");
        Add(new CGraphObject(m_Context.get()), "Chart");
        Add(new CEffectObject(m_Context.get()), "Smoke");
        Add(new CSoundObject(m_Context.get()), "Engine");
        Add(new CMaskObject(m_Context.get()), "Window");
        Add(new CSpineAnimObject(m_Context.get()), "Pilot");
        Add(new CContainerObject(m_Context.get()), "Group");
        Add(new CUserObject(m_Context.get()), "Custom");
        SetGlobal("scene", m_Layout.get());
        SetGlobal("LayoutHelper", &m_Helper);
        // The explicit template argument publishes the object under its interface. Left to
        // deduction, the type would be CPlainText, while CastToPlain and CastToPhrase take an
        // ITextSource and find the concrete class themselves.
        SetGlobal<ITextSource>("plain", &m_Plain);
        SetGlobal<ITextSource>("phrase", &m_Phrase);
    }
    void TearDown() override
    {
        // The layout goes first, while the Lua state and the context are still there: its
        // destruction detaches the script handles, and its objects were built with the context
        // pointer. Moving this below the base TearDown would leave no state in which to detach
        // them.
        m_Layout.reset();
        LuaScriptFixture::TearDown();
        m_Context.reset();
        Plinth::Platform::SetPlatform(nullptr);
    }

    // The name is set before the object joins the layout, so its path is complete from the start:
    // "Plane" is then found as "root/Plane". The fixture keeps no pointer and never deletes the
    // object; that is left to the layout.
    void Add(IObject* object, const char* name)
    {
        object->SetName(name);
        m_Layout->AddObject(object, true);
    }

    LayoutTest::SizedPlatform m_Platform;
    std::unique_ptr<CAppContext> m_Context;
    std::unique_ptr<CLayout2D> m_Layout;
    CLayoutHelper m_Helper;
    CPlainText m_Plain{"hello"};
    CPhraseText m_Phrase;
};

// Covers the two ways into a scene, by index and by path, and the identity of what comes back: the
// same C++ object must give the same Lua handle, which is why the script compares with rawequal
// and not by name.
TEST_F(LayoutScripts, SceneFindsObjectsByIndexAndPath)
{
    // Published as IObject, the root has a base handle besides the CContainerObject handle that
    // scene:GetRoot() returns. The script goes from one to the other with GetBaseObject and
    // CastToContainer and expects to land on the same two handles.
    SetGlobal<IObject>("rootBase", m_Layout->GetRoot());
    // Nested below the scene's own group: a path of more than 255 characters.
    IObject* parent = m_Layout->FindObject("root/Group");
    // "root/Group" has 10 characters; ten levels "/Group0" to "/Group9" add 7 each and thirty more
    // add 8 each, which makes 10 + 70 + 240 = 320, well past 255.
    for (int i = 0; i < 40; ++i) {
        auto* group = new CContainerObject(m_Context.get());
        group->SetName(("Group" + std::to_string(i)).c_str());
        // The group is hung under its parent before the layout hears of it. Nested like this it
        // does not count as a scene entry: the script still expects 12 objects after 40 more were
        // added.
        static_cast<CContainerObject*>(parent)->AddChild(group);
        m_Layout->AddObject(group, true);
        parent = group;
    }
    // Guards the test itself: with a path of 255 characters or fewer, the nil that the script
    // expects from FindObject would say nothing about long paths.
    ASSERT_GT(std::string(parent->GetFullPath()).size(), 255u);
    SetGlobal<IObject>("deepest", parent);
    lua_pushstring(L(), parent->GetFullPath());
    lua_setglobal(L(), "deepPath");

    // The index 1.5 is expected to give Plane at 0, not Marker at 1: a number with a fraction is
    // not cut down to 1 but ends up as 0. Indices outside 0 to 11 give nil rather than an error,
    // paths ignore case, and the long path can be read from the object but not looked up.
    Run("assert(getmetatable(scene).__type == 'Orvane::Layout::CLayout2D')\n"
        "assert(scene:GetObjectCount() == 12)\n"
        "local first = scene:GetObject(0)\n"
        "assert(getmetatable(first).__type == 'Orvane::Layout::IObject')\n"
        "assert(first:GetName() == 'Plane' and first:GetFullPath() == 'root/Plane')\n"
        "assert(rawequal(scene:GetObject(1.5), first))\n"
        "assert(scene:GetObject(11):GetName() == 'Custom')\n"
        "assert(scene:GetObject(-1) == nil and scene:GetObject(12) == nil)\n"
        "assert(rawequal(scene:FindObject('ROOT/PLANE'), first))\n"
        "assert(rawequal(scene:FindObject('root/plane'), first))\n"
        "assert(scene:FindObject('root/Nothing') == nil)\n"
        "assert(deepest:GetFullPath() == deepPath and scene:FindObject(deepPath) == nil)\n"
        "local root = scene:GetRoot()\n"
        "assert(getmetatable(root).__type == 'Orvane::Layout::CContainerObject')\n"
        "assert(rawequal(root:GetBaseObject(), rootBase))\n"
        "assert(rootBase:GetTypeID() == 15)\n"
        "assert(rawequal(LayoutHelper:CastToContainer(rootBase), root))\n");
}

// Goes through the base view's setters from Lua, then checks from C++ that they reached the
// layout's own object, and finally tells a stored change from an applied one.
TEST_F(LayoutScripts, BaseViewReadsAndWritesPlacementColourAndProperties)
{
    // The tolerance is there because values pass through float, so 0.1 does not come back as the
    // same Lua number; -2 and 0.5 are exact and compared directly. Alpha: 0.5 * 255 = 127.5 gives
    // 127, 2 * 255 = 510 leaves 254 in 8 bits, and 300 - 256 = 44. Colour fields left out of the
    // table read as 0, alpha included. With size (2, 1), a scale of (-2, 0.5) gives (4, 0.5): the
    // scale keeps its sign, the size does not. The pivot equals the position as long as the pivot
    // offset is zero.
    Run("local plane = scene:FindObject('root/Plane')\n"
        "local function near(a, b) return math.abs(a - b) < 1e-5 end\n"
        // Properties: names ignore case; missing ones give nil, 0, false and 0.
        "assert(plane:HasProperty('scale') and plane:HasProperty('ANGLE'))\n"
        "assert(not plane:HasProperty('Nope'))\n"
        "assert(plane:GetStringPropertyValue('Nope') == nil)\n"
        "assert(plane:GetFloatPropertyValue('Nope') == 0 and plane:GetBoolPropertyValue('Nope') == false)\n"
        "assert(plane:GetIntPropertyValue('Nope') == 0)\n"
        "plane:SetAngle(0.5)\n"
        "assert(near(plane:GetAngle(), 0.5) and near(plane:GetFloatPropertyValue('angle'), 0.5))\n"
        "plane:SetAngle(0)\n"
        // Alpha: truncated, cut to 8 bits, never clamped.
        "plane:SetAlphaF(0.5) assert(plane:GetAlphaI() == 127)\n"
        "plane:SetAlphaF(2) assert(plane:GetAlphaI() == 254)\n"
        "plane:SetAlphaI(300) assert(plane:GetAlphaI() == 44 and near(plane:GetAlphaF(), 44 / 255))\n"
        "plane:SetColor({r = 255})\n"
        "local c = plane:GetColor()\n"
        "assert(c.r == 255 and c.g == 0 and c.b == 0 and c.a == 0)\n"
        // Size: Scale goes back to (1, 1).
        "plane:SetScaleXY(3, 3)\n"
        "plane:SetSize({x = 2, y = 1})\n"
        "local scale, size = plane:GetScale(), plane:GetSize()\n"
        "assert(scale.x == 1 and scale.y == 1 and near(size.x, 2) and near(size.y, 1))\n"
        "plane:SetScale({x = -2, y = 0.5})\n"
        "assert(plane:GetScaleX() == -2 and plane:GetScaleY() == 0.5)\n"
        "assert(near(plane:GetSize().x, 4) and near(plane:GetSize().y, 0.5))\n"
        "plane:SetScaleXY(1, 1)\n"
        // Offsets round-trip in layout units and move the object at once.
        "plane:SetOffsetXY(0.25, -0.5)\n"
        "assert(near(plane:GetOffsetX(), 0.25) and near(plane:GetOffsetY(), -0.5))\n"
        "assert(near(plane:GetPositionX(), 0.25) and near(plane:GetPositionY(), -0.5))\n"
        "plane:SetOffset({x = 0.1, y = 0.2})\n"
        "local p = plane:GetPosition()\n"
        "assert(near(p.x, 0.1) and near(p.y, 0.2))\n"
        "plane:SetPositionXY(-0.3, 0.4)\n"
        "assert(near(plane:GetPositionX(), -0.3) and near(plane:GetPositionY(), 0.4))\n"
        "plane:SetPosition({x = 0.6, y = -0.2})\n"
        "assert(near(plane:GetPositionX(), 0.6) and near(plane:GetPositionY(), -0.2))\n"
        "assert(near(plane:GetPivotX(), 0.6) and near(plane:GetPivotY(), -0.2))\n"
        "plane:SetPivotOffsetXY(0.05, -0.05)\n"
        "assert(near(plane:GetPivotOffsetX(), 0.05) and near(plane:GetPivotOffsetY(), -0.05))\n"
        "plane:SetPivotOffsetXY(0, 0)\n"
        // SetVisible stores without refreshing: a pending change stays pending.
        "local before = plane:GetPosition()\n"
        "plane:SetVisible(false)\n"
        "assert(plane:IsVisible() == false)\n"
        "local after = plane:GetPosition()\n"
        "assert(after.x == before.x and after.y == before.y)\n"
        "assert(type(plane:ResourcesAvailable()) == 'boolean')\n"
        "plane:RequestResources() plane:ReleaseResources()\n");
    auto* plane = m_Layout->FindObject("root/Plane");
    EXPECT_FALSE(plane->IsVisible());
    EXPECT_EQ(plane->GetEffectiveColor().r, 255);
    // A change stored without a refresh: SetVisible leaves it pending, SetAngle applies it.
    plane->SetOffset(Vector2{0.9f, 0.9f});
    // The angle is already 0 from the first script, so SetAngle(0) brings no new value; what moves
    // the object to 0.9 is the refresh that comes with the call. Reading the position and calling
    // SetVisible must not trigger it.
    Run("local plane = scene:FindObject('root/Plane')\n"
        "local before = plane:GetPosition()\n"
        "plane:SetVisible(true)\n"
        "assert(plane:GetPositionX() == before.x and plane:GetPositionY() == before.y)\n"
        "plane:SetAngle(0)\n"
        "assert(math.abs(plane:GetPositionX() - 0.9) < 1e-5, plane:GetPositionX())\n");
}

// Tries 12 casts on 12 objects, 144 pairs of which only the 12 with matching type ids may give a
// handle. A new kind needs both an entry in the cast table and an object in SetUp.
TEST_F(LayoutScripts, HelperCastsOnlyToTheObjectsOwnKind)
{
    // The helper is passed by hand as self because the method name is a variable. A cast handle
    // carries only the methods of its own class, hence no SetVisible; the base view is reached
    // through GetBaseObject. The closing loop over the kinds makes sure that each one occurred in
    // the scene, since a cast whose kind is absent would otherwise only ever be tested for nil.
    Run("local casts = {CastToDummy = 0, CastToSprite = 1, CastToAnimatedSprite = 2, CastToScene = 3,\n"
        "  CastToText = 4, CastToGraph = 5, CastToEffect = 6, CastToSound = 7, CastToMask = 8,\n"
        "  CastToSpineAnimation = 9, CastToContainer = 15, CastToUserObject = 16}\n"
        "local types = {}\n"
        "for i = 0, scene:GetObjectCount() - 1 do\n"
        "  local object = scene:GetObject(i)\n"
        "  types[object:GetTypeID()] = true\n"
        "  for name, kind in pairs(casts) do\n"
        "    local cast = LayoutHelper[name](LayoutHelper, object)\n"
        "    if object:GetTypeID() == kind then\n"
        "      assert(cast ~= nil, name .. ' of ' .. object:GetName())\n"
        "      assert(rawequal(cast:GetBaseObject(), object), name)\n"
        "      assert(rawequal(LayoutHelper[name](LayoutHelper, object), cast), name)\n"
        "      assert(cast.SetVisible == nil, name)\n"
        "    else\n"
        "      assert(cast == nil, name .. ' of ' .. object:GetName())\n"
        "    end\n"
        "  end\n"
        "end\n"
        "for _, kind in pairs(casts) do assert(types[kind], kind) end\n"
        "local text = LayoutHelper:CastToPlain(plain)\n"
        "assert(getmetatable(text).__type == 'Orvane::Layout::CPlainText')\n"
        "assert(rawequal(LayoutHelper:CastToPlain(plain), text))\n"
        "assert(LayoutHelper:CastToPhrase(plain) == nil and LayoutHelper:CastToPlain(phrase) == nil)\n"
        "assert(getmetatable(LayoutHelper:CastToPhrase(phrase)).__type == 'Orvane::Layout::CPhraseText')\n");
}

// Separates two outcomes. A bad argument, or a self that is no handle, raises an error, while a
// self of another bound class makes the call a silent no-op. For the latter, select('#') counts
// the returned values, which tells returning nothing from returning nil.
TEST_F(LayoutScripts, WrongArgumentsAndClassesAreRefused)
{
    // The reported number leaves out self: SetPositionXY(1, {}) complains about parameter 2, the
    // table, though it is the third value passed.
    const char* const mismatch = "Lua parameter mismatch: parameter number ";
    const struct
    {
        const char* script;
        std::string message;
    } cases[] = {
        {"local p = scene:GetObject(0); LayoutHelper:CastToText(LayoutHelper:CastToSprite(p))",
         std::string(mismatch) + "1, expected of type \"Orvane::Layout::IObject\""},
        {"LayoutHelper:CastToPlain(scene:GetObject(0))",
         std::string(mismatch) + "1, expected of type \"Orvane::Layout::ITextSource\""},
        {"LayoutHelper:CastToText(nil)", "Failed to cast table"},
        {"LayoutHelper:CastToText(5)", "Failed to cast table"},
        {"LayoutHelper.CastToText(nil, scene:GetObject(0))", "Failed to cast table"},
        {"scene:GetObject(0):SetAlphaI('x')", std::string(mismatch) + "1, expected of type \"byte\""},
        {"scene:GetObject(0):SetPositionXY(1, {})", std::string(mismatch) + "2, expected of type \"float\""},
        {"scene:GetObject(0):SetColor(3)", std::string(mismatch) + "1, expected of type \"const RGBA\""},
        {"scene:GetObject(0):SetSize('big')",
         std::string(mismatch) + "1, expected of type \"const Vector2\""},
        {"scene:GetObject(0):SetVisible(1)", std::string(mismatch) + "1, expected of type \"bool\""},
        {"scene:GetObject(0):HasProperty({})", std::string(mismatch) + "1, expected of type \"const char*\""},
        {"scene:FindObject()", std::string(mismatch) + "1, expected of type \"const char*\""},
        {"scene:GetObject('first')", std::string(mismatch) + "1, expected of type \"int\""},
        {"scene:GetObject(0).SetVisible(nil, true)", "Failed to cast table"},
    };
    // The expected text is searched for within the message, so whatever Lua puts around it, such
    // as the chunk position, does not matter. A handle of the wrong class is reported with the
    // expected type, but nil or a number in place of a handle fails earlier with "Failed to cast
    // table".
    for (const auto& c : cases) {
        const std::string message = Fail(c.script);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.script << "\n" << message;
    }
    // A handle of another class as self does nothing and gives nothing back.
    Run("local plane = scene:GetObject(0)\n"
        "assert(select('#', plane.GetName(scene)) == 0)\n"
        "assert(select('#', plane.SetVisible(scene, false)) == 0)\n"
        "assert(select('#', scene.GetObjectCount(plane)) == 0)\n"
        "assert(select('#', LayoutHelper.CastToSprite(scene, plane)) == 0)\n"
        "assert(plane:IsVisible())\n"
        "local text = LayoutHelper:CastToText(scene:FindObject('root/Title'))\n"
        "assert(text.SetVisible == nil and not pcall(function() text:SetVisible(false) end))\n");
}

TEST_F(LayoutScripts, HandlesOfADestroyedSceneAreDetached)
{
    // These are globals on purpose: locals would end with this chunk, and the next Run could not
    // look at the handles.
    Run("plane = scene:GetObject(0); cast = LayoutHelper:CastToSprite(plane); root = scene:GetRoot()");
    m_Layout.reset();
    // Detaching takes the metatable away, so a later method call fails as a Lua error instead of
    // reaching the freed object. It covers base views, casts and the scene itself. TearDown resets
    // the layout again, which does nothing on an empty unique_ptr.
    Run("assert(getmetatable(plane) == nil and getmetatable(cast) == nil and getmetatable(root) == nil)\n"
        "assert(getmetatable(scene) == nil)\n"
        "assert(not pcall(function() return plane:GetName() end))\n");
}

// The application runs once per process and ends it: the scenario runs in a child.
TEST(LayoutHelperDeathTest, TheApplicationPublishesItToScripts)
{
    // The exit code 44 comes only from the script's last line, so it proves that both asserts
    // before it held. The pcall checks that the published helper also raises an error for nil.
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            const std::string path = dir.WriteFile(
                "startup.lua", "local helper = system.LayoutHelper\n"
                               "assert(getmetatable(helper).__type == 'Orvane::Layout::CLayoutHelper')\n"
                               "assert(not pcall(helper.CastToSprite, helper, nil))\n"
                               "os.exit(44)\n");
            TestSupport::ScriptedPlatform platform(2, 0.01f, false);
            TestSupport::InitApplicationWithScript(path);
        },
        testing::ExitedWithCode(44), "");
}
}
