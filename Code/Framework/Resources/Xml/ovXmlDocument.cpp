// XML document loading through the virtual file system, plain and from ".z" files. A ".z" file is a
// u32 little-endian uncompressed size followed by a zlib stream of exactly that many bytes.
#include "Framework/Resources/Xml/ovXmlDocument.h"

#include "Plinth/Log.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// The virtual file system reads at most INT32_MAX bytes at a time, and the text needs one more byte.
constexpr uint32_t kMaxTextSize = 0x7ffffffeu;
}

tinyxml2::XMLError LoadXmlDocument(const char* path, tinyxml2::XMLDocument& document)
{
    // A null path takes the same way out as a missing file, so callers need not test it first.
    VFS::CFile* file = path != nullptr ? VFS::Open(path) : nullptr;
    if (file == nullptr) {
        Plinth::Log("XML: No such file: %s\n", path != nullptr ? path : "(null)");
        return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    }
    const uint32_t size = VFS::GetSize(file);
    // Tested before anything is allocated. At the limit, 0x7ffffffe, the size still fits the
    // int32_t that Read takes, and the extra byte below brings the buffer to 0x7fffffff.
    if (size > kMaxTextSize) {
        VFS::Close(file);
        Plinth::Log("XML: \"%s\" is too large (%u bytes)\n", path, size);
        return tinyxml2::XML_ERROR_FILE_READ_ERROR;
    }
    // Widening to size_t keeps the addition from wrapping, and calloc's zeros leave a terminator
    // behind the text: a 5-byte file gets 6 bytes, the last one 0. An empty file still gets a
    // one-byte buffer, and the parser then reports an empty document.
    char* text = static_cast<char*>(std::calloc(size_t(size) + 1, 1));
    if (text == nullptr) {
        VFS::Close(file);
        Plinth::Log("XML: no memory for \"%s\" (%u bytes)\n", path, size);
        return tinyxml2::XML_ERROR_FILE_READ_ERROR;
    }
    VFS::Read(file, text, int32_t(size), true);
    VFS::Close(file);
    // tinyxml2 parses its own copy of the text, so the buffer can be freed as soon as the call
    // returns, whatever the result.
    const tinyxml2::XMLError result = ParseXmlText(text, size, document, path);
    std::free(text);
    return result;
}

tinyxml2::XMLError LoadZippedXmlFile(const char* path, tinyxml2::XMLDocument& document)
{
    VFS::CFile* file = path != nullptr ? VFS::Open(path) : nullptr;
    if (file == nullptr) {
        Plinth::Log("XML: No such file: %s\n", path != nullptr ? path : "(null)");
        return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    }
    uint32_t size = 0;
    // The buffer belongs to this function from here on and is released with free below; size
    // receives the length of the uncompressed text.
    uint8_t* text = VFS::ReadCompressedFile(file, &size);
    VFS::Close(file);
    if (text == nullptr) {
        Plinth::Log("XML: \"%s\" is not a readable compressed file\n", path);
        return tinyxml2::XML_ERROR_FILE_READ_ERROR;
    }
    const tinyxml2::XMLError result = ParseXmlText(reinterpret_cast<const char*>(text), size, document, path);
    std::free(text);
    return result;
}

tinyxml2::XMLError ParseXmlText(const char* text, size_t length, tinyxml2::XMLDocument& document,
                                const char* label)
{
    // The parser is not called here, so the error is only in the return value and the document
    // keeps its earlier state.
    if (text == nullptr) {
        Plinth::Log("XML: no text to parse for \"%s\"\n", label != nullptr ? label : "");
        return tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
    }
    const tinyxml2::XMLError result = document.Parse(text, length);
    if (result != tinyxml2::XML_SUCCESS)
        Plinth::Log("XML: cannot parse \"%s\": %s (line %d)\n", label != nullptr ? label : "",
                    document.ErrorStr() != nullptr ? document.ErrorStr() : document.ErrorName(),
                    document.ErrorLineNum());
    return result;
}

bool IsXmlAttributeTrue(const tinyxml2::XMLElement* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return false;
    const char* value = element->Attribute(name);
    // The comparison is case-sensitive: "true" and "1" both count as false.
    return value != nullptr && std::strcmp(value, "True") == 0;
}
}
