// Asset module. The kinds join the loader table in its fixed order as they are built; the texture
// group, the image data loaders, the built-in shader interfaces and the text system come with
// video memory, shaders and text.
#include "Framework/Core/Assets/ovAssetModule.h"

#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Json/ovResourceJsonFile.h"
#include "Framework/Resources/ResourceList/ovResourceDescriptorList.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Script/ovResourceScript.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Timer.h"

namespace Orvane
{
namespace
{
constexpr int32_t kAssetPriority = 8;
}

CAssetModule::CAssetModule(const char* rootPath)
    : IModule("AssetModule", MODULE_ASSET, kAssetPriority), TModuleInstance<CAssetModule>(this),
      m_RootPath(rootPath ? rootPath : "")
{
}

CAssetModule::~CAssetModule()
{
    Shutdown();
}

bool CAssetModule::Init()
{
    const bool wasOff = IModule::Init();
    if (m_ResourceManager)
        return wasOff;

    m_ResourceManager = std::make_unique<CResourceManager>();
    m_ResourceManager->SetRootPath(m_RootPath);
    InstallResourceListReader(*m_ResourceManager);

    // Table order: Font, Texture, Camera, Buffer, Sound, Script, Spline, Effect, RenderTarget,
    // Collision, Layout2D, TexAnim, Graph, Mask, TextureAtlas, XmlFile, ResourceList, SpineAnim,
    // Shader, Dictionary, JsonFile.
    m_ResourceManager->AddLoader(new CResourceBuffer::CLoader());
    m_ResourceManager->AddLoader(new CResourceScript::CLoader());
    m_ResourceManager->AddLoader(new CResourceXmlFile::CLoader());
    m_ResourceManager->AddLoader(new CResourceDescriptorList::Loader(m_ResourceManager.get()));
    m_ResourceManager->AddLoader(new ResourceJsonFile::Loader());

    CScriptManager::SetResourceManager(m_ResourceManager.get());

    m_ResourceManager->CreateGroup(kSystemGroup);
    m_ResourceManager->LoadDescriptors(kSystemResourceList, kSystemGroup);
    m_ResourceManager->RequestGroup(kSystemGroup, true, false);
    m_ResourceManager->LoadSyncRequested();
    return wasOff;
}

bool CAssetModule::Shutdown()
{
    const bool wasOn = IModule::Shutdown();
    if (!m_ResourceManager)
        return wasOn;
    m_ResourceManager->ReleaseGroup(kSystemGroup, true, false);
    m_ResourceManager->UnloadUnused();
    CScriptManager::SetResourceManager(nullptr);
    m_ResourceManager.reset();
    return wasOn;
}

void CAssetModule::Update()
{
    if (m_ResourceManager)
        m_ResourceManager->Update(Plinth::Timer::GetFrameDelta());
}

void CAssetModule::SetRootPath(const char* path)
{
    m_RootPath = path ? path : "";
    if (m_ResourceManager)
        m_ResourceManager->SetRootPath(m_RootPath);
}
}
