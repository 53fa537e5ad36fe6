// Texture-atlas holders.
#include "Framework/Resources/TextureAtlas/ovTextureAtlasData.h"

#include "Plinth/Plinth.h"
#include "Sdk/Spine/SpineAtlas.h"

namespace Orvane
{
CTextureAtlasData::CTextureAtlasData(int32_t textureGroup, bool generateMipmaps)
{
    // Read hands the address of this record to the runtime, so both fields must be set before
    // then.
    m_Settings.textureGroup = textureGroup;
    m_Settings.generateMipmaps = generateMipmaps ? 1 : 0;
}

CTextureAtlasData::~CTextureAtlasData() = default;

bool CTextureAtlasData::Read(const char* path, std::string& error)
{
    // One read per holder: a second would replace an atlas whose page textures may be in use.
    PLINTH_ASSERT(!m_Atlas);
    // The runtime finds the atlas's folder, where its pages lie, at the last '/'.
    std::string file(path);
    for (char& c : file) {
        // "ui\hud\main.atlas" becomes "ui/hud/main.atlas".
        if (c == '\\')
            c = '/';
    }
    m_Atlas = Spine::Atlas::CreateFromFile(file.c_str(), &m_Settings, &error);
    return m_Atlas != nullptr;
}

void CTextureAtlasData::CreateTextures()
{
    // After a failed read there is no atlas, and the call does nothing.
    if (m_Atlas)
        CreateAtlasPageTextures(*m_Atlas);
}
}
