// Spline resources: the splines of written files, the loader's path rule and registration, loads in
// the background, and files that are missing, damaged or of another version.
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spline/ovResourceSpline.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"
#include "geometrywriter/SplineWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;
using SplineWriter::Point;

namespace
{
// Checks spline resources against binary files composed by SplineWriter. A file is a header with
// version and spline count, followed by records of a closed flag, a point count and the points;
// Load checks and reads them, and FinishLoad publishes the set. Counts that do not fit in the file
// fail the load with a message, while a wrong version, a spline without points or a truncated
// header ends the process. Add registers resources with the fixture's manager, so a test that
// reuses a name deletes the earlier resource first.
const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class SplineResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        // In this style a death test starts the program anew and repeats the test up to the dying
        // statement, so SetUp and the Write calls run again in the child process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ResourceFiles::SetUp();
        loader = new CResourceSpline::CLoader();
        manager.AddLoader(loader);
    }

    // Add("Paths\\Route") registers "Spline:Paths\Route"; the loader adds root, folder and
    // extension to form the path.
    CResourceSpline* Add(const char* fileName)
    {
        const std::string name = std::string("Spline:") + fileName;
        auto* resource = static_cast<CResourceSpline*>(
            loader->ParseParams(name.c_str(), fileName, Element("<Spline/>"), false));
        manager.AddResource(name.c_str(), resource);
        return resource;
    }

    CResourceSpline::CLoader* loader = nullptr;
};

TEST_F(SplineResource, LoadsEverySplineOfAWrittenFile)
{
    // A long header is skipped whole; a closed flag of any non-zero value closes.
    Write("Splines/Paths/Route.spl", SplineWriter::Header(3, 102, std::string(120, 'h')) +
                                         SplineWriter::SplineRecord(1, 4, kSquare) +
                                         SplineWriter::SplineRecord(0, 2, {{3, 4, 0}, {0, 0, 0}}) +
                                         SplineWriter::SplineRecord(-7, 1, {{2, 2, 2}}));
    CResourceSpline* resource = Add("Paths\\Route");
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Splines\\Paths\\Route.spl");
    EXPECT_STREQ(resource->GetTypeName().CStr(), "Spline");
    EXPECT_FALSE(resource->HasChildren());

    ASSERT_TRUE(resource->Load());
    EXPECT_FALSE(resource->IsLoaded());
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    const CSplineSet& set = *resource->GetSplines();
    ASSERT_EQ(set.GetCount(), 3u);

    const CSpline& square = set.GetSpline(0);
    EXPECT_TRUE(square.IsClosed());
    // A closed spline stores its first point again at the end, so four corners become five points.
    // The closing side then counts towards the length: 4 sides of 1 make 4.
    ASSERT_EQ(square.GetPoints().size(), 5u);
    EXPECT_EQ(square.GetPoints()[4].x, 0.0f);
    EXPECT_EQ(square.GetPoints()[4].y, 0.0f);
    EXPECT_FLOAT_EQ(square.GetLength(), 4.0f);
    EXPECT_EQ(square.GetCurve().GetPointCount(), 5u);
    // Halfway round the square lies its third corner (1, 1, 0), and a Catmull-Rom curve passes
    // through its points, so y is exactly 1.
    EXPECT_EQ(square.GetCurve().EvaluateCatmullRom(0.5f).y, 1.0f);

    const CSpline& open = set.GetSpline(1);
    EXPECT_FALSE(open.IsClosed());
    EXPECT_EQ(open.GetPoints().size(), 2u);
    // From (3, 4) to (0, 0) is the 3-4-5 triangle. The spline keeps its two points, but the curve
    // receives a third between them, the midpoint (1.5, 2).
    EXPECT_FLOAT_EQ(open.GetLength(), 5.0f);
    ASSERT_EQ(open.GetCurve().GetPointCount(), 3u);
    EXPECT_EQ(open.GetCurve().GetPoints()[1].x, 1.5f);
    EXPECT_EQ(open.GetCurve().GetPoints()[1].y, 2.0f);

    const CSpline& single = set.GetSpline(2);
    EXPECT_TRUE(single.IsClosed());
    // Closing a single point duplicates it, which gives two points at the same place and a length
    // of 0.
    EXPECT_EQ(single.GetPoints().size(), 2u);
    EXPECT_EQ(single.GetLength(), 0.0f);
    // The filler after each point's coordinates never reaches w.
    EXPECT_EQ(single.GetPoints()[0].w, 0.0f);

    // The references to the set and its splines taken above must not be used after this call.
    resource->Unload();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetSplines(), nullptr);
}

