/*
 * Parses texture atlas text into pages and regions and checks the fields, the texture coordinates,
 * the error messages and the page image lifetime. Two recording hooks replace the renderer:
 * loading an atlas calls the create hook with a page's image path, and destroying the atlas or
 * failing to parse it calls the dispose hook. The fixture installs them and clears the shared
 * records before a test, so the lists describe that test's loads.
 */
#include "Sdk/Spine/SpineAtlas.h"

#include "Sdk/Spine/SpineHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Spine;

// The hooks receive no context argument, so what they record and the size they report live at file
// level. Paths are recorded on creation but bare page names on disposal, so the two lists differ
// by the directory.
std::vector<std::string> g_Created;
std::vector<std::string> g_Disposed;
// Zero means that no image size is reported, and the atlas then keeps the page's size line.
int g_ImageWidth = 0;
int g_ImageHeight = 0;

// Stands in for the renderer: records the page paths and, when told, reports an image size.
void CreatePage(AtlasPage& page, const char* path)
{
    g_Created.push_back(path);
    page.width = g_ImageWidth;
    page.height = g_ImageHeight;
    // Any non-null address would do as a texture handle; this one is easy to compare with
    // afterwards.
    page.rendererObject = &g_Created;
}

void DisposePage(AtlasPage& page)
{
    g_Disposed.push_back(page.name);
}

class SpineAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Created.clear();
        g_Disposed.clear();
        g_ImageWidth = g_ImageHeight = 0;
        HostHooks hooks;
        hooks.createPageTexture = CreatePage;
        hooks.disposePageTexture = DisposePage;
        SetHostHooks(hooks);
    }
    // Puts the default hooks back for tests that run later. An atlas local to a test body is
    // already destroyed by now, so its pages still reach DisposePage.
    void TearDown() override { SetHostHooks({}); }
};

