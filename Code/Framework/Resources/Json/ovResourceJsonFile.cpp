// The JSON file resource: the text is read whole (plain, or a ".z" file: u32 little-endian uncompressed
// size, then a zlib stream of that many bytes), parsed on the loading thread and published on the main
// thread.
#include "Framework/Resources/Json/ovResourceJsonFile.h"

#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace Orvane
{
namespace
{
constexpr size_t kParseStackSize = 1024;
// Iterative parsing keeps deep nesting in the parser's heap stack: a downloaded file of a million '['
// must not run the thread out of stack.
constexpr unsigned kParseFlags = rapidjson::kParseDefaultFlags | rapidjson::kParseIterativeFlag;
}

ResourceJsonFile::Loader::Loader()
{
    SetTypeName("JsonFile");
    SetExtension(".json");
}

void ResourceJsonFile::Loader::ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const
{
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

ResourceJsonFile::ResourceJsonFile(const CString& path, const Params& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

ResourceJsonFile::~ResourceJsonFile()
{
    Unload();
}

void ResourceJsonFile::OnUnload()
{
    m_Document.Clear();
}

bool ResourceJsonFile::OnLoad()
{
    uint32_t size = 0;
    uint8_t* text = ReadResourceFile("JsonFile", GetPath(), m_Params.zipped, &size);
    if (text == nullptr) {
        m_Document.Stage(nullptr);
        return false;
    }
    // No allocator given: the document makes its own memory pool of 64 KiB chunks.
    auto document = std::make_unique<rapidjson::Document>(nullptr, kParseStackSize);
    document->Parse<kParseFlags>(reinterpret_cast<const char*>(text), size);
    std::free(text);
    const bool parsed = !document->HasParseError();
    if (!parsed)
        Plinth::Log("JsonFile: cannot parse \"%s%s\": %s (at byte %zu); kept as a failed document\n",
                    GetPath().CStr(), m_Params.zipped ? ".z" : "",
                    rapidjson::GetParseError_En(document->GetParseError()), document->GetErrorOffset());
    m_Document.Stage(std::move(document), size);
    return parsed;
}

void ResourceJsonFile::OnLoadFinished()
{
    m_Document.Publish();
}

bool ResourceJsonFile::IsLoaded() const
{
    return m_Document.Get() != nullptr;
}

size_t ResourceJsonFile::GetMemorySize() const
{
    return m_Document.GetSize();
}
}
