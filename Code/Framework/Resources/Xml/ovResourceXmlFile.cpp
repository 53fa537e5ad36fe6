// The XML file resource: the document is built on the loading thread and published on the main thread.
// A ".z" file is a u32 little-endian uncompressed size followed by a zlib stream of that many bytes.
#include "Framework/Resources/Xml/ovResourceXmlFile.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace Orvane
{
CResourceXmlFile::CLoader::CLoader()
{
    SetTypeName("XmlFile");
    SetExtension(".xml");
}

void CResourceXmlFile::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceXmlFile::CResourceXmlFile(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceXmlFile::~CResourceXmlFile()
{
    Unload();
}

void CResourceXmlFile::OnUnload()
{
    m_Document.Clear();
}

bool CResourceXmlFile::OnLoad()
{
    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError result = m_Params.zipped
                                          ? LoadZippedXmlFile((GetPath() + ".z").CStr(), *document)
                                          : LoadXmlDocument(GetPath().CStr(), *document);
    if (result == tinyxml2::XML_ERROR_FILE_NOT_FOUND || result == tinyxml2::XML_ERROR_FILE_READ_ERROR) {
        m_Document.Stage(nullptr);
        return false;
    }
    if (result != tinyxml2::XML_SUCCESS)
        Plinth::Log("XmlFile: \"%s\" is kept as a document that failed to parse\n",
                    GetName() != nullptr ? GetName() : GetPath().CStr());
    m_Document.Stage(std::move(document));
    return result == tinyxml2::XML_SUCCESS;
}

void CResourceXmlFile::OnLoadFinished()
{
    m_Document.Publish();
}

bool CResourceXmlFile::IsLoaded() const
{
    return m_Document.Get() != nullptr;
}

const tinyxml2::XMLElement* CResourceXmlFile::GetRootElement() const
{
    // A text that did not parse still loads, as whatever the parser left.
    const tinyxml2::XMLDocument* document = m_Document.Get();
    return document && !document->Error() ? document->FirstChildElement() : nullptr;
}
}
