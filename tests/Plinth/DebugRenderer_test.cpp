// The debug renderers: which items a frame draws (by group, below the count, after removal), how
// items are taken and given back, the text cursor, and a golden picture of lines and texts on Mesa.
#include "Plinth/Debug/CubeMapDrawing.h"
#include "Plinth/Debug/DR_Line.h"
#include "Plinth/Debug/DR_Text2D.h"

#include "Plinth/Font.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Text/TextGL.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr RGBA kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr RGBA kGreen{0x20, 0xFF, 0x40, 0xFF};

class DebugRendererGL : public TextTest::TextGL
{
protected:
    void SetUp() override
    {
        TextGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        // World, view and projection identity: line points are clip-space points.
        Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
        Plinth::Render::SetViewMatrix(Plinth::M4::MakeIdentity());
        Plinth::Render::SetProjectionMatrix(Plinth::M4::MakeIdentity());
    }
    void TearDown() override
    {
        Plinth::VirtualFileSystem::Unmount(&m_System);
        TextGL::TearDown();
    }

    // Pixels that are not black.
    static int LitPixels()
    {
        int lit = 0;
        for (uint32_t pixel : Screen())
            lit += (pixel & 0xFFFFFF00u) != 0 ? 1 : 0;
        return lit;
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
};

// A horizontal line across the middle of the screen, in group 0.
void AddMiddleLine(Debug::CDR_Line& lines, int32_t group = 0)
{
    ASSERT_TRUE(lines.AddLine(group, Plinth::V3{-0.9f, 0.05f, 0.0f}, Plinth::V3{0.9f, 0.05f, 0.0f}, kWhite));
}

TEST_F(DebugRendererGL, OnlyCountedItemsOfTheDrawnGroupReachTheScreen)
{
    const struct
    {
        const char* name;
        void (*prepare)(Debug::CDR_Line&);
        int32_t drawnGroup;
        bool lit;
    } cases[] = {
        {"a line of the group", [](Debug::CDR_Line& l) { AddMiddleLine(l); }, 0, true},
        {"a line of another group", [](Debug::CDR_Line& l) { AddMiddleLine(l, 3); }, 0, false},
        {"the other group drawn", [](Debug::CDR_Line& l) { AddMiddleLine(l, 3); }, 3, true},
        {"nothing added", [](Debug::CDR_Line&) {}, 0, false},
        // The records still hold group 0 but lie past the count.
        {"cleared",
         [](Debug::CDR_Line& l) {
             AddMiddleLine(l);
             l.Clear();
         },
         0, false},
        {"its group removed",
         [](Debug::CDR_Line& l) {
             AddMiddleLine(l);
             l.RemoveGroup(0);
         },
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        Debug::CDR_Line lines(4);
        c.prepare(lines);
        lines.Render(c.drawnGroup);
        EXPECT_EQ(LitPixels() > 0, c.lit);
    }
}

TEST(DebugLineItems, FreedItemsAreTakenFirstAndAFullRendererDropsTheLine)
{
    Debug::CDR_Line lines(3);
    EXPECT_EQ(lines.GetKind(), Debug::IDebugRenderer::kKindLine);
    for (int32_t group : {0, 1, 0})
        EXPECT_TRUE(lines.AddLine(group, Plinth::V3{}, Plinth::V3{1, 0, 0}, kGreen));
    EXPECT_FALSE(lines.AddLine(2, Plinth::V3{}, Plinth::V3{}, kGreen));
    EXPECT_EQ(lines.GetCount(), 3u);

    lines.RemoveGroup(1);
    EXPECT_TRUE(lines.AddLine(5, Plinth::V3{}, Plinth::V3{0, 2, 0}, kGreen));
    EXPECT_EQ(lines.GetCount(), 3u);
    EXPECT_EQ(lines.GetItems()[1].group, 5);
    EXPECT_FLOAT_EQ(lines.GetItems()[1].end.y, 2.0f);

    lines.Clear();
    EXPECT_TRUE(lines.AddLine(7, Plinth::V3{}, Plinth::V3{}, kGreen));
    EXPECT_EQ(lines.GetCount(), 1u);
    EXPECT_EQ(lines.GetItems()[0].group, 7);
}

TEST(DebugTextItems, AppendedLinesStepDownFromTheCornerUntilCleared)
{
    Debug::CDR_Text2D texts(nullptr, 2);
    EXPECT_EQ(texts.GetKind(), Debug::IDebugRenderer::kKindText);
    const Debug::CDR_Text2D::SItem* first = texts.AppendLine(0, "one");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->x, Debug::CDR_Text2D::kCursorStart);
    EXPECT_FLOAT_EQ(first->y, Debug::CDR_Text2D::kCursorStart);
    const Debug::CDR_Text2D::SItem* second = texts.AppendLine(0, "two");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->y, Debug::CDR_Text2D::kCursorStart + Debug::CDR_Text2D::kLineStep);
    // Full: the cursor stays where it was.
    EXPECT_EQ(texts.AppendLine(0, "three"), nullptr);
    EXPECT_FLOAT_EQ(texts.GetCursorY(), Debug::CDR_Text2D::kCursorStart + 2 * Debug::CDR_Text2D::kLineStep);

