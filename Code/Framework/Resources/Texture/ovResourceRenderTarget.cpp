// Render-target resources.
#include "Framework/Resources/Texture/ovResourceRenderTarget.h"

#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

namespace
{
constexpr const char* kExtension = ".bmp";
constexpr uint32_t kBytesPerPixel = 4;
}

CResourceRenderTarget::CLoader::CLoader(uint32_t textureGroup)
    : CResourceKindLoader(ELoggedName::Name), m_TextureGroup(textureGroup)
{
    SetExtension(kExtension);
    SetTypeName(kKindName);
}

void CResourceRenderTarget::CLoader::ReadAttributes(const tinyxml2::XMLElement* element,
                                                    CParams& params) const
{
    if (element != nullptr) {
        if (const char* width = element->Attribute("Width"))
            params.width = std::atoi(width);
        if (const char* height = element->Attribute("Height"))
            params.height = std::atoi(height);
    }
}

CResourceRenderTarget* CResourceRenderTarget::CLoader::NewResource(const CString& name,
                                                                   const CString& fileName,
                                                                   const CParams& params)
{
    if (!CResourceTexture::IsValidSizeInMemory(params.width) ||
        !CResourceTexture::IsValidSizeInMemory(params.height)) {
        Plinth::Log("RenderTarget: \"%s\" not created: size %d x %d is not within 1..%d\n", name.CStr(),
                    params.width, params.height, CResourceTexture::kMaxSizeInMemory);
        return nullptr;
    }
    return new CResourceRenderTarget(MakeResourcePath(fileName, params), params, m_TextureGroup,
                                     GetManager());
}

CResourceRenderTarget::CResourceRenderTarget(const CString& path, const CParams& params,
                                             uint32_t textureGroup, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params), m_Width(uint32_t(params.width)),
      m_Height(uint32_t(params.height)), m_TextureGroup(textureGroup)
{}

CResourceRenderTarget::~CResourceRenderTarget()
{
    Unload();
}

void CResourceRenderTarget::OnUnload()
{
    if (VM::CTextureBase* texture = m_Texture.exchange(nullptr))
        VM::ReleaseTexture(m_TextureGroup, texture);
}

bool CResourceRenderTarget::OnLoad()
{
    return true;
}

void CResourceRenderTarget::OnLoadFinished()
{
    VM::CTextureBase* texture =
        VM::AcquireRenderTarget(m_TextureGroup, GetPath().CStr(), m_Width, m_Height, false, false);
    // A finish without an unload in between keeps one ownership entry, not two.
    if (VM::CTextureBase* previous = m_Texture.exchange(texture))
        VM::ReleaseTexture(m_TextureGroup, previous);
}

bool CResourceRenderTarget::IsLoaded() const
{
    return m_Texture.load() != nullptr;
}

size_t CResourceRenderTarget::GetMemorySize() const
{
    const VM::CTextureBase* texture = m_Texture.load();
    return texture ? size_t(texture->GetWidth()) * texture->GetHeight() * kBytesPerPixel : 0;
}
}
