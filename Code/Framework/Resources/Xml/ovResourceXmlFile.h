// The "XmlFile" resource kind: an XML file (".xml", read plain or from its ".z" form) parsed into a
// tinyxml2 document that users read on the main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <memory>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

namespace Orvane
{
class CResourceXmlFile : public CResourceBase
{
public:
    class CParams : public CResourceParams
    {
    public:
        // Attribute Zipped="True": the file is read from path + ".z".
        bool zipped = false;
    };

    // Kind "XmlFile", no folder, extension ".xml".
    class CLoader : public CPlainKindLoader<CResourceXmlFile, CParams>
    {
    public:
        CLoader();

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
    };

    CResourceXmlFile(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceXmlFile() override;

    void OnUnload() override;
    // A file that cannot be read loads nothing (false, logged). A text that does not parse gives false
    // too, logged, but still counts as loaded once finished, with the document as the parser left it:
    // users check its Error().
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // Always 0.
    size_t GetMemorySize() const override { return 0; }

    // The parsed document; null until loaded. Main thread; each load makes a new document, so users
    // fetch it again after the load has finished.
    tinyxml2::XMLDocument* GetDocument() const { return m_Document.Get(); }
    // The document's first element when the file is loaded and parsed; null otherwise.
    const tinyxml2::XMLElement* GetRootElement() const;

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<tinyxml2::XMLDocument>> m_Document;
};
}
