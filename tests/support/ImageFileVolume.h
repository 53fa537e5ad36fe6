// Image files written into a temporary directory volume, mounted in front while a test runs, and
// loaded through the registered data loaders by their extension.
#pragma once

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestSupport
{
class ImageFileVolume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Volume); }

    // Writes the file and loads it by its extension.
    std::unique_ptr<Plinth::VideoMemory::CData> Load(const std::string& name, const std::string& bytes,
                                                     bool mipmaps = false)
    {
        m_Dir.WriteFile(name, bytes);
        return std::unique_ptr<Plinth::VideoMemory::CData>(
            Plinth::VideoMemory::LoadData(name.c_str(), mipmaps, false));
    }

    TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};
}
