// The script views of the container and scene objects: GetBaseObject back to the base handle, the
// embedded scene of a scene object while its layout is loaded and its detached handle after, and
// the checks of self.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/LuaScriptFixture.h"

#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

using namespace LayoutTest;

namespace
{
const char* const kInner = R"(<Layout><Version>1.8</Version><Objects>
    <Object Type="Container" Name="Box"/></Objects></Layout>)";
// The asset text must equal the name the inner layout is declared under, since that is how the
// scene object finds it.
const char* const kOuter = R"(<Layout><Version>1.8</Version><Objects>
    <Object Type="Layout2D" Name="Embed"><Properties>
        <Asset Type="Asset">Layout2D:Inner</Asset></Properties></Object></Objects></Layout>)";

class SceneScripts : public LuaScriptsOn<LayoutFiles>
{
protected:
    SceneScripts() : LuaScriptsOn("scenes") {}
};

TEST_F(SceneScripts, TheSceneObjectGivesItsEmbeddedSceneWhileTheLayoutIsLoaded)
{
    Write("Inner.2dl", kInner);
    // Declared but not loaded, so the scene object starts without a clone and the first script
    // sees nil.
    CResourceLayout2D* inner = Declare("Layout2D:Inner", "Inner");
    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", kOuter);
    auto* scene = dynamic_cast<CSceneObject*>(outer->GetLayout()->GetObject(0));
    ASSERT_NE(scene, nullptr);
    SetGlobal<CSceneObject>("scene", scene);
    // The same object is published under two classes. rawequal ignores metamethods, so
    // GetBaseObject has to hand back this very Lua value on each call, not a new wrapper.
    SetGlobal<IObject>("base", scene);
    Run("assert(getmetatable(scene).__type == 'Orvane::Layout::CSceneObject')\n"
        "assert(rawequal(scene:GetBaseObject(), base) and rawequal(scene:GetBaseObject(), base))\n"
        "assert(scene:GetLayout() == nil)\n");

    Load(inner);
    ASSERT_NE(scene->GetLayout(), nullptr);
    // The handle goes into a global so that it survives this script and can be tried again after
    // the unload.
    Run("embedded = scene:GetLayout()\n"
        "assert(getmetatable(embedded).__type == 'Orvane::Layout::CLayout2D')\n"
        "assert(rawequal(scene:GetLayout(), embedded))\n");

    // The clone goes with the unload: the handle a script kept no longer reaches it.
    inner->Unload();
    EXPECT_EQ(scene->GetLayout(), nullptr);
    Run("assert(scene:GetLayout() == nil)\n"
        "assert(getmetatable(embedded) == nil)\n");
    // Without its metatable the handle has no GetObjectCount to call, so the script must fail; the
    // exact message is left open.
    EXPECT_NE(Fail("embedded:GetObjectCount()"), "<no single error>");
}

TEST_F(SceneScripts, TheContainerComesBackToItsBaseHandleAndSelfIsChecked)
{
    CContainerObject container(nullptr);
    CSceneObject scene(nullptr);
    SetGlobal<CContainerObject>("box", &container);
    SetGlobal<IObject>("base", &container);
    SetGlobal<CSceneObject>("scene", &scene);
    // select('#') counts results: a handle of the wrong class yields none at all, not even nil,
    // and raises no error. Methods of the base object are reached only through GetBaseObject.
    Run("assert(getmetatable(box).__type == 'Orvane::Layout::CContainerObject')\n"
        "assert(rawequal(box:GetBaseObject(), base))\n"
        "assert(box.SetVisible == nil, 'the kind view has only its own methods')\n"
        "assert(select('#', box.GetBaseObject(scene)) == 0, 'a handle of another class does nothing')\n");

    struct Case
    {
        const char* script;
        const char* error;
    };
    // Calling with a dot passes self by hand, so values that are no handles can be tried. Unlike a
    // handle of another class these raise an error, even the empty table.
    const Case cases[] = {
        {"box.GetBaseObject(nil)", "Failed to cast table"},
        {"box.GetBaseObject(7)", "Failed to cast table"},
        {"scene.GetLayout({})", "Failed to cast table"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Fail(c.script).find(c.error), std::string::npos) << c.script << ": " << m_Errors.back();
}
}
