// An asset module over a folder of the test's own, mounted in front: for fixtures that register a few
// resources of their own files. Start before the test, Stop after it.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace TestSupport
{
class TempDirAssets
{
protected:
    // Without a system resource list the module says so and runs without it; that is kept quiet.
    void StartAssets()
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        LogCapture quiet;
        ASSERT_TRUE(m_Assets.Init());
    }
    void StopAssets()
    {
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
};
}
