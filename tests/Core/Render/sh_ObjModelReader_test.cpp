// The OBJ reader over small models written here: identical corners merged, only the first shape,
// corners without texture coordinates, the bounds starting at +-100, and the two refusals of
// downloaded content (more vertices than 16-bit indices reach, a file that does not parse).
#include "Core/Render/sh_ObjModelReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using KettleCore::Render::ObjModelGeometry;
using KettleCore::Render::ObjVertex;
using KettleCore::Render::ReadObjModel;

// Passes the text and its length through and leaves the verdict and the error to the caller, so
// the refusal tests can expect false where ReadOrFail expects true.
bool Read(const std::string& text, ObjModelGeometry& geometry, std::string& error)
{
    return ReadObjModel(text.data(), text.size(), geometry, error);
}

// Returns a value, so it can only use EXPECT: the ASSERT macros need a void function. After a
// failed read the test goes on with whatever geometry holds, so callers assert the vertex count
// before they index into it.
ObjModelGeometry ReadOrFail(const std::string& text)
{
    ObjModelGeometry geometry;
    std::string error;
    EXPECT_TRUE(Read(text, geometry, error)) << error;
    return geometry;
}

// The fourth position component and the colour take no arguments because the reader gives each
// vertex checked here the same ones: w 1 and all channels 255.
void ExpectVertex(const ObjVertex& vertex, float x, float y, float z, float u, float v)
{
    EXPECT_FLOAT_EQ(vertex.x, x);
    EXPECT_FLOAT_EQ(vertex.y, y);
    EXPECT_FLOAT_EQ(vertex.z, z);
    EXPECT_FLOAT_EQ(vertex.w, 1.0f);
    for (uint8_t channel : vertex.colour)
        EXPECT_EQ(channel, 255);
    EXPECT_FLOAT_EQ(vertex.u, u);
    EXPECT_FLOAT_EQ(vertex.v, v);
}

// A quad of two triangles sharing an edge: four distinct corners, six indices.
constexpr const char* kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "f 1/1 2/2 3/3\nf 3/3 4/4 1/1\n";

