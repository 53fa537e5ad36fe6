// Texture resources: the entry's attributes, the path its Format gives, and the hand-over of decoded
// pixels to the video-memory cache.
#include "Framework/Resources/Texture/ovResourceTexture.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Data.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace VM = Plinth::VideoMemory;

namespace
{
constexpr const char* kFolder = "Textures\\";
constexpr const char* kTextureIdPrefix = "ID$";
constexpr uint32_t kBytesPerPixel = 4;

struct SFormatName
{
    const char* name;
    int32_t format;
    const char* extension;
};
// Indexed by format value.
constexpr SFormatName kFormats[] = {
    {"Mpt", CResourceTexture::FormatMpt, ".mpt"},    {"Bmp", CResourceTexture::FormatBmp, ".bmp"},
    {"Jpt", CResourceTexture::FormatJpt, ".jpt"},    {"Jpg", CResourceTexture::FormatJpg, ".jpg"},
    {"WebP", CResourceTexture::FormatWebP, ".webp"}, {"Dctz", CResourceTexture::FormatDctz, ".dctz"},
};

const char* ExtensionOf(int32_t format)
{
    for (const SFormatName& entry : kFormats) {
        if (entry.format == format)
            return entry.extension;
    }
    return kFormats[CResourceTexture::FormatMpt].extension;
}
}

CResourceTexture::CLoader::CLoader(uint32_t textureGroup)
    : CResourceKindLoader(ELoggedName::Name), m_TextureGroup(textureGroup)
{
    SetFolder(kFolder);
    SetTypeName(kKindName);
}

void CResourceTexture::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    if (element != nullptr) {
        const char* decompress = element->Attribute("Decompress");
        params.decompress = decompress == nullptr || std::strcmp(decompress, "False") != 0;
        params.keepJpgData = IsXmlAttributeTrue(element, "KeepJpgData");
        params.reference = element->Attribute("Reference") != nullptr;
        params.renderTarget = IsXmlAttributeTrue(element, "RenderTarget");
        params.generateMipmaps = IsXmlAttributeTrue(element, "GenerateMipmap");
        if (const char* format = element->Attribute("Format")) {
            for (const SFormatName& entry : kFormats) {
                if (std::strcmp(format, entry.name) == 0)
                    params.format = entry.format;
            }
        }
        params.fromMemory = IsXmlAttributeTrue(element, "FromMemory");
        if (const char* width = element->Attribute("WidthInMemory"))
            params.widthInMemory = std::atoi(width);
        if (const char* height = element->Attribute("HeightInMemory"))
            params.heightInMemory = std::atoi(height);
    }
}

CResourceTexture* CResourceTexture::CLoader::NewResource(const CString& name, const CString& fileName,
                                                         const CParams& params)
{
    // The sizes come from resource lists; an in-memory image allocates width x height x 4 bytes.
    if ((params.renderTarget || params.fromMemory) &&
        (!IsValidSizeInMemory(params.widthInMemory) || !IsValidSizeInMemory(params.heightInMemory))) {
        Plinth::Log("Texture: \"%s\" not created: size %d x %d is not within 1..%d\n", name.CStr(),
                    params.widthInMemory, params.heightInMemory, kMaxSizeInMemory);
        return nullptr;
    }

    const CString directory = MakeResourceDirectory(params);
    const char* extension = ExtensionOf(params.format);
    if (params.reference)
        return new CResourceTexture(fileName + extension, directory, params, m_TextureGroup, GetManager());
    return new CResourceTexture(directory + fileName + extension, CString(), params, m_TextureGroup,
                                GetManager());
}

CResourceTexture::CResourceTexture(const CString& path, const CString& directory, const CParams& params,
                                   uint32_t textureGroup, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params), m_Directory(directory), m_Reference(params.reference),
      // A reference texture is a file's texture: it is loaded from the file even when the entry
      // also asks for a render target.
      m_RenderTarget(params.renderTarget && !params.reference), m_FromMemory(params.fromMemory),
      m_WidthInMemory(uint32_t(params.widthInMemory)), m_HeightInMemory(uint32_t(params.heightInMemory)),
      m_TextureGroup(textureGroup)
{
    if (m_FromMemory)
        AllocateMemoryPixels();
}

CResourceTexture::~CResourceTexture()
{
    m_Destroying = true;
    Unload();
    delete[] m_MemoryPixels;
}

void CResourceTexture::AllocateMemoryPixels()
{
    delete[] m_MemoryPixels;
    m_MemoryPixels = new uint8_t[size_t(m_WidthInMemory) * m_HeightInMemory * kBytesPerPixel]();
}

void CResourceTexture::SetSizeInMemory(uint32_t width, uint32_t height)
{
    const bool changed = width != m_WidthInMemory || height != m_HeightInMemory;
    m_WidthInMemory = width;
    m_HeightInMemory = height;
    // The next load copies width x height pixels out of the array.
    if (m_FromMemory && changed)
        AllocateMemoryPixels();
}

void CResourceTexture::OnUnload()
{
    if (VM::CTextureBase* texture = m_Texture.exchange(nullptr))
        VM::ReleaseTexture(m_TextureGroup, texture);
    delete m_PendingData;
    m_PendingData = nullptr;
}

bool CResourceTexture::OnLoad()
{
    // A second load before the first was finished replaces its data rather than leaking it.
    delete m_PendingData;
    m_PendingData = nullptr;
    if (m_RenderTarget)
        return true;

    const CString previousRoot = VM::GetTextureRoot();
    VM::SetTextureRoot(m_Directory.CStr());
    if (m_FromMemory) {
        // Not owned by the data: it copies the pixels and the array stays the user's.
        m_PendingData = new VM::CDataRGBA(m_MemoryPixels, false, m_WidthInMemory, m_HeightInMemory,
                                          m_WidthInMemory, m_HeightInMemory, m_Params.generateMipmaps);
    } else {
        m_PendingData = VM::LoadDataF(GetPath().CStr(), m_Params.generateMipmaps, false);
    }
    VM::SetTextureRoot(previousRoot.CStr());
    if (m_PendingData == nullptr) {
        Plinth::Log("Texture: no image data for \"%s%s\"\n", m_Directory.CStr(), GetPath().CStr());
        return false;
    }
    return true;
}

void CResourceTexture::OnLoadFinished()
{
    VM::CTextureBase* texture = nullptr;
    if (m_Reference) {
        const CString id = CString(kTextureIdPrefix) + GetPath();
        texture = VM::AcquireTexture(m_TextureGroup, id.CStr(), m_PendingData, true);
    } else if (m_RenderTarget) {
        texture = VM::AcquireRenderTarget(m_TextureGroup, GetPath().CStr(), m_WidthInMemory, m_HeightInMemory,
                                          false, false);
    } else {
        texture = VM::AcquireTexture(m_TextureGroup, GetPath().CStr(), m_PendingData, true);
    }
    // The cache now owns the data or has deleted it.
    m_PendingData = nullptr;
    // A finish without an unload in between keeps one ownership entry, not two.
    if (VM::CTextureBase* previous = m_Texture.exchange(texture))
        VM::ReleaseTexture(m_TextureGroup, previous);
}

bool CResourceTexture::IsLoaded() const
{
    return m_Texture.load() != nullptr;
}

size_t CResourceTexture::GetMemorySize() const
{
    const VM::CTextureBase* texture = m_Texture.load();
    if (texture == nullptr)
        return 0;
    const size_t bytes = size_t(texture->GetWidth()) * texture->GetHeight() * kBytesPerPixel;
    return m_Params.generateMipmaps ? bytes + bytes / 3 : bytes;
}
}
