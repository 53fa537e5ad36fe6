// Shared set-up of the animation tests: a temporary folder mounted in front as a directory volume,
// files written into it, a capture of the log (ended before death tests, whose fatal message must
// reach stderr), the built-in animator types registered, and small
// comparisons of vectors and quaternions.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Plinth/PxA_Animator.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AnimationTest
{
constexpr float kTolerance = 1e-5f;

class AnimationFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        Plinth::Animation::RegisterBuiltinAnimatorTypes();
        m_Log = std::make_unique<TestSupport::LogCapture>();
    }
    void TearDown() override
    {
        m_Log.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    TestSupport::LogCapture& Captured() { return *m_Log; }
    void EndLogCapture() { m_Log.reset(); }

    void Write(const std::string& path, const std::string& bytes) { m_Dir.WriteFile(path, bytes); }

    // Opens a file written before; the caller closes it.
    Plinth::VirtualFileSystem::CFile* Open(const char* path)
    {
        Plinth::VirtualFileSystem::CFile* file = Plinth::VirtualFileSystem::Open(path);
        EXPECT_NE(file, nullptr) << path;
        return file;
    }

private:
    std::unique_ptr<TestSupport::LogCapture> m_Log;
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

inline void ExpectNear(const Plinth::Qt& actual, const Plinth::Qt& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectNear(const Plinth::V4& actual, float x, float y, float z, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// Rotations about z by an eighth and a quarter turn.
const Plinth::Qt kIdentity{0, 0, 0, 1};
const Plinth::Qt kEighthZ{0, 0, 0.38268343f, 0.92387953f};
const Plinth::Qt kQuarterZ{0, 0, 0.70710678f, 0.70710678f};
}