TEST(ObjModelReader, IdenticalCornersAreStoredOnceAndIndexedInFaceOrder)
{
    const ObjModelGeometry geometry = ReadOrFail(kQuad);
    ASSERT_EQ(geometry.vertices.size(), 4u);
    // The second face starts at corner 3/3, already stored as 2, then adds 4/4 as 3 and returns to
    // 1/1 as 0, which gives 2, 3, 0.
    EXPECT_EQ(geometry.indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    ExpectVertex(geometry.vertices[0], 0, 0, 0, 0, 0);
    ExpectVertex(geometry.vertices[2], 1, 1, 0, 1, 1);
}

// The same position with another texture coordinate is another vertex.
TEST(ObjModelReader, ASharedPositionWithOtherTextureCoordinatesIsAnotherVertex)
{
    const ObjModelGeometry geometry = ReadOrFail("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 0.5 0.5\n"
                                                 "f 1/1 2/1 3/1\nf 1/2 3/1 2/1\n");
    ASSERT_EQ(geometry.vertices.size(), 4u);
    // In the second face only 1/2 is a new pair, so it becomes vertex 3; 3/1 and 2/1 find vertices
    // 2 and 1 again.
    EXPECT_EQ(geometry.indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    ExpectVertex(geometry.vertices[3], 0, 0, 0, 0.5f, 0.5f);
}

TEST(ObjModelReader, OnlyTheFirstShapeIsRead)
{
    const ObjModelGeometry geometry = ReadOrFail("o First\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                                 "o Second\nv 5 5 5\nv 6 5 5\nv 5 6 5\nf 4 5 6\n");
    // Face indices in an OBJ file count through the whole file, so the second shape uses positions
    // 4 to 6. Six positions are parsed, but only the three that the first shape's corners use
    // become vertices.
    ASSERT_EQ(geometry.vertices.size(), 3u);
    EXPECT_EQ(geometry.indices.size(), 3u);
    // The second shape reaches x = 6, so a maximum of 1 shows that it does not widen the bounds
    // either.
    EXPECT_FLOAT_EQ(geometry.boundsMax.x, 1.0f);
}

TEST(ObjModelReader, CornersWithoutTextureCoordinatesGetZero)
{
    // The form 1//1 gives a position and a normal and leaves the texture coordinate out.
    const ObjModelGeometry geometry = ReadOrFail("v 0 0 0\nv 2 0 0\nv 0 3 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
    ASSERT_EQ(geometry.vertices.size(), 3u);
    ExpectVertex(geometry.vertices[1], 2, 0, 0, 0, 0);
    ExpectVertex(geometry.vertices[2], 0, 3, 0, 0, 0);
}

TEST(ObjModelReader, QuadFacesAreTriangulated)
{
    const ObjModelGeometry geometry = ReadOrFail("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    EXPECT_EQ(geometry.vertices.size(), 4u);
    // Two triangles of three corners each share two of the four vertices. The indices themselves
    // are not compared, so the test does not depend on which diagonal splits the quad.
    EXPECT_EQ(geometry.indices.size(), 6u);
}

// The bounds start at (100, 100, 100) and (-100, -100, -100) and only widen.
TEST(ObjModelReader, BoundsWidenFromTheirStartingValues)
{
    // A model wholly beyond a starting value keeps that value on the near side. With x of 150, 200
    // and 120 the minimum stays 100, since 120 is not below it, while the maximum rises from -100
    // to 200. On z the third case mirrors this: the maximum stays -100 and the minimum falls to
    // -200.
    const struct
    {
        const char* name;
        const char* text;
        Vector4 min, max;
    } cases[] = {
        {"inside", "v -1 2 -3\nv 4 -5 6\nv 0 0 0\nf 1 2 3\n", {-1, -5, -3, 0}, {4, 2, 6, 0}},
        {"beyond +100 on x", "v 150 0 0\nv 200 1 0\nv 120 0 1\nf 1 2 3\n", {100, 0, 0, 0}, {200, 1, 1, 0}},
        {"beyond -100 on z",
         "v 0 0 -150\nv 1 0 -120\nv 0 1 -200\nf 1 2 3\n",
         {0, 0, -200, 0},
         {1, 1, -100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjModelGeometry geometry = ReadOrFail(c.text);
        EXPECT_FLOAT_EQ(geometry.boundsMin.x, c.min.x);
        EXPECT_FLOAT_EQ(geometry.boundsMin.y, c.min.y);
        EXPECT_FLOAT_EQ(geometry.boundsMin.z, c.min.z);
        EXPECT_FLOAT_EQ(geometry.boundsMax.x, c.max.x);
        EXPECT_FLOAT_EQ(geometry.boundsMax.y, c.max.y);
        EXPECT_FLOAT_EQ(geometry.boundsMax.z, c.max.z);
        // The w of both bounds is 0 in every case, unlike the 1 in a vertex, and is checked apart
        // from the table's values.
        EXPECT_FLOAT_EQ(geometry.boundsMin.w, 0.0f);
        EXPECT_FLOAT_EQ(geometry.boundsMax.w, 0.0f);
    }
}

// A strip of triangles over count distinct positions, each corner once per triangle it is in.
std::string Strip(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i % 2) + " 0\n";
    // OBJ indices count from 1, so five positions give the faces 1 2 3, 2 3 4 and 3 4 5, and each
    // position is used. Writing i + 2 <= count rather than i <= count - 2 keeps the unsigned value
    // from wrapping for counts below 2.
    for (size_t i = 1; i + 2 <= count; ++i)
        text += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    return text;
}

TEST(ObjModelReader, SixteenBitIndicesReachExactlySixtyFiveThousandFiveHundredAndThirtySixVertices)
{
    ObjModelGeometry geometry;
    std::string error;
    ASSERT_TRUE(Read(Strip(ObjModelGeometry::kMaxVertices), geometry, error)) << error;
    EXPECT_EQ(geometry.vertices.size(), ObjModelGeometry::kMaxVertices);
    // The last corner of the last face is the first use of the last position, so it takes the
    // highest index, 65535, the largest a uint16_t holds.
    EXPECT_EQ(geometry.indices.back(), 65535);

    // One more distinct position would need index 65536, so the whole model is refused rather than
    // cut short or wrapped to index 0.
    EXPECT_FALSE(Read(Strip(ObjModelGeometry::kMaxVertices + 1), geometry, error));
    EXPECT_EQ(error, "more than 65536 distinct vertices");
}

TEST(ObjModelReader, ModelsThatDoNotParseAreRefusedWithTheReason)
{
    // OBJ indices start at 1, so 0 names no vertex. The third case has valid positions and fails
    // only on texture coordinate 7, where one was read.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"face index zero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
        {"face beyond the vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"},
        {"texture coordinate beyond those read", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjModelGeometry geometry;
        std::string error;
        EXPECT_FALSE(Read(c.text, geometry, error));
        // Only the presence of a reason is required; its wording is left open, unlike that of the
        // vertex limit.
        EXPECT_FALSE(error.empty());
    }
}
}