TEST_F(SplineResource, LoadsInTheBackground)
{
    Write("Splines/Loop.spl", SplineWriter::Encode({{true, kSquare}}));
    CResourceSpline* resource = Add("Loop");
    // The request alone loads nothing here; the asynchronous load is started next, and the update
    // loop runs until the manager has finished it, so the test never calls FinishLoad itself.
    manager.RequestResource(resource, false, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(UpdateUntilLoaded(manager));
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_FLOAT_EQ(resource->GetSplines()->GetSpline(0).GetLength(), 4.0f);
}

// A point takes 16 bytes and the flag and count before it 8, so a one-point record is 24 bytes. In
// the cut-off row 19 bytes remain after the header of spline 1: its point's 16 and the 3 stray
// ones. It needs 24, namely 16 for the point and 8 for the header of the spline still to come.
TEST_F(SplineResource, MissingFilesAndCountsBeyondTheFileFailTheLoad)
{
    const std::string point = SplineWriter::SplineRecord(0, 1, {{1, 2, 3}});
    const struct
    {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"missing", "", "Spline: No such file: Root\\Splines\\Bad.spl"},
        {"spline count", SplineWriter::Header(3),
         "Spline \"Root\\Splines\\Bad.spl\": 3 splines do not fit in "
         "the 0 bytes left"},
        {"huge spline count", SplineWriter::Header(0xFFFFFFFFu) + point,
         "\": 4294967295 splines do not fit in the 24 bytes left"},
        {"point count", SplineWriter::Header(1) + SplineWriter::SplineRecord(0, 1000, {{1, 2, 3}, {4, 5, 6}}),
         "\": spline 0 of 1 needs 16000 bytes for its 1000 points and the splines after it, 32 are left"},
        {"a later spline cut off", SplineWriter::Header(3) + point + point + std::string("\1\0\0", 3),
         "\": spline 1 of 3 needs 24 bytes for its 1 points and the splines after it, 19 are left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one file name. The "missing" row writes nothing and has to stay first,
        // because a later row's Bad.spl would remain on disk.
        if (!c.bytes.empty())
            Write("Splines/Bad.spl", c.bytes);
        CResourceSpline* resource = Add("Bad");
        CaptureLog();
        EXPECT_FALSE(resource->Load());
        resource->FinishLoad();
        EXPECT_FALSE(resource->IsLoaded());
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // Frees the name "Spline:Bad", which the next row registers again.
        manager.DeleteResource(resource);
    }
}

TEST_F(SplineResource, AnotherVersionASplineWithoutPointsAndAShortHeaderAreFatal)
{
    const std::string point = SplineWriter::SplineRecord(0, 1, {{1, 2, 3}});
    Write("Splines/Old.spl", SplineWriter::Header(1, 101) + point);
    // The first spline is valid, so the message must name index 1, counted from zero.
    Write("Splines/Empty.spl", SplineWriter::Header(2) + point + SplineWriter::SplineRecord(1, 0, {}));
    Write("Splines/Short.spl", SplineWriter::Header(1).substr(0, 10));
    // Add runs inside the death statement, so these resources are registered in the child process
    // and never in the parent's manager.
    EXPECT_DEATH(Add("Old")->Load(), "Incorrect spline version, theirs 101 - ours 102");
    EXPECT_DEATH(Add("Empty")->Load(), "SPline\\[1\\] contains zero points");
    EXPECT_DEATH(Add("Short")->Load(), "End of file on \"IosDir\\(.*\\)://\"");
}

TEST(SplineResourceKind, TheAssetModuleRegistersIt)
{
    CAssetModule module("");
    module.Init();
    // The lookup uses lower case although the type name is "Spline", so it also shows that case
    // does not matter when finding a loader.
    CResourceLoader* loader = module.GetResourceManager()->FindLoader("spline");
    ASSERT_NE(dynamic_cast<CResourceSpline::CLoader*>(loader), nullptr);
    EXPECT_STREQ(loader->GetFolder().CStr(), "Splines\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".spl");
    module.Shutdown();
}
}