// Texture coordinates are pixel edges divided by the page size: the head starts at x 8 and ends at
// 24 on a page 64 wide.
TEST_F(SpineAtlasTest, ReadsPagesAndRegionsWithTheirUVs)
{
    std::string error;
    // The macro has to be a string literal ending in a path separator, since it is joined directly
    // with the file name. Images are looked up in the atlas file's own directory.
    auto atlas = Atlas::CreateFromFile(SKYHAUL_SPINE_TEST_DATA "two-pages.atlas", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->GetPages().size(), 2u);
    const AtlasPage& first = *atlas->GetPages()[0];
    EXPECT_EQ(first.name, "hero.png");
    EXPECT_EQ(first.format, AtlasFormat::RGBA4444);
    EXPECT_EQ(first.minFilter, AtlasFilter::Linear);
    EXPECT_EQ(first.magFilter, AtlasFilter::MipMapLinearLinear);
    EXPECT_EQ(first.uWrap, AtlasWrap::Repeat);
    EXPECT_EQ(first.vWrap, AtlasWrap::ClampToEdge);
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.height, 32);
    EXPECT_EQ(first.rendererObject, &g_Created);
    EXPECT_EQ(g_Created, (std::vector<std::string>{SKYHAUL_SPINE_TEST_DATA "hero.png",
                                                   SKYHAUL_SPINE_TEST_DATA "hero2.png"}));

    const AtlasRegion* head = atlas->FindRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page, &first);
    EXPECT_FALSE(head->rotate);
    EXPECT_FLOAT_EQ(head->u, 8.f / 64);
    EXPECT_FLOAT_EQ(head->v, 4.f / 32);
    EXPECT_FLOAT_EQ(head->u2, 24.f / 64);
    EXPECT_FLOAT_EQ(head->v2, 12.f / 32);
    EXPECT_EQ(head->originalWidth, 20);
    EXPECT_EQ(head->originalHeight, 12);
    EXPECT_EQ(head->offsetX, 1);
    EXPECT_EQ(head->offsetY, 2);
    EXPECT_EQ(head->index, -1);
    EXPECT_TRUE(head->splits.empty());

    // The turned arm, 8 x 16, covers 16 x 8 pixels of the page.
    const AtlasRegion* arm = atlas->FindRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->rotate);
    EXPECT_EQ(arm->width, 8);
    EXPECT_EQ(arm->height, 16);
    EXPECT_FLOAT_EQ(arm->u, 32.f / 64);
    EXPECT_FLOAT_EQ(arm->v, 0);
    EXPECT_FLOAT_EQ(arm->u2, 48.f / 64);
    EXPECT_FLOAT_EQ(arm->v2, 8.f / 32);
    EXPECT_EQ(arm->index, 3);
    EXPECT_EQ(arm->splits, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(arm->pads, (std::vector<int>{5, 6, 7, 8}));

    // Lies on the second page and reaches its far corner, so its end coordinates are exactly 1.
    const AtlasRegion* leg = atlas->FindRegion("leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->page, atlas->GetPages()[1].get());
    EXPECT_FLOAT_EQ(leg->u2, 1);
    EXPECT_FLOAT_EQ(leg->v2, 1);
    EXPECT_EQ(atlas->FindRegion("tail"), nullptr);

    // Destroyed here and not at the end of the scope, so that the disposals can be checked, in
    // page order.
    atlas.reset();
    EXPECT_EQ(g_Disposed, (std::vector<std::string>{"hero.png", "hero2.png"}));
}

// The real image may differ in size from the one in the text. The region ends at pixel 16, which
// is 0.25 of the reported width 64; the size line's 32 would give 0.5.
TEST_F(SpineAtlasTest, UVsComeFromTheImageSizeTheHookReports)
{
    const char* text = "page.png\nsize: 32,32\nr\n  xy: 8, 8\n  size: 8, 8\n";
    g_ImageWidth = 64;
    g_ImageHeight = 128;
    // The directory has no trailing slash, so the atlas has to insert one before the page name.
    auto atlas = Atlas::Create(text, "images", nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(g_Created, (std::vector<std::string>{"images/page.png"}));
    const AtlasRegion& region = *atlas->FindRegion("r");
    EXPECT_FLOAT_EQ(region.u2, 16.f / 64);
    EXPECT_FLOAT_EQ(region.v2, 16.f / 128);
    // Without orig the region is untrimmed.
    EXPECT_EQ(region.originalWidth, 8);
}

TEST_F(SpineAtlasTest, AMissingPageImageLeavesTheSizeLineInCharge)
{
    // The host finds no image: no texture, no size.
    HostHooks hooks;
    // Leaves the page untouched, so the size line's 16 is the divisor and x 4 gives 0.25.
    hooks.createPageTexture = [](AtlasPage&, const char*) {};
    SetHostHooks(hooks);
    auto atlas = Atlas::Create("missing.png\nsize: 16,16\nr\n  xy: 4, 0\n  size: 4, 4\n", "", nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetPages()[0]->rendererObject, nullptr);
    EXPECT_FLOAT_EQ(atlas->FindRegion("r")->u, 0.25f);
}

// A bad input returns null and fills in the error. The expected messages are fragments, searched
// for within the whole text.
TEST_F(SpineAtlasTest, MalformedTextFailsWithTheLineAndReason)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "no pages"},
        {"\n\n", "no pages"},
        {"size: 4,4\n", "line 1: a \"size\" line before the first page name"},
        {"p.png\nsize: 4\n", "line 2: \"size\" needs 2 values"},
        {"p.png\nsize: 4,x\n", "not a whole number"},
        {"p.png\nsize: 4,99999999999\n", "not a whole number"},
        {"p.png\nformat: RGB\n", "unknown page format \"RGB\""},
        {"p.png\nfilter: Linear\n", "\"filter\" needs two known filters"},
        {"p.png\nrepeat: z\n", "unknown repeat \"z\""},
        {"p.png\nr\n  xy: 0, 0\n", "page \"p.png\" has no size"},
        {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n", "region \"r\" lacks its xy or size line"},
        {"p.png\nsize: 8,8\nr\n  size: 2, 2\ns\n  xy: 0, 0\n", "line 5: region \"r\" lacks"},
        {"p.png\nsize: 8,8\nr\n  xy: 7, 0\n  size: 2, 2\n", "region \"r\" lies outside its page"},
        {"p.png\nsize: 8,8\nr\n  rotate: true\n  xy: 0, 0\n  size: 2, 9\n", "lies outside its page"},
        {"p.png\nsize: 8,8\nr\n  rotate: maybe\n", "\"rotate\" is neither true nor false"},
        {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, 2\n  split: 1, 2, 3\n", "\"split\" needs 4 values"},
        {"p.png\nsize: 8,8\nr\n  xy: 0,", "\"xy\" has a value that is not a whole number"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // Cleared for each case, so that the count comparison below concerns this text alone.
        g_Created.clear();
        g_Disposed.clear();
        std::string error;
        EXPECT_EQ(Atlas::Create(test.text, "", nullptr, &error), nullptr);
        EXPECT_NE(error.find(test.message), std::string::npos) << error;
        // Every page image made is disposed of again.
        EXPECT_EQ(g_Created.size(), g_Disposed.size());
    }

    // A file that cannot be read is reported through the same error string, with its path and
    // without a line number.
    std::string error;
    EXPECT_EQ(Atlas::CreateFromFile("/nonexistent/a.atlas", nullptr, &error), nullptr);
    EXPECT_EQ(error, "cannot read atlas file \"/nonexistent/a.atlas\"");
}
}
