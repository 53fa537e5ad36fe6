// Layout resource: the layout file, its binary companion and the template scene they build.
#include "Framework/Resources/Layout/ovResourceLayout2D.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Layout::CLayout2D;
using Layout::IObject;
using Layout::IObjectLoader;
using Layout::SLayoutLoadContext;

// The trailing space belongs to the magic; the four characters are compared without a closing 0.
constexpr const char* kMagic = "BIL ";
constexpr uint32_t kMagicSize = 4;
// ReadCompanion reads the first 20 of these bytes: magic 4, skipped 2, version 2, then three u32
// values. No table may start before byte 24.
constexpr uint32_t kHeaderSize = 24;
// Longest name kept from the name table; the rest of a longer one is skipped.
constexpr int32_t kNameBufferSize = 1024;
// A record's type id and name index.
constexpr uint32_t kRecordHeaderSize = 5;
constexpr uint32_t kCountSize = 4;
constexpr int32_t kFirstHeaderVersionUnknown = 10;
constexpr uint32_t kLoadedFlags = IObject::kFlagChanged;

struct SVersionName
{
    const char* text;
    int32_t version;
};
// Matched whole and by case, so "1.3.0" or "dev" finds no entry. Number 0 also decides which
// element OnLoad takes the objects from.
constexpr SVersionName kVersions[] = {
    {"Dev", 0}, {"1.0.0.0", 1}, {"1.0.0.1", 2}, {"1.3", 3}, {"1.4", 4},
    {"1.5", 5}, {"1.6", 6},     {"1.7", 7},     {"1.8", 8},
};

// Closes the file however the reading ends.
class CFileCloser
{
public:
    // Takes over an open file; whoever opened it must not close it again.
    explicit CFileCloser(VFS::CFile* file) : m_File(file) {}
    ~CFileCloser() { VFS::Close(m_File); }
    // A copy would close the same file a second time.
    CFileCloser(const CFileCloser&) = delete;
    CFileCloser& operator=(const CFileCloser&) = delete;

private:
    VFS::CFile* m_File;
};

// What every loaded object gets once it is read and named.
void FinishObject(IObject& object, const char* storedName)
{
    object.SetName(CResourceLayout2D::ObjectName(storedName));
    object.SetFlags(kLoadedFlags);
}

// Binary objects are not refreshed while they load: their Shader property is resolved here, so one
// that names its own shader keeps it.
void GiveShader(IObject& object, Layout::ShaderHelperFactory* factory, CResourceBase* defaultShader)
{
    object.SetShaderHelperFactory(factory);
    object.ResolveShader();
    // Tested after ResolveShader, so the default goes just to objects that found no shader of
    // their own. The default is null when there is no manager, and such an object then stays
    // without one.
    if (!object.GetShader())
        object.SetShader(defaultShader);
}

// Fatal unless count items of at least itemSize bytes each fit between the position and the end.
void CheckCountFits(VFS::CFile* file, const char* path, const char* what, uint32_t count, uint32_t itemSize)
{
    const uint32_t size = VFS::GetSize(file);
    const uint32_t position = VFS::Tell(file);
    // Zero at or past the end; the unsigned subtraction would otherwise wrap to a huge number of
    // bytes.
    const uint64_t left = position < size ? size - position : 0;
    // Multiplied in 64 bits: 858993460 items of 5 bytes are 4294967300 bytes, which 32 bits would
    // cut to 4 and let through.
    if (static_cast<uint64_t>(count) * itemSize > left)
        PLINTH_FATAL("Layout companion \"%s\": %u %s cannot fit in the %llu bytes after the count", path,
                     count, what, static_cast<unsigned long long>(left));
}

// Fatal unless the table's u32 count lies inside the file.
void SeekTable(VFS::CFile* file, const char* path, const char* what, uint32_t offset)
{
    const uint32_t size = VFS::GetSize(file);
    // The size test has to stand before the subtraction, which would wrap in a file of under 4
    // bytes. In a file of 100 bytes the offsets 24 to 96 pass.
    if (offset < kHeaderSize || size < kCountSize || offset > size - kCountSize)
        PLINTH_FATAL("Layout companion \"%s\": the %s at offset %u lies outside the file of %u bytes", path,
                     what, offset, size);
    VFS::SeekSet(file, static_cast<int32_t>(offset));
}
}

