// Dummy objects: the hit mesh from XML and binary records or from the Size, the hit test in the
// object's frame (position, angle, then scale), the mesh bounds, and copies with their own mesh.
#include "Framework/Layout/KindFiles.h"
#include "support/LogCapture.h"

#include <cmath>
#include <memory>

using namespace LayoutTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

class DummyRecords : public KindFiles
{
protected:
    // Each record gets the Size 2;1, so a mesh taken from the Size always has corners at x -1 and
    // 1 and y -0.5 and 0.5. The result is null if the loaded object is not a dummy, and callers
    // assert on that.
    const CDummyObject* Dummy(const std::string& version, const std::string& body)
    {
        return dynamic_cast<const CDummyObject*>(LoadXml(
            version,
            "<Object Type=\"Dummy\" Name=\"D\"><Properties><Size Type=\"Vector2\">2;1</Size></Properties>" +
                body + "</Object>"));
    }
};

// Each vertex reads as position, texture coordinate and alpha. The rectangle is written as two
// triangles of three vertices, so two of its corners appear twice.
const char* const kSizeRectangle =
    "dummy mesh=(-1,0.5;0,1;255)(-1,-0.5;0,0;255)(1,-0.5;1,0;255)(1,-0.5;1,0;255)"
    "(1,0.5;1,1;255)(-1,0.5;0,1;255)";

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores only.
struct SMeshCase
{
    const char* name;
    const char* version;
    const char* mesh;
    const char* expected;
};

// Length counts single numbers, not vertices: 8 values are four corners of two coordinates each. A
// damaged mesh, such as one with 7 values or with index 3 for three vertices, falls back to the
// Size, while lengths of 0 are valid and give a mesh with no vertices.
const SMeshCase kMeshes[] = {
    {"OlderLayoutsTakeTheSize", "1.7",
     "<Mesh><Vertices Length=\"6\">0;0;1;0;0;1</Vertices><UV Length=\"6\">0;0;1;0;0;1</UV>"
     "<Indices Length=\"3\">0;1;2</Indices></Mesh>",
     kSizeRectangle},
    {"IndicesAreExpanded", "1.8",
     "<Mesh><Vertices Length=\"8\">0;0;1;0;1;1;0;1</Vertices><UV Length=\"8\">0;0;1;0;1;1;0;1</UV>"
     "<Indices Length=\"6\">0;1;2;2;3;0</Indices></Mesh>",
     "dummy mesh=(0,0;0,0;255)(1,0;1,0;255)(1,1;1,1;255)(1,1;1,1;255)(0,1;0,1;255)(0,0;0,0;255)"},
    {"NoIndicesIsAnEmptyMesh", "1.8",
     "<Mesh><Vertices Length=\"0\"></Vertices><UV Length=\"0\"/><Indices Length=\"0\"/></Mesh>",
     "dummy mesh="},
    {"SevenVertexValuesTakeTheSize", "1.8",
     "<Mesh><Vertices Length=\"7\">0;0;1;0;0;1;5</Vertices><UV Length=\"7\">0;0;1;0;0;1;5</UV>"
     "<Indices Length=\"3\">0;1;2</Indices></Mesh>",
     kSizeRectangle},
    {"AMissingLengthTakesTheSize", "1.8",
     "<Mesh><Vertices>0;0;1;0;0;1</Vertices><UV Length=\"6\">0;0;1;0;0;1</UV>"
     "<Indices Length=\"3\">0;1;2</Indices></Mesh>",
     kSizeRectangle},
    {"AnIndexPastTheVerticesTakesTheSize", "1.8",
     "<Mesh><Vertices Length=\"6\">0;0;1;0;0;1</Vertices><UV Length=\"6\">0;0;1;0;0;1</UV>"
     "<Indices Length=\"3\">0;1;3</Indices></Mesh>",
     kSizeRectangle},
    {"NoMeshTakesTheSize", "1.8", "", kSizeRectangle},
};

// Takes the record helper from one base and the case from the other, so a new case needs only a
// row in the table.
class DummyMeshes : public DummyRecords, public testing::WithParamInterface<SMeshCase>
{
};

