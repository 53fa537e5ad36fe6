// The font resource.
#include "Framework/Resources/Font/ovResourceFont.h"

#include "Framework/Core/Render/Shader/ovImageBinder.h"
#include "Framework/Resources/Font/ovAttributeContext.h"
#include "Framework/Resources/Font/ovBitmapFontCache.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Font.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/TextView/CoreTextFont.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/PlinthFont.h"
#include "Plinth/TextView/PlinthVectorFont.h"
#include "Plinth/TextView/TextSystem.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <utility>

namespace Orvane
{
namespace
{
constexpr const char* kExtension = ".fnt";
// Auto-hinting allowed (bit 0); a file that does not open leaves an empty font (bit 8).
constexpr uint32_t kFreetypeFlags = 0x101;
constexpr int32_t kPlinthFontCreateTexture = 1;
constexpr int32_t kCoreTextOption = 1;

struct SFormatName
{
    const char* name;
    int32_t format;
};
constexpr SFormatName kFormatNames[] = {
    {"LegacyFnt", CResourceFont::FormatLegacyFnt}, {"Fnt", CResourceFont::FormatFnt},
    {"Vefo", CResourceFont::FormatVefo},           {"Freetype", CResourceFont::FormatFreetype},
    {"Custom", CResourceFont::FormatCustom},
};
// Indexed by EFace, so the order has to follow that enum. The strings serve twice: as the
// attribute names ReadAttributes looks for and as the style at the end of a registered face name.
constexpr const char* kFaceAttributes[] = {"Regular", "Italic", "Bold", "ItalicBold"};

// Null when there is no text system. RegisterFaces treats that as fatal, while OnUnload then only
// deletes the font objects.
Plinth::Font::FontRegistry* FontRegistryOrNull()
{
    Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance();
    return system != nullptr ? system->GetFontRegistry() : nullptr;
}
}

CResourceFont::Loader::Loader(uint32_t groupId)
    : CResourceKindLoader(ELoggedName::Name), m_GroupId(groupId),
      m_Cache(std::make_unique<BitmapFontCache>()), m_Binder(std::make_unique<ImageBinder>()),
      m_Context(std::make_unique<AttributeContext>())
{
    SetTypeName(kKindName);
    SetFolder("Fonts\\");
    SetExtension(kExtension);
}

// Defined here, where the cache, binder and context are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
CResourceFont::Loader::~Loader() = default;

void CResourceFont::Loader::ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const
{
    if (element != nullptr) {
        // Read only when present, so that an absent attribute keeps the default true.
        if (element->Attribute("BindImages") != nullptr)
            params.bindImages = IsXmlAttributeTrue(element, "BindImages");
        params.generateMipmaps = IsXmlAttributeTrue(element, "GenerateMipmap");
        if (const char* format = element->Attribute("Format")) {
            for (const SFormatName& known : kFormatNames) {
                if (std::strcmp(format, known.name) == 0)
                    params.format = known.format;
            }
        }
        for (int32_t face = FaceRegular; face <= FaceItalicBold; ++face) {
            if (const char* file = element->Attribute(kFaceAttributes[face]))
                params.faceFiles[face] = file;
        }
    }
}

CResourceFont* CResourceFont::Loader::NewResource(const CString&, const CString& fileName,
                                                  const Params& params)
{
    // The resource gets plain pointers to the loader's cache, binder and context and still uses
    // the cache when it unloads, so the loader has to outlive the resources it makes.
    const CString directory = MakeResourceDirectory(params);
    return new CResourceFont(directory + fileName + kExtension, directory, params, GetManager(), m_GroupId,
                             m_Cache.get(), m_Binder.get(), m_Context.get());
}

CResourceFont::CResourceFont(const CString& path, const CString& directory, const Params& params,
                             CResourceManager* manager, uint32_t groupId, BitmapFontCache* cache,
                             ImageBinder* binder, AttributeContext* context)
    : CResourceBase(path, manager), m_Params(params), m_Directory(directory), m_GroupId(groupId),
      m_Cache(cache), m_Binder(binder), m_Context(context)
{
    // Needs the path, the directory and the parameters, which the initializers above have set by
    // now.
    BuildFaceTable();
}

CResourceFont::~CResourceFont()
{
    // Has to run here: once the base destructor is reached, virtual calls no longer arrive at this
    // class's OnUnload, and the faces and font pointers are gone.
    Unload();
}

const char* CResourceFont::FaceStyleName(int32_t face)
{
    return face >= FaceRegular && face <= FaceItalicBold ? kFaceAttributes[face] : "";
}

Plinth::Font::IFont* CResourceFont::CreateFontObject(int32_t format, const char* path)
{
    switch (format) {
    case FormatFnt:
        return new Plinth::Font::PlinthFont(path, kPlinthFontCreateTexture);
    case FormatVefo:
        return new Plinth::Font::PlinthVectorFont(path);
    case FormatFreetype:
        return new Plinth::Font::Font(path, kFreetypeFlags);
    case FormatCoreText:
        return new Plinth::Font::CoreTextFont(path, kCoreTextOption);
    default:
        return nullptr;
    }
}

// Brings the table back to its state before any load: file names only, with no font objects and
// the registration flags cleared. Any font object still in the table is deleted by the clear, so
// OnUnload takes the faces out of the registry first.
void CResourceFont::BuildFaceTable()
{
    m_Faces.clear();
    for (const auto& [number, file] : m_Params.faceFiles) {
        SFace& face = m_Faces[number];
        face.number = number;
        face.fileName = file;
    }
    if (m_Params.format != FormatLegacyFnt && m_Faces.find(FaceRegular) == m_Faces.end()) {
        // The face reads the resource's own file: its name relative to the directory it is read from.
        const CString& path = GetPath();
        const size_t directoryLength = m_Directory.GetLength();
        // OnLoad puts the directory in front of the file name again, so it is cut off here. With
        // the directory "Fonts\" (6 characters), the path "Fonts\Main.fnt" gives the file name
        // "Main.fnt".
        const bool underDirectory = path.GetLength() >= directoryLength &&
                                    std::strncmp(path.CStr(), m_Directory.CStr(), directoryLength) == 0;
        SFace& face = m_Faces[FaceRegular];
        face.number = FaceRegular;
        face.fileName = underDirectory ? path.Mid(uint32_t(directoryLength)) : path;
    }
}

bool CResourceFont::OnLoad()
{
    if (m_Params.format == FormatLegacyFnt) {
        const std::string path = GetPath().CStr();
        // Retain comes first so that a file already cached is not read again. The count it adds
        // belongs to this resource until LetGoOf gives it back.
        CFont* font = m_Cache != nullptr ? m_Cache->Retain(path) : nullptr;
        bool made = false;
        if (font == nullptr) {
            auto* read = new CFont(m_GroupId, path.c_str(), m_Params.generateMipmaps, false);
            font = m_Cache != nullptr ? m_Cache->Add(read, path) : read;
            // Add deletes the font just read when another thread has cached the path in the
            // meantime, so from here on that pointer may be compared but not followed.
            made = font == read;
        }
        // If an earlier load was never finished, its font is still pending and its count is given
        // back here.
        LetGoOf(std::exchange(m_PendingFont, font));
        m_BindPending = made && m_Params.bindImages;
        return true;
    }
    for (auto& [number, face] : m_Faces) {
        // Loading again without an unload keeps the font objects already made, and a face still
        // waiting for the main thread is not made a second time.
        if (face.font || face.fileName.IsEmpty() || face.awaitingRegistration)
            continue;
        const CString path = m_Directory + face.fileName;
        face.font.reset(CreateFontObject(m_Params.format, path.CStr()));
        // Set even when no font object was made, as for Custom, so RegisterFaces still goes
        // through that face's name.
        face.awaitingRegistration = true;
    }
    return true;
}

void CResourceFont::RegisterFaces()
{
    Plinth::Font::FontRegistry* registry = FontRegistryOrNull();
    if (registry == nullptr)
        PLINTH_FATAL("Font \"%s\" cannot register its faces: there is no text system",
                     GetName() != nullptr ? GetName() : GetPath().CStr());
    const std::string resourceName = GetName() != nullptr ? GetName() : "";
    for (auto& [number, face] : m_Faces) {
        if (!face.awaitingRegistration)
            continue;
        face.awaitingRegistration = false;
        // The Bold face of the resource "Font:GUI.Fonts.Main" becomes "Font:GUI.Fonts.Main-Bold".
        // OnUnload goes by the index kept below and does not build the name again.
        const std::string name = resourceName + "-" + FaceStyleName(number);
        uint32_t index = registry->Find(name);
        if (index == Plinth::Font::FontRegistry::kNone)
            index = registry->Add(name, face.font.get());
        else
            registry->Replace(index, face.font.get());
        face.registeredName = name.c_str();
        face.registryIndex = index;
        face.registered = true;
        if (m_Context != nullptr)
            m_Context->Insert(index, name);
    }
    // The map is ordered by face number, so the first entry is the Regular face whenever there is
    // one. A Custom font has no font object there and stays not loaded.
    const auto first = m_Faces.begin();
    m_FacesLoaded.store(first != m_Faces.end() && first->second.font && first->second.registered);
}

void CResourceFont::OnLoadFinished()
{
    if (m_Params.format != FormatLegacyFnt) {
        RegisterFaces();
        return;
    }
    CFont* font = std::exchange(m_PendingFont, nullptr);
    if (font == nullptr)
        return;
    // The texture is made here and not in OnLoad because OnLoad may run on the loading thread. It
    // comes before the binding and before the font becomes current.
    font->CreateTexture();
    // The flag is cleared whether or not there is a binder, so one load binds at most once.
    if (std::exchange(m_BindPending, false) && m_Binder != nullptr)
        m_Binder->Bind(font, GetManager());
    // The new font is current before the old one is let go, so IsLoaded stays true across a
    // reload. Reloading the same path gives back the same pointer: Retain raised the count from 1
    // to 2, and this release returns it to 1.
    LetGoOf(m_Font.exchange(font));
}

// Gives back one count. Without a cache the font is this resource's own and is deleted at once, so
// a pointer passed here must not be used afterwards.
void CResourceFont::LetGoOf(CFont* font)
{
    if (font == nullptr)
        return;
    if (m_Cache != nullptr)
        m_Cache->Release(font);
    else
        delete font;
}

void CResourceFont::OnUnload()
{
    // Both fonts hold their own count, even when they are the same CFont, so each is let go
    // separately.
    LetGoOf(m_Font.exchange(nullptr));
    LetGoOf(std::exchange(m_PendingFont, nullptr));
    m_BindPending = false;

    // Cleared before the faces go, so that IsLoaded on another thread stops reporting them first.
    m_FacesLoaded.store(false);
    Plinth::Font::FontRegistry* registry = FontRegistryOrNull();
    for (auto& [number, face] : m_Faces) {
        if (!face.font)
            continue;
        // A slot that another resource has filled since is left to it.
        if (face.registered && registry != nullptr && registry->Get(face.registryIndex) == face.font.get()) {
            // The registry slot is emptied while the font object still exists; the reset below
            // deletes the object the slot points to.
            registry->Remove(face.registryIndex);
            if (m_Context != nullptr)
                m_Context->Erase(face.registryIndex);
        }
        face.font.reset();
    }
    // Clears the registration flags too, so the next OnLoad makes the font objects anew.
    BuildFaceTable();
}

bool CResourceFont::IsLoaded() const
{
    if (m_Params.format == FormatLegacyFnt)
        return m_Font.load() != nullptr;
    return m_FacesLoaded.load();
}

size_t CResourceFont::GetMemorySize() const
{
    const CFont* font = m_Font.load();
    const Plinth::VideoMemory::CTextureBase* texture = font != nullptr ? font->GetTexture() : nullptr;
    if (texture == nullptr)
        return 0;
    // Widened to size_t before multiplying. A 256 x 256 sheet takes 262144 bytes, and with mipmaps
    // 262144 + 87381 = 349525. Text-system formats have no CFont here and report 0.
    const size_t bytes = size_t(texture->GetWidth()) * texture->GetHeight() * 4;
    return m_Params.generateMipmaps ? bytes + bytes / 3 : bytes;
}

// The pointer leads into the face table and is good until the next unload or Swap.
const CResourceFont::SFace* CResourceFont::GetFace(int32_t face) const
{
    const auto it = m_Faces.find(face);
    return it != m_Faces.end() ? &it->second : nullptr;
}

const char* CResourceFont::GetFaceName(int32_t face) const
{
    const SFace* entry = GetFace(face);
    return entry != nullptr && entry->registered ? entry->registeredName.CStr() : nullptr;
}

uint32_t CResourceFont::GetFaceRegistryIndex(int32_t face) const
{
    const SFace* entry = GetFace(face);
    return entry != nullptr && entry->registered ? entry->registryIndex : 0;
}

void CResourceFont::Swap(CResourceFont& other)
{
    if (&other == this)
        return;
    const CString path = GetPath();
    SetPath(other.GetPath());
    other.SetPath(path);
    const char* name = GetName();
    SetName(other.GetName());
    other.SetName(name);
    std::swap(m_Params, other.m_Params);
    std::swap(m_Directory, other.m_Directory);
    // Atomics cannot be passed to std::swap, so the fonts change places by loads and stores.
    CFont* font = m_Font.load();
    m_Font.store(other.m_Font.load());
    other.m_Font.store(font);
    std::swap(m_PendingFont, other.m_PendingFont);
    std::swap(m_BindPending, other.m_BindPending);
    std::swap(m_GroupId, other.m_GroupId);
    // The cache has to travel with the fonts: LetGoOf must give a count back to the cache that
    // holds it.
    std::swap(m_Cache, other.m_Cache);
    std::swap(m_Binder, other.m_Binder);
    std::swap(m_Context, other.m_Context);
    // Swapping the maps moves the ownership of the font objects but not the objects, so the
    // pointers held by the registry stay valid.
    std::swap(m_Faces, other.m_Faces);
    const bool facesLoaded = m_FacesLoaded.load();
    m_FacesLoaded.store(other.m_FacesLoaded.load());
    other.m_FacesLoaded.store(facesLoaded);
}
}
