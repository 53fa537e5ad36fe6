#include "Src/Utilities/sh_ManagementState.h"

#include "Core/Camera/sh_CameraPlanes.h"
#include "Core/Render/Shader/ShaderHelperFixture.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Framework/ResourceTestKind.h"
#include "Src/UI/sh_ResourceHelper.h"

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

// The switcher's slots name only the fonts the manager has: here the Japanese pair and the Korean
// placeholder.
TEST(ManagementStateFontsTest, TheLanguageFontSlotsNameTheFontsThatExist)
{
    namespace Helper = Skyhaul::ResourceHelper;
    using Slot = Helper::LanguageSlot;
    Orvane::CResourceManager resources;
    for (const char* name :
         {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP", "Font:GUI.Fonts.Empty_KO"})
        resources.AddResource(name, ResourceTest::MakeResource(name, &resources));
    Helper::SetActiveFont(Slot::Chinese, "Font:Stale");
    Skyhaul::ManagementState::SetUpLanguageFonts(&resources);
    EXPECT_EQ(Helper::GetResourceManager(), &resources);
    const struct
    {
        Slot slot;
        const char* language;
        const char* active;
    } cases[] = {{Slot::Japanese, "Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP"},
                 {Slot::Korean, "", "Font:GUI.Fonts.Empty_KO"},
                 {Slot::Chinese, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        EXPECT_EQ(Helper::GetLanguageFont(c.slot), c.language);
        EXPECT_EQ(Helper::GetActiveFont(c.slot), c.active);
    }
    Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
}
}
