// Asset module. The kinds join the loader table in its fixed order as they are built; of the text
// system, the font registry is made so far, for the font resources.
#include "Framework/Core/Assets/ovAssetModule.h"

#include "Framework/Core/Assets/ovErrorAttribute.h"
#include "Framework/Core/Assets/ovFontStyleAttribute.h"

#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Camera/ovResourceCamera.h"
#include "Framework/Resources/Collision/ovResourceCollision.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/Effect/ovResourceEffect.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Graph/ovResourceGraph.h"
#include "Framework/Resources/Json/ovResourceJsonFile.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Mask/ovResourceMask.h"
#include "Framework/Resources/ResourceList/ovResourceDescriptorList.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Script/ovResourceScript.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/Spline/ovResourceSpline.h"
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/Texture/ovDataLoaderJpg.h"
#include "Framework/Resources/Texture/ovDataLoaderJpt.h"
#include "Framework/Resources/Texture/ovDataLoaderWebp.h"
#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Framework/Resources/Texture/ovResourceRenderTarget.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Timer.h"

#include <cstring>

namespace Orvane
{
namespace
{
// The engine's own tags, the escape character, the built-in replacements and the error attribute
// that makes markup problems visible.
void RegisterTextMarkup(Plinth::Text::TextSystem& text)
{
    Plinth::Text::AttributedTextParser* parser = text.GetAttributedTextParser();
    parser->RegisterFactory("style", &FontStyleAttribute::Create);
    parser->RegisterFactory("regular", &RegularStyleAttribute::Create);
    parser->RegisterFactory("italic", &ItalicStyleAttribute::Create);
    parser->RegisterFactory("bold", &BoldStyleAttribute::Create);
    parser->RegisterFactory("italic-bold", &ItalicBoldStyleAttribute::Create);
    parser->SetEscapeCharacter('\\');
    Plinth::Text::ReplacementCache* replacements = text.GetReplacementCache();
    replacements->Add("new-line", Plinth::Text::AttributedText("\n", {}));
    replacements->Add("nbsp", Plinth::Text::AttributedText("\xC2\xA0", {}));
    replacements->Add("zwsp", Plinth::Text::AttributedText("\xE2\x80\x8B", {}));
    text.GetErrorAttributeFactory()->Set(&ErrorAttribute::Create);
}

constexpr int32_t kAssetPriority = 8;
constexpr const char* kDefaultTextureName = "Texture:System.Textures.Default";
constexpr const char* kDefaultTextureFile = "System/Textures/Default";
constexpr int32_t kDefaultTextureSize = 8;
constexpr uint8_t kDefaultTextureByte = 0xFF;

// The renderer releases textures through it.
Plinth::VideoMemory::CTextureGroup* g_DefaultTextureGroup = nullptr;

// 8 x 8 opaque white from memory, in no folder.
void CreateDefaultTexture(CResourceManager& manager)
{
    CResourceTexture::CParams params;
    params.explicitDir = true;
    params.fromMemory = true;
    params.format = CResourceTexture::FormatJpt;
    params.widthInMemory = kDefaultTextureSize;
    params.heightInMemory = kDefaultTextureSize;
    CResourceLoader* loader = manager.FindLoader(CResourceTexture::kKindName);
    auto* texture =
        static_cast<CResourceTexture*>(loader->Create(kDefaultTextureName, kDefaultTextureFile, params));
    std::memset(texture->GetMemoryPixels(), kDefaultTextureByte,
                size_t(kDefaultTextureSize) * kDefaultTextureSize * 4);
    manager.AddResource(kDefaultTextureName, texture);
}
}

Plinth::VideoMemory::CTextureGroup* CAssetModule::GetDefaultTextureGroup()
{
    return g_DefaultTextureGroup;
}

CAssetModule::CAssetModule(const char* rootPath)
    : IModule("AssetModule", MODULE_ASSET, kAssetPriority), TModuleInstance<CAssetModule>(this),
      m_RootPath(rootPath ? rootPath : "")
{}

CAssetModule::~CAssetModule()
{
    Shutdown();
}

bool CAssetModule::Init()
{
    const bool wasOff = IModule::Init();
    if (m_ResourceManager)
        return wasOff;

    g_DefaultTextureGroup = new Plinth::VideoMemory::CTextureGroup("");
    // They register their extensions in this order, after the base layer's loaders.
    m_JpegDecoder = std::make_unique<CJpegDecoder>();
    m_JpgLoader = std::make_unique<CDataLoaderJpg>(m_JpegDecoder.get());
    m_JptLoader = std::make_unique<CDataLoaderJpt>(m_JpegDecoder.get());
    m_WebpLoader = std::make_unique<CDataLoaderWebp>();

    PxAC::SetSoundRoot("");
    PxAC::SetMusicVolume(1.0f);
    PxAC::SetGroupVolume(0, 1.0f);
    m_TextureGroup = static_cast<int32_t>(Plinth::VideoMemory::AllocGroup());
    // Before the manager starts its loader thread, which may read Spine files through them.
    InstallSpineRuntimeHooks();
    m_ResourceManager = std::make_unique<CResourceManager>();
    m_ResourceManager->SetRootPath(m_RootPath);
    InstallResourceListReader(*m_ResourceManager);

    // Table order: Font, Texture, Camera, Buffer, Sound, Script, Spline, Effect, RenderTarget,
    // Collision, Layout2D, TexAnim, Graph, Mask, TextureAtlas, XmlFile, ResourceList, SpineAnim,
    // Shader, Dictionary, JsonFile.
    m_ResourceManager->AddLoader(new CResourceFont::Loader(static_cast<uint32_t>(m_TextureGroup)));
    m_ResourceManager->AddLoader(new CResourceTexture::CLoader(static_cast<uint32_t>(m_TextureGroup)));
    m_ResourceManager->AddLoader(new CResourceCamera::CLoader());
    m_ResourceManager->AddLoader(new CResourceBuffer::CLoader());
    m_ResourceManager->AddLoader(new CResourceSound::Loader());
    m_ResourceManager->AddLoader(new CResourceScript::CLoader());
    m_ResourceManager->AddLoader(new CResourceSpline::CLoader());
    m_ResourceManager->AddLoader(new CResourceEffect::CLoader(static_cast<uint32_t>(m_TextureGroup)));
    m_ResourceManager->AddLoader(new CResourceRenderTarget::CLoader(static_cast<uint32_t>(m_TextureGroup)));
    m_ResourceManager->AddLoader(new CResourceCollision::CLoader());
    m_ResourceManager->AddLoader(new CResourceLayout2D::CLoader(GetContext(), GetDispatcher()));
    m_ResourceManager->AddLoader(new CResourceTexAnim::CLoader());
    m_ResourceManager->AddLoader(new CResourceGraph::CLoader());
    m_ResourceManager->AddLoader(new CResourceMask::CLoader());
    m_ResourceManager->AddLoader(new CResourceTextureAtlas::Loader(static_cast<uint32_t>(m_TextureGroup)));
    m_ResourceManager->AddLoader(new CResourceXmlFile::CLoader());
    m_ResourceManager->AddLoader(new CResourceDescriptorList::Loader(m_ResourceManager.get()));
    m_ResourceManager->AddLoader(new CResourceSpineAnim::CLoader(m_TextureGroup));
    m_ResourceManager->AddLoader(new CResourceShader::CLoader());
    m_ResourceManager->AddLoader(new CResourceDictionary::Loader(GetContext(), GetDispatcher()));
    m_ResourceManager->AddLoader(new ResourceJsonFile::Loader());

    RegisterBuiltinShaderInterfaces(
        *static_cast<CResourceShader::CLoader*>(m_ResourceManager->FindLoader(CResourceShader::kKindName)));

    // Textures live in GL, and video memory only runs with a GL context: a platform without one has
    // no default texture, no glyph cache and no glyph drawer.
    const bool hasTextures = Plinth::Platform::Get().HasGLContext();

    // Font resources register their faces in its font registry; texts share the rest.
    Plinth::Text::TextSystem::Create();
    Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance();
    text->GetAttributedTextParser();
    text->GetNamedColors();
    text->GetFontRegistry();
    if (hasTextures && text->PeekGlyphCache() == nullptr)
        text->SetGlyphCache(new Plinth::Font::GlyphCache(Plinth::Text::TextSystem::kDefaultGlyphCacheSize,
                                                         Plinth::Text::TextSystem::kDefaultGlyphCacheSize,
                                                         Plinth::Text::TextSystem::kDefaultGlyphCacheMargin));
    text->GetGlyphLayoutCache();
    text->GetSpriteTable();
    text->GetGlyphLookupCache();
    if (hasTextures)
        text->GetGlyphDrawer();
    RegisterTextMarkup(*text);

    CScriptManager::SetResourceManager(m_ResourceManager.get());
    if (hasTextures)
        CreateDefaultTexture(*m_ResourceManager);
    m_ResourceManager->CreateGroup(kSystemGroup);
    if (hasTextures)
        m_ResourceManager->AddToGroup(kDefaultTextureName, kSystemGroup);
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
    // The manager's end stops the background loader, which may still be decoding an image: the
    // image loaders go after it.
    m_ResourceManager.reset();
    m_WebpLoader.reset();
    m_JptLoader.reset();
    m_JpgLoader.reset();
    m_JpegDecoder.reset();
    delete g_DefaultTextureGroup;
    g_DefaultTextureGroup = nullptr;
    // After the manager: every font resource has taken its faces out of the registry.
    Plinth::Text::TextSystem::Destroy();
    Plinth::VideoMemory::ReleaseGroup(static_cast<uint32_t>(m_TextureGroup));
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
