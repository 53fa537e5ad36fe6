// The mesh of Spine render objects: refused content, draw ranges by blend mode, the vertices of
// regions and weighted meshes, skipped transparent slots and the initial pose's fallback.
#include "Core/Render/RenderObject/sh_SpineMesh.h"
#include "Framework/SpineFixture.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpineTest;
using KettleCore::Render::SpineDrawRange;
using KettleCore::Render::SpineMesh;
using KettleCore::Render::SpineVertex;

// One region slot "s" on body (x 10), whose colour and animations the case gives.
std::string OneSlot(const char* colour, const char* animations)
{
    // The colour is eight hex digits in the order red, green, blue, alpha. The animations are
    // placed between the braces as given, so an empty string leaves the skeleton without
    // animations.
    return std::string(R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10}],
"slots": [{"name": "s", "bone": "body", "attachment": "red", "color": ")") +
           colour + R"("}],
"skins": {"default": {"s": {"red": {"width": 20, "height": 10}}}},
"animations": {)" +
           animations + "}}";
}

// Keeps the animation a mesh was last built from, because tests go on to read its skeleton or
// animation names after Build() has returned.
class SpineMeshes : public SpineScene
{
protected:
    // The animation goes before the scene it was made in.
    void TearDown() override
    {
        m_Animation.reset();
        SpineScene::TearDown();
    }

    // Makes the animation and returns a mesh that already holds its initial pose. Each call
    // replaces m_Animation, so a skeleton taken from an earlier call must not be used any more.
    SpineMesh Build(const std::string& json, const char* name = "Skeleton")
    {
        // Dropped first, so that the old animation is gone before the next one is made; the
        // assignment alone would keep it until after that.
        m_Animation.reset();
        m_Animation = Make(name, json);
        SpineMesh mesh;
        EXPECT_TRUE(mesh.Build(*m_Animation, name, "Layout/Skeleton"));
        return mesh;
    }

    std::unique_ptr<CSpineAnimation> m_Animation;
};

TEST_F(SpineMeshes, ContentOnTwoPagesOrWithAClippingAttachmentIsRefused)
{
    // The mask slot names no attachment, so the clipping shape is not shown in the setup pose. Its
    // presence in the skin is enough for the refusal.
    const std::string clipping = R"({"skeleton": {"spine": "3.6.53"}, "bones": [{"name": "root"}],
"slots": [{"name": "s", "bone": "root", "attachment": "red"}, {"name": "mask", "bone": "root"}],
"skins": {"default": {"s": {"red": {"width": 4, "height": 4}},
  "mask": {"square": {"type": "clipping", "end": "s", "vertexCount": 3, "vertices": [0, 0, 1, 0, 1, 1]}}}}})";
    const struct
    {
        const char* name;
        std::string json;
        std::string message;
    } cases[] = {
        {"Hero", kHeroJson, "Spine Hero can have only 1 texture\n"},
        {"Clipped", clipping, "Not supported Layout/Skeleton square SP_ATTACHMENT_CLIPPING\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto animation = Make(c.name, c.json);
        SpineMesh mesh;
        // Capturing begins after the animation is made, so the expected text is the output of the
        // build alone.
        CaptureLog();
        EXPECT_FALSE(mesh.Build(*animation, c.name, "Layout/Skeleton"));
        EXPECT_EQ(TakeLog(), c.message);
        // A refused build leaves the mesh empty, without room for vertices and without indices.
        EXPECT_EQ(mesh.GetVertexCapacity(), 0u);
        EXPECT_EQ(mesh.GetIndexCount(), 0u);
    }
}