// The loader owns both collections and the shader helper factory. Each resource it makes borrows
// them as plain pointers and uses them while loading, so the loader has to outlive those loads.
CResourceLayout2D::CLoader::CLoader(CAppContext* context, CEventDispatcher* dispatcher)
    : CResourceKindLoader(ELoggedName::Name), m_Context(context), m_Dispatcher(dispatcher),
      m_PropertyLoaders(std::make_unique<Layout::CPropertyLoaderCollection>()),
      m_ObjectLoaders(std::make_unique<Layout::CObjectLoaderCollection>()),
      m_ShaderHelperFactory(std::make_unique<Layout::ShaderHelperFactory>())
{
    SetTypeName(kKindName);
    SetExtension(".2dl");
    // Joined here, before NewResource can hand either collection to a resource.
    m_ObjectLoaders->SetPropertyLoaders(m_PropertyLoaders.get());
}

CResourceLayout2D::CLoader::~CLoader() = default;

// The first argument is not used: the resource's path is built from the file name and the params.
CResourceLayout2D* CResourceLayout2D::CLoader::NewResource(const CString&, const CString& fileName,
                                                           const CParams& params)
{
    return new CResourceLayout2D(MakeResourcePath(fileName, params), params, GetManager(), m_Context,
                                 m_Dispatcher, m_PropertyLoaders.get(), m_ObjectLoaders.get(),
                                 m_ShaderHelperFactory.get());
}

const char* CResourceLayout2D::CLoader::GetChildListStart(const char*)
{
    return "Resources";
}

int32_t CResourceLayout2D::CLoader::GetChildListMode(const char*)
{
    return 1;
}

CResourceLayout2D::CResourceLayout2D(const CString& path, const CParams& params, CResourceManager* manager,
                                     CAppContext* context, CEventDispatcher* dispatcher,
                                     Layout::CPropertyLoaderCollection* propertyLoaders,
                                     Layout::CObjectLoaderCollection* objectLoaders,
                                     Layout::ShaderHelperFactory* factory)
    : CResourceBase(path, manager), m_Params(params), m_Context(context), m_Dispatcher(dispatcher),
      m_PropertyLoaders(propertyLoaders), m_ObjectLoaders(objectLoaders), m_ShaderHelperFactory(factory)
{}

CResourceLayout2D::~CResourceLayout2D()
{
    // Raised first, so it is already true for whatever runs during the unload. Unload is called
    // from this destructor because a base destructor could no longer reach this class's OnUnload.
    m_Destroying = true;
    Unload();
}

void CResourceLayout2D::OnUnload()
{
    m_Layout.Clear();
}

// Gives -1 for null, as from an empty Version element, and for text not in the table. OnLoad does
// not refuse -1: it goes on with the Objects element and passes the -1 to the object loaders in
// the context.
int32_t CResourceLayout2D::VersionFromText(const char* text)
{
    if (!text)
        return -1;
    for (const SVersionName& known : kVersions) {
        if (std::strcmp(text, known.text) == 0)
            return known.version;
    }
    return -1;
}

int32_t CResourceLayout2D::VersionFromHeader(uint16_t headerVersion)
{
    // The header's number is passed on as it is up to 9, one more than kVersions lists: 8 gives 8,
    // 9 gives 9, 10 gives -1.
    return headerVersion < kFirstHeaderVersionUnknown ? static_cast<int32_t>(headerVersion) : -1;
}

// Puts the companion beside the layout: "Menu/Main.2dl" with "Main.bin" gives "Menu\Main.bin". A
// null name gives the directory alone.
CString CResourceLayout2D::CompanionPath(const CString& layoutPath, const char* binaryFile)
{
    std::string directory = layoutPath.CStr();
    for (char& c : directory) {
        if (c == '/')
            c = '\\';
    }
    const size_t last = directory.rfind('\\');
    // Keeps the last backslash, so the name can be appended directly. A path without a separator
    // is erased whole, leaving just the companion's name.
    directory.erase(last == std::string::npos ? 0 : last + 1);
    return CString((directory + (binaryFile ? binaryFile : "")).c_str());
}

// Cuts at the first slash, not the last: "A/B/C" gives "B/C", "A/" gives an empty name and "A"
// stays "A". The result points into the stored text, so it is valid no longer than that text.
const char* CResourceLayout2D::ObjectName(const char* stored)
{
    if (!stored)
        return nullptr;
    const char* slash = std::strchr(stored, '/');
    return slash ? slash + 1 : stored;
}

