// Camera resources: ".cam" sets of both versions read into their cameras (field of view rules,
// targets only for type 0, directions from the orientation, keys and time per key, cut names), the
// two-step load and the unload, and damaged, foreign and missing files refused with a message.
#include "Framework/Resources/Camera/ovResourceCamera.h"
#include "ResourceFileFixture.h"
#include "camwriter/CamWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Used for values that pass through trigonometry or the quaternion formula. Numbers copied
// straight from the file are compared with EXPECT_FLOAT_EQ or exactly.
constexpr float kTolerance = 1e-5f;

// The values differ from one another so that a reader taking a neighbouring field is caught: fov
// is 1 while fovIgnored is 9, and the two key lists have 3 and 5 entries.
CamWriter::Camera SampleCamera()
{
    CamWriter::Camera c;
    c.length = 10.0f;
    c.name = "Intro";
    c.type = 0;
    c.valueA = 1.5f;
    c.valueB = 2.5f;
    c.fov = 1.0f;
    c.fovIgnored = 9.0f;
    c.valueC = 3.5f;
    c.position[0] = 1;
    c.position[1] = 2;
    c.position[2] = 3;
    c.target[0] = 4;
    c.target[1] = 5;
    c.target[2] = 6;
    // A quarter turn about z.
    c.rotation[2] = 0.70710678f;
    c.rotation[3] = 0.70710678f;
    for (int i = 0; i < 3; ++i)
        c.firstKeys.push_back(CamWriter::Key{float(i), {float(i), 1, 2}, {0, 0, 0, 1}});
    // The times run 0, 0.5, 1, 1.5, 2, so the fifth key has time 2, the value that the reading
    // test expects.
    for (int i = 0; i < 5; ++i)
        c.secondKeys.push_back(CamWriter::Key{float(i) * 0.5f, {7, 8, 9}, {0.5f, 0.5f, 0.5f, 0.5f}});
    return c;
}

class CameraResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        loader = new CResourceCamera::CLoader();
        manager.AddLoader(loader);
    }

    // The null element stands for an entry without attributes. By default the file is looked up in
    // the kind's folder, "Root\Cameras\Intro.cam"; with explicitDir true the folder is left out
    // and the path is "Root\Intro.cam".
    std::unique_ptr<CResourceCamera> Make(const char* fileName, bool explicitDir = false)
    {
        return std::unique_ptr<CResourceCamera>(static_cast<CResourceCamera*>(
            loader->ParseParams("Camera:Test", fileName, nullptr, explicitDir)));
    }
    // Loads and finishes; the set or null.
    const CCameraSplineSet* LoadSet(CResourceCamera& camera)
    {
        // The result of Load is not looked at, because a failed load leaves the set null and
        // callers test for that. The pointer belongs to the resource, so the resource has to
        // outlive its use.
        camera.Load();
        camera.FinishLoad();
        return camera.GetCameraSet();
    }

    CResourceCamera::CLoader* loader = nullptr;
};

TEST_F(CameraResource, LoaderNamesTheFileInItsFolder)
{
    EXPECT_STREQ(loader->GetTypeName().CStr(), "Camera");
    // Null and -1 are the answers of a kind whose entries hold no child list.
    EXPECT_EQ(loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader->GetChildListMode("x"), -1);
    auto camera = Make("Intro");
    EXPECT_STREQ(camera->GetPath().CStr(), "Root\\Cameras\\Intro.cam");
    EXPECT_STREQ(camera->GetTypeName().CStr(), "Camera");
    EXPECT_FALSE(camera->HasChildren());
    EXPECT_STREQ(Make("Intro", true)->GetPath().CStr(), "Root\\Intro.cam");
}

