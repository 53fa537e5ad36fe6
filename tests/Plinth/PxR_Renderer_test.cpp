// The renderer registry: case-blind lookup, removal on destruction, attribute declarations and
// the static initialisers that InitAll runs.
#include "Plinth/PxR_Renderer.h"

#include "DrawingGL.h"
#include "support/HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace R = Plinth::Render;

namespace
{
// Tests the renderer registry with renderers built directly by the tests and with one built by a
// static initialiser. Constructing an R::CRenderer registers it under its name and destroying it
// takes it out again, so the tests compare GetCount with a value read at their start instead of
// with zero. CountingRenderer counts its constructions, which lets the last test tell one creation
// from two when InitAll runs again. That test ends by destroying the renderer of each listed
// initialiser and clearing its pointer while the GL context still exists.
class CountingRenderer : public R::CRenderer
{
public:
    CountingRenderer() : CRenderer("InitialisedByInitAll", "Solids") { ++s_Created; }
    int GetMaxBones() override { return 60; }
    // Goes up with each construction and never down, so the test compares it with an earlier
    // reading.
    static int s_Created;
};
int CountingRenderer::s_Created = 0;

// Its constructor runs before main and puts it in the list that CInitBase::GetFirst starts. No
// renderer exists until InitAll runs.
R::CRenderer::CInit<CountingRenderer> g_CountingInit;

TEST(RendererRegistry, LookupIgnoresLetterCase)
{
    const uint32_t before = R::RendererRegistry::GetCount();
    {
        R::CRenderer renderer("TextureOnly", "Solids");
        EXPECT_EQ(R::RendererRegistry::GetCount(), before + 1);
        for (const char* name : {"TextureOnly", "textureonly", "TEXTUREONLY", "tExTuReOnLy"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(R::RendererRegistry::Find(name), &renderer);
        }
        // One name is longer and one shorter than the registered one: the whole name has to match,
        // not a prefix.
        EXPECT_EQ(R::RendererRegistry::Find("TextureOnlySkin"), nullptr);
        EXPECT_EQ(R::RendererRegistry::Find("TextureOnl"), nullptr);
        // Lookup ignores case, but the stored name keeps the spelling it was given.
        EXPECT_STREQ(renderer.GetName(), "TextureOnly");
        EXPECT_STREQ(renderer.GetGroupName(), "Solids");
        // The base class answers -1 when a renderer does not override GetMaxBones.
        EXPECT_EQ(renderer.GetMaxBones(), -1);
    }
    EXPECT_EQ(R::RendererRegistry::Find("TextureOnly"), nullptr);
    EXPECT_EQ(R::RendererRegistry::GetCount(), before);
}

TEST(RendererRegistry, ManyRenderersStayFindableAsOthersAreRemoved)
{
    const uint32_t before = R::RendererRegistry::GetCount();
    std::vector<std::unique_ptr<R::CRenderer>> renderers;
    // The string behind each name dies at the end of its push_back statement, so the later lookups
    // cannot lean on the caller's text.
    for (int i = 0; i < 400; ++i)
        renderers.push_back(
            std::make_unique<R::CRenderer>(("Renderer" + std::to_string(i)).c_str(), "Solids"));
    // Remove every other one, the first and the last of each bucket chain among them.
    for (size_t i = 0; i < renderers.size(); i += 2)
        renderers[i].reset();
    // Indices 0, 2, ... 398 were reset, which leaves 200 of the 400.
    EXPECT_EQ(R::RendererRegistry::GetCount(), before + 200);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const std::string name = "renderer" + std::to_string(i);
        // A reset slot holds null, so this one comparison checks both that removed names are gone
        // and that the others are still found.
        EXPECT_EQ(R::RendererRegistry::Find(name.c_str()), renderers[i].get()) << name;
    }
    renderers.clear();
    EXPECT_EQ(R::RendererRegistry::GetCount(), before);
}

TEST(RendererRegistry, ASecondRendererOfOneNameIsFoundOnceTheFirstIsGone)
{
    auto first = std::make_unique<R::CRenderer>("Twin", "Solids");
    auto second = std::make_unique<R::CRenderer>("TWIN", "Solids");
    // The names are equal once case is ignored; while both live, the older renderer is the one
    // found.
    EXPECT_EQ(R::RendererRegistry::Find("twin"), first.get());
    first.reset();
    EXPECT_EQ(R::RendererRegistry::Find("twin"), second.get());
    second.reset();
    EXPECT_EQ(R::RendererRegistry::Find("twin"), nullptr);
}

TEST(RendererRegistry, LongNamesAreKeyedByTheirFirst255Characters)
{
    const std::string name(300, 'q');
    R::CRenderer renderer(name.c_str(), "Solids");
    EXPECT_STREQ(renderer.GetName(), name.c_str());
    EXPECT_EQ(R::RendererRegistry::Find(name.c_str()), &renderer);
    // 255 characters give the same key as the full 300, while 254 do not. Two long names must
    // therefore differ within their first 255 characters to be told apart.
    EXPECT_EQ(R::RendererRegistry::Find(std::string(255, 'Q').c_str()), &renderer);
    EXPECT_EQ(R::RendererRegistry::Find(std::string(254, 'q').c_str()), nullptr);
}

TEST(RendererRegistry, DeclaredAttributesMapToInternalCodes)
{
    struct Case
    {
        uint32_t input;
        uint32_t internal;
    };
    const Case cases[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3},   {7, 15}, {11, 16},
                          {21, 5}, {23, 9}, {25, 6}, {27, 10}, {33, 8}, {35, 12}};
    R::CRenderer renderer("Declaring", "Solids");
    for (const Case& c : cases)
        renderer.DeclareAttribute(R::MakeTag('P', 'O', 'S', ' '), "a_Position", c.input, 0);
    const auto& attributes = renderer.GetAttributes();
    // Fatal on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(attributes.size(), std::size(cases));
    for (size_t i = 0; i < attributes.size(); ++i) {
        SCOPED_TRACE(cases[i].input);
        EXPECT_EQ(attributes[i].m_InputType, cases[i].input);
        EXPECT_EQ(attributes[i].m_InternalType, cases[i].internal);
        // MakeTag puts its first character in the lowest byte: 'P' 0x50, 'O' 0x4F, 'S' 0x53 and
        // the space 0x20 give 0x20534F50.
        EXPECT_EQ(attributes[i].m_Tag, 0x20534F50u);
        EXPECT_STREQ(attributes[i].m_Name, "a_Position");
        EXPECT_EQ(attributes[i].m_Extra, 0u);
    }
}

