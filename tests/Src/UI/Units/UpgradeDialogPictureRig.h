// What the upgrade dialogs' pictures share: a small headless screen, which comes before the rig's
// application context (it reads the screen's size for the text layouts), the shader volume in front
// of the rig's, a game layout read through a copy whose stat rows name the test's factory of the stat
// row class, and the dialog drawn on black for a golden image.
#pragma once

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace UpgradeDialogFixture
{
struct PictureScreen
{
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.003};

    PictureScreen() { Plinth::VirtualFileSystem::Mount(&m_Shaders, Plinth::VirtualFileSystem::kMountFront); }
    ~PictureScreen() { Plinth::VirtualFileSystem::Unmount(&m_Shaders); }
    PictureScreen(const PictureScreen&) = delete;
    PictureScreen& operator=(const PictureScreen&) = delete;

    void ExpectLikeGolden(Orvane::Layout::CLayout2D* layout, const char* golden) const
    {
        TestSupport::ExpectLikeGoldenImage(TestSupport::DrawLayoutOnBlack(layout, *m_Screen), kWidth, kHeight,
                                           golden, kTolerance);
    }

    // The unit's frames as the game runs them, each with its input (none: that is where the buttons
    // enabled since the last frame leave their disabled look), then its layout like the golden image.
    template <typename Unit> void DrawAfterFrames(Unit& unit, int frames, const char* golden) const
    {
        for (int frame = 0; frame < frames; ++frame) {
            Orvane::CMappedInput none;
            unit.ProcessInput(none);
            unit.Update(kFrameStep);
        }
        ExpectLikeGolden(unit.GetLayout(), golden);
    }
    static constexpr float kFrameStep = 0.02f;

    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen =
        std::make_unique<DrawingScreenTest::DrawingScreen>(kWidth, kHeight);
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
};

// A file of the mounted volumes, or nothing.
inline std::string ReadGameFile(const char* path)
{
    namespace VFS = Plinth::VirtualFileSystem;
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return {};
    std::string text(VFS::GetSize(file), '\0');
    VFS::Read(file, text.data(), static_cast<int32_t>(text.size()), true);
    VFS::Close(file);
    return text;
}

// The game's dialog layout with every stat row's class swapped for the test's row factory.
inline std::string WithRowFactory(std::string layout)
{
    const std::string rowClass = "<UI_Control Type=\"string\">UpgradeInfo</UI_Control>";
    const std::string testClass = std::string("<UI_Control Type=\"string\">") + kRowFactory + "</UI_Control>";
    size_t swapped = 0;
    for (size_t at = layout.find(rowClass); at != std::string::npos; at = layout.find(rowClass, at)) {
        layout.replace(at, rowClass.size(), testClass);
        at += testClass.size();
        ++swapped;
    }
    EXPECT_GT(swapped, 0u) << "the layout has no stat row";
    return layout;
}
}
