// Shared set-up of the tests of file-backed resource kinds: a temporary directory mounted in front as
// a directory volume, a resource manager rooted at "Root\\" inside it, writers of plain and ".z" files,
// and a capture of what the kinds log.
#pragma once

#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>

using TestSupport::Deflate;
using TestSupport::SizeField;
using TestSupport::ZFile;

namespace ResourceTest
{
// ".z" files that must not load: the stream cut short, garbage, and a size field that lies.
inline std::string TruncatedZFile(const std::string& plain)
{
    const std::string whole = ZFile(plain);
    return whole.substr(0, whole.size() - 6);
}
inline std::string GarbageZFile()
{
    return SizeField(12) + "this is not a zlib stream";
}
inline std::string LyingZFile(const std::string& plain)
{
    return SizeField(static_cast<uint32_t>(plain.size() + 5)) + Deflate(plain);
}

class ResourceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        manager.SetRootPath("Root\\");
    }
    void TearDown() override
    {
        m_Capture.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    // Writes a file below "Root/".
    void Write(const std::string& relativePath, const std::string& bytes)
    {
        m_Dir.WriteFile("Root/" + relativePath, bytes);
    }

    // The first element of a one-element document, for the loaders' ParseParams.
    const tinyxml2::XMLElement* Element(const char* xml)
    {
        m_Entry.Parse(xml);
        return m_Entry.FirstChildElement();
    }

    // What the code under test logs between CaptureLog and TakeLog.
    void CaptureLog() { m_Capture = std::make_unique<TestSupport::LogCapture>(); }
    std::string TakeLog()
    {
        std::string log = m_Capture ? m_Capture->Take() : std::string();
        m_Capture.reset();
        return log;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    tinyxml2::XMLDocument m_Entry;
    // Declared last: destroyed, unloading every resource, before the volume and the directory.
    std::unique_ptr<Orvane::CResourceManager> m_Owner{new Orvane::CResourceManager()};
    Orvane::CResourceManager& manager = *m_Owner;

private:
    std::unique_ptr<TestSupport::LogCapture> m_Capture;
};
}