TEST_P(DummyMeshes, XmlMeshOrTheSizeRectangle)
{
    const CDummyObject* dummy = Dummy(GetParam().version, GetParam().mesh);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(KindText(dummy), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DummyMeshes, testing::ValuesIn(kMeshes),
                         [](const testing::TestParamInfo<SMeshCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DummyRecords, TheSizeRectangleAndAnEmptyMeshHitAsTheyShould)
{
    const CDummyObject* sized = Dummy("1.8", "");
    ASSERT_NE(sized, nullptr);
    // The rectangle reaches from -1 to 1 and from -0.5 to 0.5, so this point is just inside, the
    // next one is 0.1 too far right, and the third lies exactly on the top edge, which does not
    // count as a hit.
    EXPECT_TRUE(sized->HitTest(Vector2{0.9f, 0.4f}));
    EXPECT_FALSE(sized->HitTest(Vector2{1.1f, 0.0f}));
    EXPECT_FALSE(sized->HitTest(Vector2{0.0f, 0.5f})) << "on the edge";
    const CDummyObject* empty = Dummy("1.8", "<Mesh><Vertices Length=\"0\"/><UV Length=\"0\"/>"
                                             "<Indices Length=\"0\"/></Mesh>");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HitTest(Vector2{0.0f, 0.0f}));
    // The bounds stay 1 wide although the record's Size is 2 wide, so an empty mesh does not fall
    // back to the Size here either.
    EXPECT_FLOAT_EQ(empty->GetBoundsSize().x, 1.0f) << "no vertex leaves the bounds alone";
}

TEST_F(DummyRecords, BinaryMeshTakesTheObjectsColourAndBadCountsTakeTheSize)
{
    LW::LayoutFile file(8);
    LW::ObjectRecord coloured;
    // The binary mesh carries no colour of its own in this test, so the 40 set here must turn up
    // as the alpha of every vertex.
    coloured.common.color[3] = 40;
    // The indices run backwards, so the expanded vertices must come out as (0,1), (1,0), (0,0),
    // not in the order they are stored.
    coloured.typeData = BinaryMesh({0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1}, {2, 1, 0});
    file.AddObject(0, "Coloured", coloured);
    LW::ObjectRecord uneven;
    uneven.common.size = {2, 1};
    // The counts 3 and 2 disagree and no mesh data follows them. The loader must give up on the
    // counts alone and leave the next record where it can still be read.
    uneven.typeData = U32(3) + U32(2) + U32(3);
    file.AddObject(0, "Uneven", uneven);
    LW::ObjectRecord far;
    far.common.size = {2, 1};
    // The last index asks for vertex 5 where there are only three, which is what the logged
    // message names.
    far.typeData = BinaryMesh({0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1}, {0, 1, 5});
    file.AddObject(0, "Far", far);
    LW::LayoutFile old(7);
    LW::ObjectRecord sized;
    sized.common.size = {2, 1};
    old.AddObject(0, "Old", sized);
    // Version 7 records carry no mesh bytes. A loader that looked for them would run into this
    // second record, so finding both objects shows that it did not.
    old.AddObject(15, "After", LW::ObjectRecord());

    CaptureLog();
    const CLayout2D* layout = LoadBinary(file)->GetLayout();
    EXPECT_NE(TakeLog().find("mesh index 2 names vertex 5 of 3"), std::string::npos);
    ASSERT_EQ(layout->GetObjectCount(), 3u);
    EXPECT_EQ(KindText(layout->GetObject(0)), "dummy mesh=(0,1;0,1;40)(1,0;1,0;40)(0,0;0,0;40)");
    EXPECT_EQ(KindText(layout->GetObject(1)), kSizeRectangle);
    EXPECT_EQ(KindText(layout->GetObject(2)), kSizeRectangle);
    const CLayout2D* older = LoadBinary(old)->GetLayout();
    ASSERT_EQ(older->GetObjectCount(), 2u);
    EXPECT_EQ(KindText(older->GetObject(0)), kSizeRectangle);
}

// World scale (2, 1) and a quarter turn: the point is turned back before it is divided, so a point
// the scale would take out after the turn still hits, and the other way round.
TEST(DummyHitTest, PointsAreTurnedBackThenDividedByTheScale)
{
    // The mesh is the default 1 x 1 square, so after the sums a point hits within 0.5 of the
    // centre. (0, -0.8) turns back to (-0.8, 0) and is divided by 2 to -0.4, a hit. (0.8, 0) turns
    // to (0, -0.8), is divided by 1 and misses. Dividing first would swap both results.
    CDummyObject dummy(nullptr);
    dummy.SetAngle(kPi / 2);
    dummy.SetScaleXY(2.0f, 1.0f);
    const struct
    {
        Vector2 point;
        bool hit;
    } cases[] = {
        {{0.0f, -0.8f}, true}, {{0.0f, -0.95f}, true}, {{0.0f, -1.05f}, false}, {{0.8f, 0.0f}, false},
        {{0.4f, 0.0f}, true},  {{0.45f, 0.5f}, true},  {{0.55f, 0.0f}, false},  {{-0.1f, 0.1f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dummy.HitTest(c.point), c.hit) << c.point.x << ", " << c.point.y;

    // A zero scale cannot be divided by, so even the centre point must give a plain miss.
    dummy.SetScaleXY(0.0f, 1.0f);
    EXPECT_FALSE(dummy.HitTest(Vector2{0.0f, 0.0f})) << "a flat dummy hits nothing";
}

TEST(DummyHitTest, OffsetsAndMeshPositionsAreInTheObjectsUnits)
{
    // In portrait with SameSizeOnRot the unit factor is the aspect: the mesh and offset shrink with it.
    SizedPlatform platform;
    platform.width = 1080;
    platform.height = 1920;
    // The platform is set before the context and the dummy are made, so both work with the
    // portrait size.
    Plinth::Platform::SetPlatform(&platform);
    CAppContext context;
    CDummyObject dummy(&context);
    dummy.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{1.0f, 0.0f});
    dummy.Refresh();
    const float aspect = 1080.0f / 1920.0f;
    ExpectNear(dummy.GetWorldTransform()->position, Vector2{aspect, 0.0f});
    // With the aspect 0.5625 the centre is at 0.5625 and the half width is 0.28125, so the right
    // edge lies at 0.84375. This point at about 0.816 is inside, and the next at about 0.872 is
    // outside.
    EXPECT_TRUE(dummy.HitTest(Vector2{aspect + 0.45f * aspect, 0.0f}));
    EXPECT_FALSE(dummy.HitTest(Vector2{aspect + 0.55f * aspect, 0.0f}));
    ExpectNear(dummy.GetBoundsSize(), Vector2{aspect, aspect});
    // The platform is a local object, so the global pointer must be cleared before it goes out of
    // scope. The checks above are EXPECTs, which let the test reach this line even after a
    // failure.
    Plinth::Platform::SetPlatform(nullptr);
}

TEST(DummyObject, BoundsAreTheMeshBoxAndCopiesOwnTheirMesh)
{
    CDummyObject dummy(nullptr);
    dummy.SetName("Area");
    // The dummy takes over the array, so the test does not delete it, and the count passed must
    // match its length. The second pair of each vertex is its position, which makes a triangle
    // with corners (0,0), (2,0) and (0,1).
    dummy.SetMesh(new sgVertex[3]{sgVertex(Plinth::V2{0, 0}, Plinth::V2{0, 0}, RGBA::White),
                                  sgVertex(Plinth::V2{0, 0}, Plinth::V2{2, 0}, RGBA::White),
                                  sgVertex(Plinth::V2{0, 0}, Plinth::V2{0, 1}, RGBA::White)},
                  3);
    dummy.Refresh();
    ExpectNear(dummy.GetBoundsSize(), Vector2{2.0f, 1.0f});
    ExpectNear(dummy.GetBoundsOffset(), Vector2{1.0f, 0.5f});
    EXPECT_TRUE(dummy.ResourcesAvailable());

    std::unique_ptr<IObject> copy(dummy.Clone());
    auto* copied = dynamic_cast<CDummyObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->GetName(), "Area");
    ASSERT_EQ(copied->GetVertexCount(), 3u);
    // Each object must have an array of its own, because the original and the copy are destroyed
    // separately.
    EXPECT_NE(copied->GetVertices(), dummy.GetVertices());
    EXPECT_FLOAT_EQ(copied->GetVertices()[1].x, 2.0f);
    ExpectNear(copied->GetBoundsOffset(), Vector2{1.0f, 0.5f});
    EXPECT_TRUE(copied->HitTest(Vector2{0.5f, 0.25f}));
    // This point lies inside the 2 x 1 bounding box but beyond the slanted side: 1.5 / 2 + 0.5 is
    // 1.25, more than 1. The hit test therefore uses the copied triangle and not just its bounds.
    EXPECT_FALSE(copied->HitTest(Vector2{1.5f, 0.5f}));
}
}