// A range is a run of neighbouring slots with one blend mode. Slots are never sorted by mode, as
// this would change what is drawn over what: normal, additive, normal needs three ranges and not
// two.
TEST_F(SpineMeshes, EveryChangeOfBlendModeStartsARangeBeyondTwentyToo)
{
    std::vector<SSlot> alternating;
    std::vector<std::string> names;
    // All names are in place before the first c_str() is taken. A growing vector moves its
    // strings, which can leave pointers to short ones stale.
    for (int i = 0; i < 25; ++i)
        names.push_back("s" + std::to_string(i));
    for (int i = 0; i < 25; ++i)
        alternating.push_back({names[size_t(i)].c_str(), "red", i % 2 ? "additive" : "normal"});
    // The expected modes are 0 for normal, 1 for additive, 2 for multiply and 3 for screen. An
    // empty list stands for the alternating case and is filled in the loop below.
    const struct
    {
        const char* name;
        std::vector<SSlot> slots;
        std::vector<int32_t> modes;
    } cases[] = {
        {"normal, additive, normal",
         {{"a", "red", "normal"}, {"b", "red", "additive"}, {"c", "red", "normal"}},
         {0, 1, 0}},
        {"equal neighbours share a range",
         {{"a", "red", "multiply"}, {"b", "red", "multiply"}, {"c", "red", "screen"}},
         {2, 3}},
        {"twenty-five changes", alternating, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> modes = c.modes;
        if (modes.empty())
            for (int i = 0; i < 25; ++i)
                modes.push_back(i % 2);
        const SpineMesh mesh = Build(FlatSkeleton(c.slots));
        // A region is a quad of two triangles, so each slot adds 6 indices.
        ASSERT_EQ(mesh.GetIndexCount(), 6 * c.slots.size());
        const std::vector<SpineDrawRange>& ranges = mesh.GetDrawRanges();
        ASSERT_EQ(ranges.size(), modes.size());
        // Follows the ranges through the index list: each must start where the one before ended,
        // and together they must cover it all. For multiply, multiply, screen the first range has
        // 12 indices and the second starts at 12 with 6.
        uint32_t next = 0;
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].firstIndex, next) << i;
            EXPECT_EQ(ranges[i].blendMode, modes[i]) << i;
            next += ranges[i].indexCount;
        }
        EXPECT_EQ(next, mesh.GetIndexCount());
    }
}

TEST_F(SpineMeshes, ARegionCarriesItsCornersInBoneSpaceWithTheBonesTransform)
{
    // The colour 80ffff40 has red 0x80 = 128 and alpha 0x40 = 64, which the vertices carry as
    // fractions of 255.
    const SpineMesh mesh = Build(OneSlot("80ffff40", ""));
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // The two triangles share the diagonal between corners 0 and 2.
    const std::vector<uint16_t> indices(mesh.GetIndices().begin(), mesh.GetIndices().begin() + 6);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 2, 0, 3}));
    // Bottom-right, bottom-left, upper-left, upper-right of a 20 x 10 region around the bone.
    const float corners[4][2] = {{10, -5}, {-10, -5}, {-10, 5}, {10, 5}};
    // The corners stay relative to the bone, and the bone's transform travels beside them in each
    // vertex. Corner (10, -5) with the bone at (10, 0) therefore means the skeleton position (20,
    // -5).
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const SpineVertex& vertex = mesh.GetVertices()[size_t(i)];
        EXPECT_FLOAT_EQ(vertex.x, corners[i][0]);
        EXPECT_FLOAT_EQ(vertex.y, corners[i][1]);
        EXPECT_NEAR(vertex.r, 128.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(vertex.a, 64.0f / 255.0f, 1e-6f);
        EXPECT_EQ(vertex.boneA, 1.0f);
        EXPECT_EQ(vertex.boneD, 1.0f);
        EXPECT_EQ(vertex.boneWorldX, 10.0f);
        EXPECT_EQ(vertex.boneWorldY, 0.0f);
    }
    // The left and right corners must take different columns of the texture.
    EXPECT_NE(mesh.GetVertices()[0].u, mesh.GetVertices()[1].u);
}

TEST_F(SpineMeshes, AWeightedMeshCarriesSkeletonPositionsAndTheIdentity)
{
    // Vertex 0 half on root and half on body (10 right of root); the others on body alone.
    const SpineMesh mesh = Build(R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10, "rotation": 90}],
