// The script resource: the source is read on the loading thread (plain, or a ".z" file: u32
// little-endian uncompressed size, then a zlib stream of that many bytes) and published, and run when
// asked, on the main thread.
#include "Framework/Resources/Script/ovResourceScript.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace Orvane
{
CResourceScript::CLoader::CLoader()
{
    SetTypeName("Script");
    SetFolder("Scripts\\");
    SetExtension(".lua");
}

void CResourceScript::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    // A missing attribute leaves the entry with a script that is read plain and does not run by
    // itself, provided IsXmlAttributeTrue answers false for it.
    params.executeOnLoad = IsXmlAttributeTrue(element, "ExecuteOnLoad");
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceScript::CResourceScript(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceScript::~CResourceScript()
{
    // Unload is called here and not left to the base destructor, because once this destructor has
    // ended a virtual call no longer reaches this class's OnUnload.
    Unload();
}

void CResourceScript::OnUnload()
{
    m_Script.Clear();
}

bool CResourceScript::OnLoad()
{
    auto script = std::make_unique<CScript>();
    const bool read = m_Params.zipped ? script->LoadFromCompressedFile(GetPath().CStr())
                                      : script->LoadFromFile(GetPath().CStr());
    if (!read) {
        // The compressed loader is given the plain path, so the real file name is rebuilt here for
        // the existence test and the messages: "Scripts\a.lua" is looked for as "Scripts\a.lua.z".
        const CString filePath = m_Params.zipped ? GetPath() + ".z" : GetPath();
        if (!Plinth::VirtualFileSystem::Exists(filePath.CStr()))
            Plinth::Log("Script: No such file: %s\n", filePath.CStr());
        else
            Plinth::Log("Script: \"%s\" is not loaded\n", filePath.CStr());
        // Staging null makes the failed attempt explicit, and OnLoadFinished tests for it before
        // running anything.
        m_Script.Stage(nullptr);
        return false;
    }
    m_Script.Stage(std::move(script));
    return true;
}

void CResourceScript::OnLoadFinished()
{
    // The script is published before it runs, so code that it triggers can already reach it
    // through GetScript. Execution waits for this step because OnLoad may be on the loader thread,
    // where no Lua state may be touched.
    CScript* script = m_Script.Publish();
    if (script != nullptr && m_Params.executeOnLoad)
        script->Execute(false);
}

bool CResourceScript::IsLoaded() const
{
    return m_Script.Get() != nullptr;
}

size_t CResourceScript::GetMemorySize() const
{
    const CScript* script = m_Script.Get();
    return script != nullptr ? script->GetSourceSize() : 0;
}
}
