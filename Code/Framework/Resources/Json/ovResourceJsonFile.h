// The "JsonFile" resource kind: a JSON file (".json", read plain or from its ".z" form) parsed into a
// RapidJSON document with its own memory-pool allocator, for users on the main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane
{
class ResourceJsonFile : public CResourceBase
{
public:
    class Params : public CResourceParams
    {
    public:
        // Attribute Zipped="True": the file is read from path + ".z".
        bool zipped = false;
    };

    // Kind "JsonFile", no folder, extension ".json".
    class Loader : public CPlainKindLoader<ResourceJsonFile, Params>
    {
    public:
        Loader();

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const override;
    };

    ResourceJsonFile(const CString& path, const Params& params, CResourceManager* manager);
    ~ResourceJsonFile() override;

    void OnUnload() override;
    // A file that cannot be read loads nothing (false, logged). A text that does not parse gives false
    // too, logged, but still counts as loaded once finished, with the document as the parser left it:
    // users check its HasParseError().
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The text length; 0 when not loaded.
    size_t GetMemorySize() const override;

    // The parsed document; null until loaded. Main thread; each load makes a new document, so users
    // fetch it again after the load has finished.
    rapidjson::Document* GetDocument() const { return m_Document.Get(); }
    // The text length; 0 until loaded.
    uint32_t GetSize() const { return m_Document.GetSize(); }

private:
    Params m_Params;
    CStagedData<std::unique_ptr<rapidjson::Document>> m_Document;
};
}