"slots": [{"name": "cloth", "bone": "root", "attachment": "cloth"}],
"skins": {"default": {"cloth": {"cloth": {"type": "mesh", "path": "green", "uvs": [0, 1, 1, 1, 0.5, 0],
  "triangles": [0, 2, 1], "hull": 3, "width": 4, "height": 4,
  "vertices": [2, 0, 0, 0, 0.5, 1, 0, 0, 0.5, 1, 1, 2, 0, 1, 1, 1, 0, 4, 1]}}}}})");
    // The vertex list has 19 numbers for 6 texture coordinates, and that difference marks a mesh
    // as weighted in Spine's format. Vertex 0 mixes the origin of root at x 0 with that of body at
    // x 10, half each, which gives (5, 0).
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    const std::vector<uint16_t> indices(mesh.GetIndices().begin(), mesh.GetIndices().begin() + 3);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1}));
    // body is turned a quarter: its (2, 0) lies at (10, 2) and its (0, 4) at (6, 0).
    const float positions[3][2] = {{5, 0}, {10, 2}, {6, 0}};
    // Several bones can move one vertex, so no single bone transform would fit it. The positions
    // are already worked out in skeleton space, and the identity keeps them from being moved a
    // second time.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SpineVertex& vertex = mesh.GetVertices()[size_t(i)];
        EXPECT_NEAR(vertex.x, positions[i][0], 1e-4f);
        EXPECT_NEAR(vertex.y, positions[i][1], 1e-4f);
        EXPECT_EQ(vertex.boneA, 1.0f);
        EXPECT_EQ(vertex.boneB, 0.0f);
        EXPECT_EQ(vertex.boneC, 0.0f);
        EXPECT_EQ(vertex.boneD, 1.0f);
        EXPECT_EQ(vertex.boneWorldX, 0.0f);
        EXPECT_EQ(vertex.boneWorldY, 0.0f);
    }
}

// The alpha that counts is the product of slot and object. In the last case it is 1 / 255 * 0.1,
// about 0.0004, which lies below the limit although neither factor is 0.
TEST_F(SpineMeshes, TransparentSlotsAndTransparentObjectsWriteNothing)
{
    const struct
    {
        const char* name;
        const char* colour;
        float objectAlpha;
        uint32_t vertices;
    } cases[] = {
        {"opaque", "ffffffff", 1.0f, 4},
        {"slot alpha 0", "ffffff00", 1.0f, 0},
        {"object alpha 0", "ffffffff", 0.0f, 0},
        {"product below 0.001", "ffffff01", 0.1f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The build succeeds even when the slot is transparent; such a mesh is merely empty.
        SpineMesh mesh = Build(OneSlot(c.colour, ""));
        // Filling starts over and does not append: after the build the opaque case still has 4
        // vertices, not 8.
        mesh.Fill(*m_Animation->GetSkeleton(), c.objectAlpha);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        // Four vertices give 4 / 4 * 6 = 6 indices, and no vertices give none.
        EXPECT_EQ(mesh.GetIndexCount(), c.vertices / 4 * 6);
        EXPECT_EQ(mesh.GetDrawRanges().size(), c.vertices ? 1u : 0u);
    }
}

// The build tries the last animation first, and hide removes the only attachment at time 0, so it
// falls back to show.
TEST_F(SpineMeshes, WhenTheLastAnimationShowsNothingTheBuildPosesThePreviousOne)
{
    SpineMesh mesh = Build(OneSlot("ffffffff", R"(
"show": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 5}]}}},
"hide": {"slots": {"s": {"attachment": [{"time": 0, "name": null}]}}})"));
    // Confirms that hide really is the last of the two, on which the case depends.
    ASSERT_EQ(m_Animation->GetAnimationName(1), std::string("hide"));
    EXPECT_EQ(m_Animation->GetCurrentAnimationName(0), std::string("show"));
    EXPECT_EQ(mesh.GetIndexCount(), 6u);
    // The bone starts at y 0 and show lifts it by 5 at its last key, so the value 5 tells that the
    // animation was posed at its end and not at its start.
    EXPECT_EQ(mesh.GetVertices()[0].boneWorldY, 5.0f);
}
}
