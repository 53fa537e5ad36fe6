// A fixture for tests that project through the engine's render state: the current camera, the view and
// projection matrices, the screen size and the shared matrices all go back to their defaults after each
// test.
#pragma once

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

namespace RenderTest
{
class ProjectionFixture : public testing::Test
{
protected:
    void SetUp() override { Plinth::Render::Init(); }
    void TearDown() override
    {
        CViewCamera::SetCurrent(nullptr);
        Plinth::Render::SetViewMatrix(Plinth::M4::MakeIdentity());
        Plinth::Render::SetProjectionMatrix(Plinth::M4::MakeIdentity());
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
    }
};
}
