// The debug module's protocol: the renderers it registers and empties, its node in the scene, the
// input listener it leaves behind on shutdown (none), and a console given to it, opened by the
// console action and holding back the states' touches.
#include "Framework/Core/Debug/ovDebugModule.h"

#include "Framework/Core/Debug/ovConsole.h"
#include "Framework/Core/Debug/ovDebugRendererRegistry.h"
#include "Framework/Core/Debug/ovFpsCounter.h"
#include "Framework/Core/Debug/ovSystemInfoNode.h"
#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Plinth/Debug/DR_Line.h"
#include "Plinth/Debug/DR_Text2D.h"

#include <gtest/gtest.h>

using namespace Orvane;

namespace
{
bool Always()
{
    return true;
}
void Ignore(CMappedInput&) {}

class DebugModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Input.Init()); }
    void TearDown() override
    {
        m_Debug.Shutdown();
        m_Input.Shutdown();
    }

    CInputModule m_Input;
    CRenderModule m_Render;
    CDebugModule m_Debug;
};

TEST_F(DebugModuleTest, InitRegistersTheTextThenTheLineRendererAndUpdatesEmptyThem)
{
    ASSERT_TRUE(m_Debug.Init());
    EXPECT_FALSE(m_Debug.Init());
    CDebugRendererRegistry* renderers = m_Debug.GetRenderers();
    ASSERT_NE(renderers, nullptr);
    ASSERT_EQ(renderers->GetCount(), 2u);
    Debug::CDR_Text2D* texts = m_Debug.GetTextRenderer();
    Debug::CDR_Line* lines = m_Debug.GetLineRenderer();
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(texts->GetCapacity(), CDebugModule::kRendererCapacity);
    EXPECT_EQ(lines->GetCapacity(), CDebugModule::kRendererCapacity);

    ASSERT_TRUE(lines->AddLine(0, Plinth::V3{}, Plinth::V3{1, 1, 1}, RGBA{1, 2, 3, 4}));
    ASSERT_NE(texts->AppendLine(0, "frame"), nullptr);
    m_Debug.Update();
    EXPECT_EQ(lines->GetCount(), 0u);
    EXPECT_EQ(texts->GetCount(), 0u);
    EXPECT_FLOAT_EQ(texts->GetCursorY(), Debug::CDR_Text2D::kCursorStart);

    // The counter is made, hidden and outside every layer.
    ASSERT_NE(m_Debug.GetFpsCounter(), nullptr);
    EXPECT_FALSE(m_Debug.GetFpsCounter()->IsVisible());
    ASSERT_NE(m_Debug.GetNode(), nullptr);
    EXPECT_EQ(m_Debug.GetNode()->GetFlags() & 4u, 0u);
}

TEST_F(DebugModuleTest, ShutdownRemovesItsListenerAndItsSceneGroup)
{
    ASSERT_TRUE(m_Debug.Init());
    const uint32_t id = m_Debug.GetInputListenerId();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(m_Debug.Shutdown());
    EXPECT_EQ(m_Debug.GetRenderers(), nullptr);
    EXPECT_EQ(m_Debug.GetNode(), nullptr);
    // The lowest free id comes back first: the module's id is free again.
    CInputSystem* input = m_Input.GetInputSystem();
    EXPECT_EQ(input->AddListener(FunctionFunction<void, CMappedInput&>(&Ignore)), id);
    // Its group is gone, so a second Init can make it again.
    EXPECT_TRUE(m_Debug.Init());
    EXPECT_NE(m_Debug.GetNode(), nullptr);
}

TEST_F(DebugModuleTest, TheConsoleActionOpensAGivenConsole)
{
    ASSERT_TRUE(m_Debug.Init());
    EXPECT_FALSE(CDebugModule::IsConsoleOpen());
    m_Debug.Update();
    m_Input.Update();

    auto* console = new Console;
    console->SetKeyboardInUse(false);
    m_Debug.AdoptConsole(console);
    EXPECT_EQ(m_Debug.GetConsole(), console);
    m_Input.Update();
    EXPECT_FALSE(console->IsOpen());

    CInputBindingSet* set = m_Input.GetInputSystem()->NewBindingSet();
    set->AddButton(CDebugModule::kOpenConsoleAction, FunctionFunction<bool>(&Always));
    m_Input.Update();
    EXPECT_TRUE(console->IsOpen());
    EXPECT_TRUE(CDebugModule::IsConsoleOpen());
    m_Input.GetInputSystem()->DeleteBindingSet(set);
    m_Debug.AdoptConsole(nullptr);
    EXPECT_FALSE(CDebugModule::IsConsoleOpen());
}

TEST_F(DebugModuleTest, TheRenderModuleKeepsAHiddenSystemInformationNodeWhileInitialised)
{
    EXPECT_EQ(m_Render.GetSystemInfoNode(), nullptr);
    ASSERT_TRUE(m_Render.Init());
    CSystemInfoNode* node = m_Render.GetSystemInfoNode();
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsShown());
    EXPECT_FALSE(node->GetText().IsEmpty());
    node->ClearText();
    node->AddLine("one");
    node->AddLine("\n");
    EXPECT_STREQ(node->GetText().CStr(), "one\n\n\n");
    node->Reset();
    EXPECT_TRUE(node->GetText().IsEmpty());
    EXPECT_TRUE(m_Render.Shutdown());
    EXPECT_EQ(m_Render.GetSystemInfoNode(), nullptr);
}
}