    texts.Clear();
    EXPECT_EQ(texts.GetCount(), 0u);
    const Debug::CDR_Text2D::SItem* again = texts.AppendLine(0, "again");
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->y, Debug::CDR_Text2D::kCursorStart);
    EXPECT_STREQ(again->text.CStr(), "again");
}

TEST(DebugRendererFlags, EnableDisableAndToggleSetTheFlag)
{
    Debug::CDR_Line lines(1);
    EXPECT_TRUE(lines.IsEnabled());
    lines.ToggleEnabled();
    EXPECT_FALSE(lines.IsEnabled());
    lines.Enable();
    EXPECT_TRUE(lines.IsEnabled());
    lines.Disable();
    EXPECT_FALSE(lines.IsEnabled());
}

// Two crossing lines under a centred shadowed text and a smaller appended one at the top left, in
// the system volume's print font; the text of group 1 is not drawn.
TEST_F(DebugRendererGL, LinesAndTextsDrawAsTheGoldenPicture)
{
    CFont font(m_Group, "System\\Fonts\\DejaVuSansMono.fnt", false, true);
    ASSERT_NE(font.GetTexture(), nullptr);
    Debug::CDR_Line lines(8);
    ASSERT_TRUE(lines.AddLine(0, Plinth::V3{-0.8f, -0.8f, 0.0f}, Plinth::V3{0.8f, 0.8f, 0.0f}, kGreen));
    ASSERT_TRUE(lines.AddLine(0, Plinth::V3{-0.8f, 0.8f, 0.0f}, Plinth::V3{0.8f, -0.8f, 0.0f}, kWhite));
    Debug::CDR_Text2D texts(&font, 8);
    Debug::CDR_Text2D::SItem* centred = texts.AddText(0, "Hi", 2048.0f, 2048.0f);
    ASSERT_NE(centred, nullptr);
    centred->height = 160.0f;
    centred->colour[1] = 40;
    ASSERT_NE(texts.AddText(1, "hidden", 2048.0f, 2200.0f), nullptr);
    Debug::CDR_Text2D::SItem* corner = texts.AppendLine(0, "ok");
    ASSERT_NE(corner, nullptr);
    corner->height = 80.0f;

    lines.Render(0);
    texts.Render(0);
    ExpectGolden("debug_renderers.png");
}
}

namespace
{
// With no cube texture bound the sampler reads black: the cube's faces blacken the middle half of a
// red screen through its program, layout, vertices and indices.
TEST_F(DebugRendererGL, TheCubeMapObjectsDrawTheUnitCube)
{
    using Plinth::GeometryForAll::CShader;
    const Debug::SCubeMapDrawing& cube = Debug::SetUpCubeMapDrawing();
    EXPECT_EQ(&Debug::SetUpCubeMapDrawing(), &cube);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    CShader::Begin(cube.shader);
    CShader::SetVSParamMx(cube.shader, cube.mxWVP, Plinth::M4::MakeUniformScaling(0.5f));
    CShader::Draw(cube.shader, Plinth::GeometryForAll::PrimitiveTriangles, cube.geometry, 0,
                  Debug::kCubeIndexCount);
    CShader::End(cube.shader);
    EXPECT_EQ(ScreenPixel(kScreen / 2, kScreen / 2), 0x000000FFu);
    EXPECT_EQ(ScreenPixel(2, 2), 0xFF0000FFu);
    Debug::ShutDownCubeMapDrawing();
}
}
