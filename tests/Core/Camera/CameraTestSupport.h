// What the camera tests share: a camera target with a frame the test turns, and vector checks.
#pragma once

#include "Core/Camera/sh_CameraTarget.h"

#include <gtest/gtest.h>

namespace CameraTest
{
struct Vec
{
    float x, y, z;
};

inline void ExpectVector(const Plinth::V4& actual, const Vec& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TestTarget : public KettleCore::Camera::CameraTarget
{
public:
    const Plinth::V4* GetPosition() const override { return &position; }
    const Plinth::V4* GetAxisZ() const override { return &axisZ; }
    const Plinth::V4* GetAxisY() const override { return &axisY; }
    const Plinth::V4* GetAxisX() const override { return &axisX; }

    // A quarter turn about y: x goes to -z and z to +x.
    void TurnQuarterAboutY()
    {
        for (Plinth::V4* axis : {&axisX, &axisY, &axisZ})
            *axis = {axis->z, axis->y, -axis->x, 0.0f};
    }

    Plinth::V4 position{0, 0, 0, 0};
    Plinth::V4 axisZ{0, 0, 1, 0};
    Plinth::V4 axisY{0, 1, 0, 0};
    Plinth::V4 axisX{1, 0, 0, 0};
};
}