TEST(RendererRegistry, UndeclarableAttributeTypesAreFatal)
{
    R::CRenderer renderer("Undeclarable", "Solids");
    for (uint32_t input : {4u, 5u, 8u, 12u, 19u, 29u, 36u}) {
        SCOPED_TRACE(input);
        // The death test runs the call in a child process, so the loop goes on here and this
        // renderer gains no attribute.
        EXPECT_DEATH(renderer.DeclareAttribute(R::MakeTag('U', 'V', ' ', ' '), "a_TexCoord", input, 0),
                     "Not implemented!");
    }
}

TEST(RendererRegistry, InitAllCreatesEachInitialisersRendererOnce)
{
    bool listed = false;
    for (R::CRenderer::CInitBase* init = R::CRenderer::CInitBase::GetFirst(); init; init = init->GetNext())
        listed = listed || init == &g_CountingInit;
    ASSERT_TRUE(listed);
    // Holds only if no earlier InitAll in this process has left a renderer in the initialiser.
    EXPECT_EQ(g_CountingInit.GetRenderer(), nullptr);

    // Renderers may build their GL programs when created.
    DrawingGL::Prepare();
    TestSupport::HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    const int created = CountingRenderer::s_Created;
    R::SetUpRenderers(nullptr);
    R::CRenderer* renderer = g_CountingInit.GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(R::RendererRegistry::Find("initialisedbyinitall"), renderer);
    EXPECT_EQ(renderer->GetMaxBones(), 60);
    // A second run must skip an initialiser that already has a renderer: same pointer, and the
    // count up by one in total.
    R::CRenderer::InitAll(nullptr);
    EXPECT_EQ(g_CountingInit.GetRenderer(), renderer);
    EXPECT_EQ(CountingRenderer::s_Created, created + 1);

    for (R::CRenderer::CInitBase* init = R::CRenderer::CInitBase::GetFirst(); init; init = init->GetNext()) {
        init->Destroy(init->GetRenderer());
        // With the pointer cleared, a later InitAll creates a new renderer instead of keeping a
        // dead one.
        init->SetRenderer(nullptr);
    }
    EXPECT_EQ(R::RendererRegistry::Find("InitialisedByInitAll"), nullptr);
}
}
