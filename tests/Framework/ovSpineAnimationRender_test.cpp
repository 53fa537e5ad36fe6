// Drawing and measuring Spine animation instances on Mesa: one draw per run of slots with the same
// blend mode and page, the blend function each draw runs with, placement and scale of the drawn
// vertices, pixels, the image a region shows whether its page stores it turned or not, slot geometry,
// bounds, and attachments larger than the world-vertex scratch.
#include "Framework/SpineFixture.h"
#include "Plinth/PxR_RenderState.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <cmath>

using namespace SpineTest;

namespace
{
constexpr float kUnit = 2.0f / 960.0f;

using SpineRender = SpineScene;

TEST_F(SpineRender, SlotsAlternatingBetweenTwoPagesDrawOncePerChangeOfPage)
{
    auto animation = Make("Pages", FlatSkeleton({{"a", "red", "normal"},
                                                 {"b", "red2", "normal"},
                                                 {"c", "green", "normal"},
                                                 {"d", "red", "normal"}}));
    ASSERT_TRUE(animation->HasSkeletonData());
    animation->Update(0);
    animation->Render();

    const GLint page1 = PageTexture("Spine/page1.bmp");
    const GLint page2 = PageTexture("Spine/page2.bmp");
    ASSERT_NE(page1, 0);
    ASSERT_NE(page2, 0);
    ASSERT_EQ(Draws().size(), 3u);
    const GLint expected[3] = {page1, page2, page1};
    const size_t quads[3] = {2, 1, 1};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Draws()[i].texture, expected[i]);
        EXPECT_EQ(Draws()[i].vertices.size(), 4 * quads[i]);
        EXPECT_EQ(Draws()[i].indices.size(), 6 * quads[i]);
    }
    // Indices of the second quad of a batch follow its own four vertices.
    EXPECT_EQ(Draws()[0].indices, (std::vector<uint16_t>{1, 2, 3, 3, 0, 1, 5, 6, 7, 7, 4, 5}));
}

TEST_F(SpineRender, AnAdditiveSlotBetweenNormalOnesGivesThreeDrawsWithTheirOwnBlending)
{
    auto animation = Make(
        "Blend", FlatSkeleton({{"a", "red", "normal"}, {"b", "red2", "additive"}, {"c", "red", "normal"}}));
    animation->Update(0);
    animation->Render();

    ASSERT_EQ(Draws().size(), 3u);
    const GLint destinations[3] = {GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Draws()[i].blendSource, GL_SRC_ALPHA);
        EXPECT_EQ(Draws()[i].blendDestination, destinations[i]);
    }
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(SpineRender, ASkeletonWithoutSlotsDrawsNothingAndLeavesAlphaBlending)
{
    auto animation = Make("Bare", FlatSkeleton({}));
    ASSERT_TRUE(animation->HasSkeletonData());
    glBlendFunc(GL_ONE, GL_ZERO);
    animation->Render();
    EXPECT_TRUE(Draws().empty());
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(SpineRender, PositionAndScalePlaceTheVerticesAroundTheSkeleton)
{
    auto animation = Make("Place", FlatSkeleton({{"a", "red", "normal"}}));
    animation->SetPosition(Vector2{1.0f, 0.0f});
    EXPECT_FLOAT_EQ(animation->GetSkeleton()->x, 480.0f);
    animation->SetScale(Vector2{2.0f, 2.0f});
    animation->Render();

    // The 20 x 20 region is centred on body, 10 right of the skeleton position: drawn twice as far.
    ASSERT_EQ(Draws().size(), 1u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : Draws()[0].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.a, 255);
    }
    EXPECT_FLOAT_EQ(minX, 480.0f + 0.0f);
    EXPECT_FLOAT_EQ(maxX, 480.0f + 40.0f);
    EXPECT_FLOAT_EQ(minY, -20.0f);
    EXPECT_FLOAT_EQ(maxY, 20.0f);
}

