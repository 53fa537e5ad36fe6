// An asset module over a folder of the test's own, mounted in front: for fixtures that register a few
// resources of their own files. Start before the test, Stop after it.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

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

    // Deletes what is registered under the name.
    void ForgetResource(const char* name)
    {
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        if (Orvane::CResourceBase* old = resources->GetResource(name))
            resources->DeleteResource(old);
    }
    // The text as the file of an XML file resource of that name, in place of what was registered
    // under it; loaded unless told otherwise.
    void RegisterXmlFile(const char* name, const std::string& text, bool load = true)
    {
        ForgetResource(name);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        const std::string file = "doc" + std::to_string(m_XmlFiles++) + ".xml";
        m_Dir.WriteFile(file, text);
        auto* xml =
            new Orvane::CResourceXmlFile(file.c_str(), Orvane::CResourceXmlFile::CParams(), resources);
        resources->AddResource(name, xml);
        if (load) {
            LogCapture quiet;
            xml->Load();
            xml->FinishLoad();
        }
    }

    TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    int m_XmlFiles = 0;
};
}
