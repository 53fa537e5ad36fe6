// A layout animated by a script: the chunk's table gets Update with the scene's handle and the frame
// time each frame; scripts that return no such table are refused, and one whose Update fails is
// dropped after its error.
#include "Framework/Core/Application/ovLayoutAnimation.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovLayout2D.h"
#include "LuaScriptFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvane;

namespace
{
// Feeds Lua source through real files into a CLayoutAnimation and checks the result from both
// sides. ScriptOf writes the source and loads it into the shared CScript, which Load then runs for
// its table. The C++ side looks at IsLoaded, the captured log and the fixture's m_Errors, while
// globals set by the scripts are checked by Lua asserts passed to Run.
class LayoutAnimationTest : public LuaScriptFixture
{
public:
    LayoutAnimationTest() : LuaScriptFixture("animation") {}

protected:
    // A script of that source, read from a file of its own.
    CScript& ScriptOf(const std::string& source)
    {
        const std::string path = m_Dir.WriteFile("animation" + std::to_string(++m_Files) + ".lua", source);
        // Expected to succeed even for source that does not parse, such as "return {", so a syntax
        // error has to surface in the animation's Load instead.
        EXPECT_TRUE(m_Script.LoadFromNativeFile(path.c_str()));
        return m_Script;
    }

    TestSupport::TempDir m_Dir;
    // Reloaded by each ScriptOf call, so a returned reference stands for the latest source only.
    CScript m_Script;
    int m_Files = 0;
};

TEST_F(LayoutAnimationTest, UpdateGetsTheTableTheSceneAndTheFrameTime)
{
    Layout::CLayout2D layout(nullptr);
    CLayoutAnimation animation;
    // The script stores self in the global seen, which is how Run reaches the table later. A wrong
    // metatable type raises an error, which the final check on m_Errors would show.
    ASSERT_TRUE(
        animation.Load(ScriptOf("local a = {calls = 0, time = 0}\n"
                                "function a:Update(layout, dt)\n"
                                "    assert(getmetatable(layout).__type == 'Orvane::Layout::CLayout2D')\n"
                                "    self.calls = self.calls + 1\n"
                                "    self.time = self.time + dt\n"
                                "    seen = self\n"
                                "end\n"
                                "return a\n"),
                       "good"));
    EXPECT_TRUE(animation.IsLoaded());
    animation.Update(&layout, 0.25f);
    animation.Update(&layout, 0.5f);
    // 0.25 and 0.5 add up exactly in binary, so the sum can be compared with ==.
    Run("assert(seen.calls == 2 and seen.time == 0.75)");
    animation.Reset();
    animation.Update(&layout, 1.0f);
    Run("assert(seen.calls == 2, 'nothing after a reset')");
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(LayoutAnimationTest, ScriptsWithoutAnUpdateFunctionAreRefused)
{
    struct Case
    {
        const char* source;
        const char* log;
    };
    const Case cases[] = {
        {"return 5", "returns no table with an Update function"},
        {"return {}", "returns no table with an Update function"},
        {"return {Update = 'soon'}", "returns no table with an Update function"},
        {"x = 1", "returns no table with an Update function"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message logged by an earlier one cannot satisfy this
        // check.
        TestSupport::LogCapture log;
        CLayoutAnimation animation;
        EXPECT_FALSE(animation.Load(ScriptOf(c.source), "bad")) << c.source;
        EXPECT_FALSE(animation.IsLoaded()) << c.source;
        EXPECT_TRUE(log.Contains(c.log)) << c.source << ": " << log.Text();
    }
    CLayoutAnimation animation;
    EXPECT_FALSE(animation.Load(ScriptOf("return {"), "broken"));
    EXPECT_FALSE(animation.Load(ScriptOf("error('at load')"), "failing"));
    // Stops here on a wrong count, since the next line indexes the second error: the first comes
    // from the unparsable source, the second from error('at load').
    ASSERT_EQ(m_Errors.size(), 2u);
    EXPECT_NE(m_Errors[1].find("at load"), std::string::npos) << m_Errors[1];
    EXPECT_FALSE(animation.IsLoaded());
}

TEST_F(LayoutAnimationTest, AFailingUpdateIsReportedOnceAndDropped)
{
    Layout::CLayout2D layout(nullptr);
    CLayoutAnimation animation;
    ASSERT_TRUE(animation.Load(ScriptOf("return {Update = function(self, layout, dt)\n"
                                        "    calls = (calls or 0) + 1\n"
                                        "    error('frame ' .. calls)\n"
                                        "end}\n"),
                               "failing"));
    animation.Update(&layout, 0.1f);
    // If the animation were still loaded, this call would raise "frame 2" and leave calls at 2.
    animation.Update(&layout, 0.1f);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("frame 1"), std::string::npos) << m_Errors[0];
    EXPECT_FALSE(animation.IsLoaded());
    Run("assert(calls == 1)");
}

TEST_F(LayoutAnimationTest, WithoutTheScriptResourceNothingIsLoaded)
{
    TestSupport::LogCapture log;
    CLayoutAnimation animation;
    EXPECT_FALSE(animation.Load("Script:Nowhere.Animation"));
    EXPECT_TRUE(log.Contains("Layout animation: no script \"Script:Nowhere.Animation\"")) << log.Text();
    // With nothing loaded, even a null scene must pass without a script error.
    animation.Update(nullptr, 0.1f);
    EXPECT_TRUE(m_Errors.empty());
}
}
