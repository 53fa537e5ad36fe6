// Texture-atlas resource: the atlas read through the Spine runtime, its pages turned into textures.
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"

#include "Framework/Resources/TextureAtlas/ovTextureAtlasData.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"

#include <string>

namespace Orvane
{
namespace
{
constexpr const char* kExtension = ".atlas";
}

CResourceTextureAtlas::Loader::Loader(uint32_t textureGroup)
    : CResourceKindLoader(ELoggedName::Name), m_TextureGroup(textureGroup)
{
    SetExtension(kExtension);
    SetTypeName(kKindName);
}

void CResourceTextureAtlas::Loader::ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const
{
    params.generateMipmaps = IsXmlAttributeTrue(element, "GenerateMipmap");
}

CResourceTextureAtlas* CResourceTextureAtlas::Loader::NewResource(const CString&, const CString& fileName,
                                                                  const Params& params)
{
    return new CResourceTextureAtlas(MakeResourcePath(fileName, params), params, m_TextureGroup,
                                     GetManager());
}

CResourceTextureAtlas::CResourceTextureAtlas(const CString& path, const Params& params, uint32_t textureGroup,
                                             CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params), m_GenerateMipmaps(params.generateMipmaps),
      m_TextureGroup(textureGroup)
{}

CResourceTextureAtlas::~CResourceTextureAtlas()
{
    m_Destroying = true;
    Unload();
}

void CResourceTextureAtlas::OnUnload()
{
    m_Data.Clear();
}

bool CResourceTextureAtlas::OnLoad()
{
    auto data = std::make_unique<CTextureAtlasData>(int32_t(m_TextureGroup), m_GenerateMipmaps);
    std::string error;
    if (!data->Read(GetPath().CStr(), error)) {
        Plinth::Log("TextureAtlas \"%s\" is not loaded: %s\n", GetPath().CStr(), error.c_str());
        return false;
    }
    m_Data.Stage(std::move(data));
    return true;
}

void CResourceTextureAtlas::OnLoadFinished()
{
    m_Data.Publish([](std::unique_ptr<CTextureAtlasData> data) {
        data->CreateTextures();
        return data;
    });
}
}