// Builds the layout in a local pointer: first the companion's objects, then those of the XML. It
// is staged as the last step, so a return of false deletes whatever was built and stages nothing.
bool CResourceLayout2D::OnLoad()
{
    const char* path = GetPath().CStr();
    tinyxml2::XMLDocument document;
    if (LoadXmlDocument(path, document) != tinyxml2::XML_SUCCESS) {
        Plinth::Log("Layout \"%s\" is not loaded: the file cannot be read as XML\n", path);
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* versionElement = root ? root->FirstChildElement("Version") : nullptr;
    if (!versionElement) {
        Plinth::Log("Layout \"%s\" is not loaded: it has no Version element\n", path);
        return false;
    }
    const int32_t version = VersionFromText(versionElement->GetText());
    // "Dev" is the one text that gives 0 and so selects the Layout element; "1.8" and an unknown
    // text alike select Objects.
    const tinyxml2::XMLElement* objects = root->FirstChildElement(version == 0 ? "Layout" : "Objects");
    if (!objects) {
        Plinth::Log("Layout \"%s\" is not loaded: it has no %s element\n", path,
                    version == 0 ? "Layout" : "Objects");
        return false;
    }

    CResourceBase* defaultShader = GetManager() ? GetManager()->GetResource(kDefaultShaderName) : nullptr;
    auto layout = std::make_unique<CLayout2D>(m_Context);
    // The root is not among the objects read below, so it gets its shader here.
    GiveShader(*layout->GetRoot(), m_ShaderHelperFactory, defaultShader);

    SLayoutLoadContext context;
    // The name table fields are not filled here: XML objects carry their names as attributes, and
    // ReadCompanion sets up a context of its own.
    context.resourceManager = GetManager();
    context.version = version;
    // Without this attribute the layout is built from the XML alone. A companion with a foreign
    // magic also counts as success, and the XML objects are still read.
    if (const char* binaryFile = objects->Attribute("BinaryFile")) {
        if (!ReadCompanion(*layout, binaryFile, defaultShader))
            return false;
    }

    // Holds the XML objects until the loop ends, so none of them is in the layout while another is
    // loading. Companion objects, in contrast, are added one by one.
    std::vector<std::unique_ptr<IObject>> read;
    for (const tinyxml2::XMLElement* element = objects->FirstChildElement("Object"); element;
         element = element->NextSiblingElement("Object")) {
        const char* type = element->Attribute("Type");
        IObjectLoader* loader = m_ObjectLoaders->FindByName(type);
        if (!loader) {
            Plinth::Log(
                "Layout \"%s\": the object \"%s\" has the type \"%s\", which no loader reads; skipped\n",
                path, element->Attribute("Name") ? element->Attribute("Name") : "", type ? type : "");
            continue;
        }
        std::unique_ptr<IObject> object(loader->CreateObject(m_Context));
        if (!object)
            continue;
        loader->Load(object.get(), element, context);
        FinishObject(*object, element->Attribute("Name"));
        // Comes after the properties and the name are set, so the refresh works on the finished
        // object. GiveShader follows and adds the default if there is still no shader.
        object->Refresh();
        GiveShader(*object, m_ShaderHelperFactory, defaultShader);
        read.push_back(std::move(object));
    }
    // Adds in file order; release hands each object over to the layout.
    for (std::unique_ptr<IObject>& object : read)
        layout->AddObject(object.release(), false);
    // The call in ReadCompanion ran before the XML objects were added, so the links are resolved
    // again with both groups present.
    layout->ResolveLinks();
    // Pending from here on; OnLoadFinished completes and publishes it.
    m_Layout.Stage(std::move(layout));
    return true;
}

// Three outcomes: false, which fails the whole load, for a refused path or a file that does not
// open; true with no objects added for a foreign magic; and a fatal error for damage found once
// the magic has matched.
bool CResourceLayout2D::ReadCompanion(CLayout2D& layout, const char* binaryFile, CResourceBase* defaultShader)
{
    const char* layoutPath = GetPath().CStr();
    if (!VFS::Volume::IsSafeRelativePath(binaryFile)) {
        Plinth::Log("Layout \"%s\" is not loaded: its companion \"%s\" lies outside its directory\n",
                    layoutPath, binaryFile);
        return false;
    }
    const CString companion = CompanionPath(GetPath(), binaryFile);
    const char* path = companion.CStr();
    VFS::CFile* file = VFS::Open(path);
    if (!file) {
        Plinth::Log("Layout \"%s\" is not loaded: its companion \"%s\" cannot be opened\n", layoutPath, path);
        return false;
    }
    // Placed after the null check, so Close gets an open file, and before the first read, so each
    // return below closes it.
    CFileCloser closer(file);
    char magic[kMagicSize] = {};
    // A file shorter than four bytes fails the first test and is left out in the same way. The
    // header check below therefore concerns files that carry the right magic.
    if (VFS::Read(file, magic, kMagicSize, false) != static_cast<int32_t>(kMagicSize) ||
        std::memcmp(magic, kMagic, kMagicSize) != 0) {
        Plinth::Log("Layout \"%s\": the companion \"%s\" is no layout companion; its objects are left out\n",
                    layoutPath, path);
        return true;
    }
    if (VFS::GetSize(file) < kHeaderSize)
        PLINTH_FATAL("Layout companion \"%s\" is %u bytes, shorter than its %u-byte header", path,
                     VFS::GetSize(file), kHeaderSize);
    // Steps over bytes 4 and 5; the version is at 6.
    VFS::SeekCur(file, 2);
    uint8_t versionBytes[2];
    VFS::Read(file, versionBytes, 2, true);
    // Put together low byte first, whatever the byte order of the machine: the bytes 08 00 give 8.
    const uint16_t headerVersion = static_cast<uint16_t>(versionBytes[0] | versionBytes[1] << 8);
    const uint32_t nameOffset = Layout::ReadUInt(file);
    // The value is dropped; the read moves the file on from byte 12 to the object table's offset
    // at byte 16.
    Layout::ReadUInt(file);
    const uint32_t objectOffset = Layout::ReadUInt(file);

    // Both tables are reached by their offsets, so either may come first in the file.
    SeekTable(file, path, "name table", nameOffset);
    const uint32_t nameCount = Layout::ReadUInt(file);
    // Each name holds at least its 0 byte.
    CheckCountFits(file, path, "names", nameCount, 1);
    // Allocated after the count is checked; an unchecked one could ask for up to 4294967295
    // strings before a single name is read.
    std::vector<std::string> names(nameCount);
    for (std::string& name : names) {
        char buffer[kNameBufferSize];
        VFS::ReadString(file, buffer, kNameBufferSize);
        name = buffer;
    }
    // These pointers reach into the strings of names, so names must not be resized or changed
    // while the table is in use. That is why the table is built after the last name is read.
    std::vector<const char*> table;
    table.reserve(names.size());
    for (const std::string& name : names)
        table.push_back(name.c_str());

    SLayoutLoadContext context;
    context.resourceManager = GetManager();
    context.version = VersionFromHeader(headerVersion);
    // Borrowed from a local vector, so the context is good for this function alone. With no names
    // the pointer may be null, and nameCount is then 0.
    context.nameTable = table.data();
    context.nameCount = static_cast<uint32_t>(table.size());

    SeekTable(file, path, "object table", objectOffset);
    const uint32_t objectCount = Layout::ReadUInt(file);
    // A lower bound: with 20 bytes left at most 4 objects pass, although their bodies need room
    // too.
    CheckCountFits(file, path, "objects", objectCount, kRecordHeaderSize);
    for (uint32_t index = 0; index < objectCount; ++index) {
        const uint32_t typeId = Layout::ReadByte(file);
        const char* name = context.GetName(Layout::ReadUInt(file));
        IObjectLoader* loader = m_ObjectLoaders->FindByType(static_cast<int32_t>(typeId));
        // The XML loop can skip an unknown type because the parser knows where the element ends.
        // Here the next record begins where this one's loader stops.
        if (!loader)
            PLINTH_FATAL("Layout companion \"%s\": object %u (\"%s\") has the kind id %u, which no loader "
                         "reads; the length of its record is unknown",
                         path, index, name, typeId);
        std::unique_ptr<IObject> object(loader->CreateObject(m_Context));
        if (!object)
            PLINTH_FATAL("Layout companion \"%s\": the loader of kind %u made no object for \"%s\"", path,
                         typeId, name);
        // Has to consume the object's body to the byte, because the next record's type id is read
        // from wherever it leaves the file.
        loader->LoadBinary(object.get(), file, context);
        FinishObject(*object, name);
        // The plain pointer is kept because the layout owns the object from the next line on,
        // while GiveShader still needs it.
        IObject* added = object.release();
        layout.AddObject(added, false);
        GiveShader(*added, m_ShaderHelperFactory, defaultShader);
    }
    layout.ResolveLinks();
    return true;
}

// Completes the pending layout inside Publish, before GetMemorySize or any other reader can get
// it. The dispatcher is set before the conditions run, and the root is refreshed last, so the
// refresh sees their results.
void CResourceLayout2D::OnLoadFinished()
{
    m_Layout.Publish([this](std::unique_ptr<CLayout2D> layout) {
        layout->SetEventDispatcher(m_Dispatcher);
        for (size_t i = 0; i < layout->GetObjectCount(); ++i)
            layout->GetObject(static_cast<int>(i))->ApplyConditions();
        layout->GetRoot()->Refresh();
        return layout;
    });
}

// Counts the published layout; one that is still pending adds nothing.
size_t CResourceLayout2D::GetMemorySize() const
{
    const CLayout2D* layout = m_Layout.Get();
    return layout ? layout->GetMemorySize() : 0;
}
}
