// Reads the fuzzer's input as a ".res" resource list through a directory volume: declared into a group,
// loaded (the buffer kind may name the list file itself, and a list entry may name it as its own nested
// list), unloaded and undeclared again; then read as a "ResourceList" resource. A crash, a hang, a leak
// or a declared resource that outlives the undeclaring of its list is a finding.
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Json/ovResourceJsonFile.h"
#include "Framework/Resources/ResourceList/ovResourceDescriptorList.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "FuzzSupport.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

std::string g_Dir;
Orvane::CResourceManager* g_Manager = nullptr;

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("res-list");
    // One manager for the whole run: its background loader thread is started once.
    g_Manager = new Orvane::CResourceManager();
    g_Manager->AddLoader(new Orvane::CResourceBuffer::CLoader());
    g_Manager->AddLoader(new Orvane::CResourceXmlFile::CLoader());
    g_Manager->AddLoader(new Orvane::ResourceJsonFile::Loader());
    g_Manager->AddLoader(new Orvane::CResourceDescriptorList::Loader(g_Manager));
    Orvane::InstallResourceListReader(*g_Manager);
}

using FuzzSupport::Check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    FILE* out = std::fopen((g_Dir + "f.res").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    Orvane::CResourceManager& manager = *g_Manager;
    manager.LoadDescriptors("f.res", "G");
    std::vector<std::string> names;
    if (const std::vector<Orvane::CResourceBase*>* group = manager.GetGroupResources("G"))
        for (Orvane::CResourceBase* resource : *group)
            names.emplace_back(resource->GetName());
    manager.RequestGroup("G", true, true);
    manager.LoadSyncRequested();
    manager.ReleaseGroup("G", true, true);
    manager.UnloadUnused();
    manager.UnloadDescriptors("f.res");
    manager.DeleteGroup("G");
    for (const std::string& name : names)
        Check(!manager.HasResource(name.c_str()));

    Orvane::CResourceLoader* loader = manager.FindLoader("ResourceList");
    // The reader leaves each loader at the directory of the last entry it made.
    loader->SetCurrentDirectory("");
    std::unique_ptr<Orvane::CResourceBase> list(loader->ParseParams("ResourceList:F", "f", nullptr, true));
    list->Load();
    list->FinishLoad();
    Check(list->IsLoaded() || !VFS::Exists("f.res"));
    return 0;
}
