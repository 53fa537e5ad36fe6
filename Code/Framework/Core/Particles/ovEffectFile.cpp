// Effect file: the kit file, its emitter table and its textures.
#include "Framework/Core/Particles/ovEffectFile.h"

#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvane::MagicParticles
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

// Folders nest no deeper in a file the kit accepts; the walk stops there whatever it is told.
constexpr int kMaxFolderDepth = 16;

struct TextureType
{
    const char* name;
    const char* extension;
};
constexpr TextureType kTextureTypes[] = {{"Mpt", "mpt"},   {"Bmp", "bmp"}, {"Dctz", "dctz"},
                                         {"WebP", "webp"}, {"Jpt", "jpt"}, {"Jpg", "jpg"}};

// Text up to and including the last "." (the whole text and a "." without one), then the extension.
std::string ReplaceExtension(const std::string& name, const char* extension)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? name.substr(0, dot + 1) : name + ".") + extension;
}

// Texture names come from the effect file: nothing may leave the effect's directory.
bool IsSafeRelative(const std::string& path)
{
    if (path.empty())
        return true;
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool ReadInt(const tinyxml2::XMLElement* root, const char* name, int32_t& out)
{
    const tinyxml2::XMLElement* element = root->FirstChildElement(name);
    if (!element || !element->GetText())
        return false;
    char* end = nullptr;
    const long value = std::strtol(element->GetText(), &end, 10);
    if (end == element->GetText() || value <= 0 || value > 1000000)
        return false;
    out = int32_t(value);
    return true;
}
}

EffectFile::EffectFile(const char* path, const char* directory, const uint8_t* bytes, size_t size,
                       uint32_t textureGroup, bool generateMipmap, bool zipped, bool createTextures,
                       CResourceManager* manager)
    : m_TextureGroup(textureGroup), m_GenerateMipmap(generateMipmap), m_Manager(manager)
{
    const std::string effectPath = path ? path : "";
    m_EffectMatrix =
        Plinth::M4::MakeScaling(2.0f / float(m_ReferenceHeight), -2.0f / float(m_ReferenceHeight), 1.0f);
    ReadCompanion(effectPath, zipped);
    m_Handle = Ptk::OpenFile(bytes, size);
    if (m_Handle == 0) {
        Plinth::Log("Effect: \"%s\" is not an effect file: %s\n", effectPath.c_str(),
                    Ptk::GetLastError().c_str());
        return;
    }
    Ptk::SetCurrentFolder(m_Handle, "/");
    WalkFolder(0);
    LoadTextures(directory ? directory : "");
    if (createTextures)
        CreateTextures();
}

EffectFile::~EffectFile()
{
    for (auto& record : m_Records) {
        for (CEffectEmitter* instance : record->instances)
            delete instance;
        delete record->prototype;
    }
    for (Texture& texture : m_Textures) {
        if (texture.texture)
            VM::ReleaseTexture(m_TextureGroup, texture.texture);
        delete texture.data;
    }
    if (m_Handle != 0)
        Ptk::CloseFile(m_Handle);
}