TEST_F(SpineRender, DrawnPixelsFollowTheCombinedMatrixAndBlendModes)
{
    // Two slots over one another: a red region, then a green one added on top, give yellow.
    std::string json = FlatSkeleton({{"a", "red", "normal"}, {"b", "green", "additive"}});
    auto animation = Make("Pixels", json);
    animation->SetViewMatrix(Plinth::M4::MakeIdentity());
    // Reference height 20: one skeleton unit is a tenth of clip space, so the 20-unit regions centred
    // 10 right of the origin cover the right half of the screen.
    animation->SetReferenceSize(20, 20);
    animation->Update(0);
    animation->Render();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Pixel(kScreen * 3 / 4, kScreen / 2), TestSupport::Rgba(255, 255, 0));
    EXPECT_EQ(Pixel(kScreen / 4, kScreen / 2), TestSupport::Rgba(0, 0, 0));
}

// A 4 x 4 page in four colours (red top-left, green top-right, blue bottom-left, white bottom-right)
// and one region over all of it, drawn over the whole screen. Stored turned, the image's top runs up
// the page's left side, so its upper-left corner is the page's blue one.
TEST_F(SpineRender, ARegionDrawsItsImageUprightWhetherItsPageStoresItTurnedOrNot)
{
    TestSupport::SBmpFields fields;
    fields.width = 4;
    fields.height = 4;
    fields.bitsPerPixel = 32;
    // R, G, B by [top][right]; rows go bottom first, each pixel B, G, R, A.
    const int colours[2][2][3] = {{{0, 0, 255}, {255, 255, 255}}, {{255, 0, 0}, {0, 255, 0}}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int* rgb = colours[y >= 2][x >= 2];
            fields.rows += TestSupport::Bytes({rgb[2], rgb[1], rgb[0], 255});
        }
    m_Dir.WriteFile("Spine/quads.bmp", TestSupport::BmpFile(fields));
    const std::string json = FlatSkeleton({{"a", "image", "normal"}});
    const struct
    {
        const char* rotate;
        uint32_t upperLeft, upperRight, bottomLeft, bottomRight;
    } cases[] = {
        {"false", TestSupport::Rgba(255, 0, 0), TestSupport::Rgba(0, 255, 0), TestSupport::Rgba(0, 0, 255),
         TestSupport::Rgba(255, 255, 255)},
        {"true", TestSupport::Rgba(0, 0, 255), TestSupport::Rgba(255, 0, 0), TestSupport::Rgba(255, 255, 255),
         TestSupport::Rgba(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("rotate: ") + c.rotate);
        const std::string name = std::string("Quads_") + c.rotate;
        m_Dir.WriteFile("Spine/" + name + ".json", json);
        m_Dir.WriteFile("Spine/" + name + ".atlas",
                        std::string("\nquads.bmp\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\n"
                                    "repeat: none\nimage\n  rotate: ") +
                            c.rotate +
                            "\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
        const std::string skeleton = "Spine/" + name + ".json";
        const std::string atlas = "Spine/" + name + ".atlas";
        CSpineAnimation animation(skeleton.c_str(), atlas.c_str(), static_cast<int32_t>(m_Group), false, true,
                                  &m_Shader->Manager());
        ASSERT_TRUE(animation.HasSkeletonData());
        // Reference height 20: a skeleton unit is a tenth of clip space, and the 20-unit region on body
        // (10 right of the skeleton) spans it once the skeleton moves 10 to the left.
        animation.SetReferenceSize(20, 20);
        animation.SetPosition(Vector2{-1.0f, 0.0f});
        animation.SetViewMatrix(Plinth::M4::MakeIdentity());
        animation.Update(0);
        glClear(GL_COLOR_BUFFER_BIT);
        animation.Render();
        // Pixel rows count up from the bottom.
        EXPECT_EQ(Pixel(kScreen / 4, kScreen * 3 / 4), c.upperLeft);
        EXPECT_EQ(Pixel(kScreen * 3 / 4, kScreen * 3 / 4), c.upperRight);
        EXPECT_EQ(Pixel(kScreen / 4, kScreen / 4), c.bottomLeft);
        EXPECT_EQ(Pixel(kScreen * 3 / 4, kScreen / 4), c.bottomRight);
    }
}

TEST_F(SpineRender, SlotGeometryOfARegionAndOfAMesh)
{
    auto animation = MakeHero();
    animation->Update(0);
    Vector2 position{}, scale{}, size{};
    float angle = 1.0f;
    uint32_t colour = 0;
    Spine::Slot* torso = animation->FindSlot("torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(animation->GetSlotGeometry(torso, position, scale, angle, colour, size), &torso->bone);
    EXPECT_NEAR(position.x, 14.0f * kUnit, 1e-6f);
    EXPECT_NEAR(position.y, 2.0f * kUnit, 1e-6f);
    EXPECT_NEAR(size.x, 20.0f * kUnit, 1e-6f);
    EXPECT_NEAR(size.y, 10.0f * kUnit, 1e-6f);
    EXPECT_NEAR(angle, 0.0f, 1e-6f);
    EXPECT_EQ(colour, 0xFFFFFFFFu);

    // The instance scale stretches the bone's offset from the root and the region's offset.
    animation->SetScale(Vector2{2.0f, 2.0f});
    animation->SetColor(RGBA(255, 0, 255, 0));
    animation->GetSlotGeometry(torso, position, scale, angle, colour, size);
    EXPECT_NEAR(position.x, 28.0f * kUnit, 1e-6f);
    EXPECT_NEAR(position.y, 4.0f * kUnit, 1e-6f);
    EXPECT_NEAR(scale.x, 2.0f, 1e-6f);
    EXPECT_NEAR(size.x, 40.0f * kUnit, 1e-6f);
    EXPECT_EQ(colour, 0x00FF00FFu);

    Spine::Slot* hand = animation->FindSlot("hand");
    ASSERT_NE(hand, nullptr);
    animation->GetSlotGeometry(hand, position, scale, angle, colour, size);
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, 0.0f);
    EXPECT_NEAR(angle, 90.0f * 0.017453292f, 1e-5f);
}

TEST_F(SpineRender, BoundsWhilePlayingMeasureOnlyTheCurrentPose)
{
    auto animation = MakeHero();
    animation->SetAnimation("walk", false, 0);
    animation->Update(0);
    Vector2 minimum{}, maximum{};
    EXPECT_FALSE(animation->GetBounds(minimum, maximum));
    // Setup pose: torso spans x 4..24, y -3..7; the hand's mesh x 35..45, y -5..5.
    EXPECT_NEAR(minimum.x, 4.0f * kUnit, 1e-5f);
    EXPECT_NEAR(minimum.y, -5.0f * kUnit, 1e-5f);
    EXPECT_NEAR(maximum.x, 45.0f * kUnit, 1e-5f);
    EXPECT_NEAR(maximum.y, 7.0f * kUnit, 1e-5f);
    EXPECT_TRUE(animation->IsPlaying(0));
}

TEST_F(SpineRender, IdleBoundsPlayTheFirstAnimationThrough)
{
    auto animation = MakeHero();
    Vector2 minimum{}, maximum{};
    EXPECT_FALSE(animation->GetBounds(minimum, maximum));
    // Turning body from 0 to 90 degrees swings the hand's corner out to 10 + sqrt(35^2 + 5^2) in x
    // and sqrt(35^2 + 5^2) in y, and the torso's corner to x 10 - sqrt(6^2 + 7^2) and y
    // -sqrt(6^2 + 3^2).
    const float reach = std::sqrt(35.0f * 35.0f + 5.0f * 5.0f);
    EXPECT_NEAR(maximum.x, (10.0f + reach) * kUnit, 0.05f * kUnit);
    EXPECT_NEAR(maximum.y, reach * kUnit, 0.05f * kUnit);
    EXPECT_NEAR(minimum.x, (10.0f - std::sqrt(85.0f)) * kUnit, 0.05f * kUnit);
    EXPECT_NEAR(minimum.y, -std::sqrt(45.0f) * kUnit, 0.05f * kUnit);
    EXPECT_FALSE(animation->IsPlaying(0));
}

TEST_F(SpineRender, AMeshLargerThanTheScratchIsDrawnWhole)
{
    // A fan of 700 vertices: 1400 world-vertex floats.
    constexpr int kCount = 700;
    std::string uvs, vertices, triangles;
    for (int i = 0; i < kCount; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kCount;
        const std::string sep = i ? ", " : "";
        uvs += sep + std::to_string(0.5f + 0.5f * std::cos(a)) + ", " +
               std::to_string(0.5f + 0.5f * std::sin(a));
        vertices += sep + std::to_string(100.0f * std::cos(a)) + ", " + std::to_string(100.0f * std::sin(a));
        if (i >= 2)
            triangles +=
                std::string(i > 2 ? ", " : "") + "0, " + std::to_string(i - 1) + ", " + std::to_string(i);
    }
    const std::string json =
        std::string(
            "{\"skeleton\": {\"spine\": \"3.6.53\"}, \"bones\": [{\"name\": \"root\"}],"
            "\"slots\": [{\"name\": \"disc\", \"bone\": \"root\", \"attachment\": \"disc\"}],"
            "\"skins\": {\"default\": {\"disc\": {\"disc\": {\"type\": \"mesh\", \"path\": \"green\", "
            "\"uvs\": [") +
        uvs + "], \"triangles\": [" + triangles + "], \"vertices\": [" + vertices +
        "], \"hull\": " + std::to_string(kCount) + "}}}}}";
    auto animation = Make("Disc", json);
    ASSERT_TRUE(animation->HasSkeletonData());
    animation->Update(0);
    animation->Render();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertices.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(Draws()[0].indices.size(), static_cast<size_t>(3 * (kCount - 2)));
    EXPECT_NEAR(Draws()[0].vertices[kCount / 2].x, -100.0f, 1e-3f);
}

TEST_F(SpineRender, AClippingSlotClipsTheSlotsUpToItsEnd)
{
    // The clip keeps x 0..10 of the 20-unit region on body (x 0..20); the last slot is past its end.
    const std::string json = R"({"skeleton": {"spine": "3.6.53"},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10}],
        "slots": [{"name": "clip", "bone": "root", "attachment": "clip"},
                  {"name": "a", "bone": "body", "attachment": "red"},
                  {"name": "b", "bone": "body", "attachment": "red"}],
        "skins": {"default": {
            "clip": {"clip": {"type": "clipping", "end": "a", "vertexCount": 4,
                              "vertices": [0, -50, 10, -50, 10, 50, 0, 50]}},
            "a": {"red": {"width": 20, "height": 20}},
            "b": {"red": {"width": 20, "height": 20}}}}})";
    auto animation = Make("Clip", json);
    ASSERT_TRUE(animation->HasSkeletonData());
    animation->Update(0);
    animation->Render();
    ASSERT_EQ(Draws().size(), 1u);
    const auto& vertices = Draws()[0].vertices;
    ASSERT_GT(vertices.size(), 4u);
    const size_t clipped = vertices.size() - 4;
    for (size_t i = 0; i < clipped; ++i) {
        EXPECT_GE(vertices[i].x, -1e-4f);
        EXPECT_LE(vertices[i].x, 10.0f + 1e-4f);
    }
    float maxX = 0;
    for (size_t i = clipped; i < vertices.size(); ++i)
        maxX = std::max(maxX, vertices[i].x);
    EXPECT_FLOAT_EQ(maxX, 20.0f);
}
}
