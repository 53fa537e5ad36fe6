#include "Src/Utilities/sh_ManagementState.h"

#include "Core/Camera/sh_CameraPlanes.h"
#include "Core/Render/Shader/ShaderHelperFixture.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"

#include <gtest/gtest.h>

namespace
{
using KettleCore::Render::ShaderHelperRegistry;
using KettleCore::Render::ShaderInterfaceGaussianBlur;

class ManagementStateBlurTest : public ShaderHelperTest::ShaderFiles
{
};

// Both render-target blurs take the settings' tap offset and the cameras' planes.
TEST_F(ManagementStateBlurTest, TheLoadedRenderTargetBlursTakeTheTapOffsetAndTheCameraPlanes)
{
    ShaderHelperRegistry registry;
    KettleCore::Render::RegisterGameShaderHelpers(registry);
    Orvane::CResourceShader* horizontal = Shader("Shader:Shaders.RTBlur.RTBlur_H", "GaussianBlur");
    Orvane::CResourceShader* vertical = Shader("Shader:Shaders.RTBlur.RTBlur_V", "GaussianBlur");
    Load(*horizontal);
    Load(*vertical);
    registry.OnLoadFinished(horizontal);
    registry.OnLoadFinished(vertical);

    Skyhaul::ManagementState::SetUpRenderTargetBlurs(registry, 0.004f);
    for (Orvane::CResourceShader* resource : {horizontal, vertical}) {
        SCOPED_TRACE(resource->GetName());
        const ShaderInterfaceGaussianBlur* blur = InterfaceOf<ShaderInterfaceGaussianBlur>(*resource);
        ASSERT_NE(blur, nullptr);
        EXPECT_FLOAT_EQ(blur->GetTapOffset(), 0.004f);
        EXPECT_FLOAT_EQ(blur->GetNearPlane(), KettleCore::Camera::kNearPlane);
        EXPECT_FLOAT_EQ(blur->GetFarPlane(), KettleCore::Camera::kFarPlane);
    }
    registry.Clear();
}
}