void EffectFile::ReadCompanion(const std::string& path, bool zipped)
{
    const std::string companion = ReplaceExtension(path, "xml") + (zipped ? ".z" : "");
    if (!VFS::Exists(companion.c_str()))
        return;
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError result = zipped ? LoadZippedXmlFile(companion.c_str(), document)
                                             : LoadXmlDocument(companion.c_str(), document);
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (result != tinyxml2::XML_SUCCESS || !root)
        return;
    if (const tinyxml2::XMLElement* type = root->FirstChildElement("TextureType"); type && type->GetText()) {
        for (const TextureType& known : kTextureTypes) {
            if (std::strcmp(type->GetText(), known.name) == 0)
                m_TextureExtension = known.extension;
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    if (ReadInt(root, "ReferenceWidth", width) && ReadInt(root, "ReferenceHeight", height)) {
        m_ReferenceWidth = width;
        m_ReferenceHeight = height;
        m_EffectMatrix = Plinth::M4::MakeScaling(2.0f / float(height), -2.0f / float(height), 1.0f);
    }
    ReadInt(root, "VertexBufferSize", m_VertexBufferSize);
}

void EffectFile::WalkFolder(int depth)
{
    const int32_t count = Ptk::GetFolderEntryCount(m_Handle);
    for (int32_t i = 0; i < count; ++i) {
        Ptk::FolderEntry entry;
        if (!Ptk::GetFolderEntry(m_Handle, i, &entry))
            continue;
        const std::string name = entry.name;
        if (entry.kind == Ptk::EntryFolder) {
            if (depth < kMaxFolderDepth && Ptk::SetCurrentFolder(m_Handle, name.c_str())) {
                WalkFolder(depth + 1);
                Ptk::SetCurrentFolder(m_Handle, "..");
            }
            continue;
        }
        const Ptk::HEmitter handle = Ptk::LoadEmitter(m_Handle, name.c_str());
        if (handle == 0)
            continue;
        auto record = std::make_unique<Record>();
        record->prototype = new CEffectEmitter(handle, this);
        Ptk::SetInterpolation(handle, 1);
        Ptk::Stop(handle);
        m_Names.Add(name.c_str(), record.get());
        m_Records.push_back(std::move(record));
    }
}

void EffectFile::LoadTextures(const std::string& directory)
{
    const std::string root = VM::GetTextureRoot();
    VM::SetTextureRoot("");
    const int32_t count = Ptk::GetTextureCount(m_Handle);
    for (int32_t i = 0; i < count; ++i) {
        Ptk::TextureInfo info;
        Texture texture;
        if (Ptk::GetTextureInfo(m_Handle, i, &info)) {
            std::string folder = info.folder;
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            texture.path = directory + folder + ReplaceExtension(info.file, m_TextureExtension.c_str());
            if (!IsSafeRelative(folder + info.file)) {
                Plinth::Log("Effect: texture \"%s\" leaves the effect's directory; not loaded\n",
                            texture.path.c_str());
            } else if (!VFS::Exists(texture.path.c_str())) {
                Plinth::Log("Effect: No such file: %s\n", texture.path.c_str());
            } else {
                texture.data = VM::LoadData(texture.path.c_str(), m_GenerateMipmap, false);
                if (texture.data) {
                    texture.width = texture.data->GetWidth();
                    texture.height = texture.data->GetHeight();
                }
            }
        }
        m_Textures.push_back(std::move(texture));
    }
    VM::SetTextureRoot(root.c_str());
}

void EffectFile::CreateTextures()
{
    for (Texture& texture : m_Textures) {
        if (texture.texture || !texture.data)
            continue;
        texture.texture = VM::AcquireTexture(m_TextureGroup, texture.path.c_str(), texture.data, true);
        texture.data = nullptr;
    }
}

EffectFile::Record* EffectFile::FindRecord(const char* name)
{
    Record** found = m_Names.Find(name);
    return found ? *found : nullptr;
}

CEffectEmitter* EffectFile::AcquireInstance(const char* name)
{
    Record* record = FindRecord(name);
    if (!record)
        return nullptr;
    if (!record->inUse) {
        record->inUse = true;
        return record->prototype;
    }
    CEffectEmitter* copy = CEffectEmitter::Create(*record->prototype);
    if (copy)
        record->instances.push_back(copy);
    return copy;
}

void EffectFile::ReleaseInstance(CEffectEmitter* emitter)
{
    if (!emitter)
        return;
    for (auto& record : m_Records) {
        auto found = std::find(record->instances.begin(), record->instances.end(), emitter);
        if (found != record->instances.end()) {
            record->instances.erase(found);
            delete emitter;
            return;
        }
        if (record->prototype == emitter) {
            record->inUse = false;
            return;
        }
    }
}

const VM::CTextureBase* EffectFile::GetTexture(int32_t kitNumber) const
{
    if (m_Textures.empty())
        return nullptr;
    const int32_t index = std::clamp(kitNumber - m_TextureBase, 0, int32_t(m_Textures.size()) - 1);
    return m_Textures[size_t(index)].texture;
}

Vector2 EffectFile::ToEffectSpace(const Vector2& point) const
{
    const float half = float(m_ReferenceHeight) / 2.0f;
    return Vector2{point.x * half, -point.y * half};
}

size_t EffectFile::GetMemorySize() const
{
    size_t total = 0;
    for (const Texture& texture : m_Textures) {
        const size_t bytes = size_t(texture.width) * texture.height * 4;
        total += bytes + (m_GenerateMipmap ? bytes / 3 : 0);
    }
    return total;
}
}
