// The buffer resource and the shared whole-file reader. A plain file is read as it stands; a ".z"
// file is a u32 little-endian uncompressed size followed by a zlib stream of exactly that many bytes.
#include "Framework/Resources/Buffer/ovResourceBuffer.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// The virtual file system reads at most INT32_MAX bytes at a time, and the data needs one more byte.
constexpr uint32_t kMaxPlainSize = 0x7ffffffeu;
}

uint8_t* ReadResourceFile(const char* kind, const CString& path, bool zipped, uint32_t* sizeOut)
{
    const CString filePath = zipped ? path + ".z" : path;
    VFS::CFile* file = VFS::Open(filePath.CStr());
    if (file == nullptr) {
        Plinth::Log("%s: No such file: %s\n", kind, filePath.CStr());
        return nullptr;
    }
    uint32_t size = 0;
    uint8_t* bytes = nullptr;
    if (zipped) {
        bytes = VFS::ReadCompressedFile(file, &size);
        if (bytes == nullptr)
            Plinth::Log("%s: \"%s\" is not a readable compressed file\n", kind, filePath.CStr());
    } else {
        size = VFS::GetSize(file);
        if (size > kMaxPlainSize) {
            Plinth::Log("%s: \"%s\" is too large (%u bytes)\n", kind, filePath.CStr(), size);
        } else {
            bytes = static_cast<uint8_t*>(std::calloc(size_t(size) + 1, 1));
            if (bytes == nullptr)
                Plinth::Log("%s: no memory for \"%s\" (%u bytes)\n", kind, filePath.CStr(), size);
            else
                VFS::Read(file, bytes, int32_t(size), true);
        }
    }
    VFS::Close(file);
    if (bytes != nullptr && sizeOut != nullptr)
        *sizeOut = size;
    return bytes;
}

CResourceBuffer::CLoader::CLoader()
{
    SetTypeName("Buffer");
}

void CResourceBuffer::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceBuffer::CResourceBuffer(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceBuffer::~CResourceBuffer()
{
    Unload();
}

void CResourceBuffer::OnUnload()
{
    m_Data.Clear();
}

bool CResourceBuffer::OnLoad()
{
    uint32_t size = 0;
    Bytes bytes(ReadResourceFile("Buffer", GetPath(), m_Params.zipped, &size));
    const bool read = bytes != nullptr;
    m_Data.Stage(std::move(bytes), size);
    return read;
}

void CResourceBuffer::OnLoadFinished()
{
    m_Data.Publish();
}

bool CResourceBuffer::IsLoaded() const
{
    return m_Data.Get() != nullptr;
}

size_t CResourceBuffer::GetMemorySize() const
{
    return m_Data.GetSize();
}
}