TEST_F(CameraResource, ReadsBothVersionsIntoTheirCameras)
{
    // Starts as a copy of the first camera, target included, and changes what the rules for the
    // second one depend on.
    CamWriter::Camera second = SampleCamera();
    second.name = std::string(60, 'n');
    second.type = 1;
    second.length = 6.0f;
    second.rotation[2] = 0;
    second.rotation[3] = 1;
    second.firstKeys.clear();
    second.secondKeys.resize(2);
    const struct
    {
        uint32_t version;
        // Version 102 stores the angle as it is used. Version 101 is converted: for 1.0, tan(0.5)
        // is about 0.546, times 0.75 gives 0.410, and twice the arc tangent is about 0.778.
        float fov;
    } cases[] = {{102, 1.0f}, {101, 2.0f * std::atan(std::tan(0.5f) * 0.75f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Write("Cameras/Intro.cam",
              CamWriter::CamFile({SampleCamera(), second}, c.version, std::string(300, 'h')));
        auto camera = Make("Intro");
        EXPECT_TRUE(camera->Load());
        EXPECT_FALSE(camera->IsLoaded());
        camera->FinishLoad();
        ASSERT_TRUE(camera->IsLoaded());
        const CCameraSplineSet& set = *camera->GetCameraSet();
        ASSERT_EQ(set.GetCount(), 2u);
        // This is the length of the last camera in the set, 6, and not the 10 of the first or the
        // sum of both.
        EXPECT_FLOAT_EQ(set.GetLastLength(), 6.0f);

        const CCameraSpline& a = set.GetCamera(0);
        EXPECT_STREQ(a.name, "Intro");
        EXPECT_EQ(a.type, 0);
        EXPECT_FLOAT_EQ(a.valueA, 1.5f);
        EXPECT_FLOAT_EQ(a.valueB, 2.5f);
        EXPECT_NEAR(a.fov, c.fov, kTolerance);
        EXPECT_FLOAT_EQ(a.valueC, 3.5f);
        EXPECT_FLOAT_EQ(a.position.z, 3.0f);
        EXPECT_FLOAT_EQ(a.target.x, 4.0f);
        EXPECT_FLOAT_EQ(a.target.z, 6.0f);
        // (2(xy + zw), w² - x² + y² - z², 2(yz - xw)) of the quarter turn about z.
        EXPECT_NEAR(a.direction.x, 1.0f, kTolerance);
        EXPECT_NEAR(a.direction.y, 0.0f, kTolerance);
        EXPECT_NEAR(a.direction.z, 0.0f, kTolerance);
        EXPECT_EQ(a.direction.w, 0.0f);
        ASSERT_EQ(a.firstKeys.size(), 3u);
        ASSERT_EQ(a.secondKeys.size(), 5u);
        EXPECT_FLOAT_EQ(a.firstKeys[2].time, 2.0f);
        EXPECT_FLOAT_EQ(a.firstKeys[2].point[0], 2.0f);
        EXPECT_FLOAT_EQ(a.secondKeys[4].time, 2.0f);
        EXPECT_FLOAT_EQ(a.secondKeys[4].point[2], 9.0f);
        EXPECT_FLOAT_EQ(a.secondKeys[4].rotation[3], 0.5f);
        // Length 10 over the larger of 3 and 5 keys.
        EXPECT_FLOAT_EQ(a.timePerKey, 2.0f);

        const CCameraSpline& b = set.GetCamera(1);
        // The 60 letters written are cut to 49 characters. Constructing a string from b.name also
        // relies on the terminating zero that follows them.
        EXPECT_EQ(std::string(b.name), std::string(49, 'n'));
        EXPECT_EQ(b.type, 1);
        // The file holds the target 4, 5, 6 for this camera too. Its type is 1, so the reader
        // leaves the target at zero.
        EXPECT_EQ(b.target.x, 0.0f);
        EXPECT_EQ(b.target.z, 0.0f);
        EXPECT_FLOAT_EQ(b.position.x, 1.0f);
        // No rotation means w = 1 and the rest 0, and the formula then gives (0, 1, 0): an
        // unturned camera looks along positive y.
        EXPECT_NEAR(b.direction.y, 1.0f, kTolerance);
        EXPECT_TRUE(b.firstKeys.empty());
        // The first list is empty and the second has 2 keys, so the larger count is 2 and 6 / 2 =
        // 3.
        EXPECT_FLOAT_EQ(b.timePerKey, 3.0f);

        camera->Unload();
        EXPECT_FALSE(camera->IsLoaded());
        EXPECT_EQ(camera->GetCameraSet(), nullptr);
    }
}

TEST_F(CameraResource, HorizontalNinetyDegreesOfVersion101IsTheVerticalAngleOfA4To3Frame)
{
    CamWriter::Camera c = SampleCamera();
    // This is a right angle in radians. tan(45 degrees) is 1, times 0.75 is 0.75, and twice its
    // arc tangent is 1.2870022, about 73.7 degrees.
    c.fov = 1.5707964f;
    Write("Cameras/Old.cam", CamWriter::CamFile({c}, 101));
    auto camera = Make("Old");
    const CCameraSplineSet* set = LoadSet(*camera);
    ASSERT_NE(set, nullptr);
    EXPECT_NEAR(set->GetCamera(0).fov, 1.2870022f, kTolerance);
}

TEST_F(CameraResource, CamerasWithoutKeysHaveNoFiniteTimePerKey)
{
    CamWriter::Camera c = SampleCamera();
    c.firstKeys.clear();
    c.secondKeys.clear();
    Write("Cameras/Still.cam", CamWriter::CamFile({c}) + "trailing bytes are not read");
    auto camera = Make("Still");
    const CCameraSplineSet* set = LoadSet(*camera);
    ASSERT_NE(set, nullptr);
    // Time per key is the length over the larger key count, here 10 / 0. The load still succeeds,
    // so code that uses the value has to check for cameras without keys.
    EXPECT_FALSE(std::isfinite(set->GetCamera(0).timePerKey));
    EXPECT_TRUE(set->GetCamera(0).firstKeys.empty());
}

TEST_F(CameraResource, DamagedAndMissingFilesLoadNothingAndSaySo)
{
    const std::string whole = CamWriter::CamFile({SampleCamera()});
    // 11 bytes: the ten letters and the zero that ends the text. The length is given because
    // std::string would otherwise drop that zero.
    const std::string header = std::string("Camera set\0", 11);
    std::string lyingKeys = whole;
    // The first key count sits after the 4 + 6 + 4 x 5 + 12 + 12 + 16 bytes of the camera's fields.
    const size_t firstCount = header.size() + 8 + 4 + 6 + 4 * 6 + 12 + 12 + 16;
    // Read as little endian this is 0x0FFFFFFF, about 268 million keys. The reader has to compare
    // the count with the bytes left before it reserves room for them.
    lyingKeys.replace(firstCount, 4, std::string("\xFF\xFF\xFF\x0F", 4));
    // 0x66 is 102, the supported version, so the row with the huge camera count passes the version
    // check and reaches the check it is meant for. The "no version" row has just one of the four
    // version bytes.
    const struct
    {
        const char* label;
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"missing file", nullptr, "", "Camera: No such file: Root\\Cameras\\Test.cam"},
        {"version 103", "Cameras/Test.cam", CamWriter::CamFile({SampleCamera()}, 103),
         "Camera: \"Root\\Cameras\\Test.cam\": Incorrect camera animation version, theirs 103 - ours 102"},
        {"empty file", "Cameras/Test.cam", "", "ends inside its header"},
        {"no version", "Cameras/Test.cam", header + "\x66", "ends inside its header"},
        {"camera count past the end", "Cameras/Test.cam",
         header + std::string("\x66\0\0\0\xFF\xFF\xFF\xFF", 8), "the camera count runs past the end"},
        {"camera cut short", "Cameras/Test.cam", whole.substr(0, whole.size() - 1), "camera 0 is cut short"},
        {"key count past the end", "Cameras/Test.cam", lyingKeys, "camera 0 is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share the test's directory and write over the same path. The missing file row
        // must therefore stay first, since it writes nothing and would find the file of an earlier
        // row.
        if (c.file != nullptr)
            Write(c.file, c.bytes);
        auto camera = Make("Test");
        CaptureLog();
        EXPECT_FALSE(camera->Load());
        camera->FinishLoad();
        EXPECT_FALSE(camera->IsLoaded());
        EXPECT_NE(TakeLog().find(c.message), std::string::npos);
    }
}

TEST_F(CameraResource, LoadsThroughTheManager)
{
    Write("Cameras/Intro.cam", CamWriter::CamFile({SampleCamera()}));
    CResourceCamera::CParams params;
    params.explicitDir = false;
    CResourceBase* resource = loader->Create("Camera:Intro", "Intro", params);
    // Unlike in Make, the resource is not kept in a unique_ptr but handed to the manager, which
    // then drives the loading.
    manager.AddResource("Camera:Intro", resource);
    manager.RequestResource(resource, false, false);
    // Runs both steps for the requested resource: it is loaded on return without a FinishLoad call
    // here.
    manager.LoadSyncRequested();
    auto* camera = static_cast<CResourceCamera*>(resource);
    ASSERT_TRUE(camera->IsLoaded());
    EXPECT_EQ(camera->GetCameraSet()->GetCount(), 1u);
}
}
