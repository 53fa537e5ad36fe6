// The "Dictionary" resource kind: a dictionary (".dix", or ".dix.z" with Zipped="True") of the folder
// "Dictionaries\\", holding the phrases of its main file and the texts of the current language. The
// loaded dictionary is registered with the event dispatcher, so it reloads its texts when the
// language changes. The loader owns the text preprocessor that every dictionary it makes shares.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <memory>

namespace Orvane
{
class CAppContext;
class CDictionary;
class CEventDispatcher;
class TextPreprocessor;

class CResourceDictionary : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Dictionary";

    class Params : public CResourceParams
    {
    public:
        // Attributes LoadAllLanguages="True" and Zipped="True". LoadAllLanguages is carried, and read
        // by nothing: a dictionary holds the texts of the current language only.
        bool loadAllLanguages = false;
        bool zipped = false;
    };

    // Kind "Dictionary", folder "Dictionaries\\", extension ".dix".
    class Loader : public CResourceKindLoader<CResourceDictionary, Params>
    {
    public:
        // The application's context and dispatcher, not owned (either may be null).
        Loader(CAppContext* context, CEventDispatcher* dispatcher);
        ~Loader() override;

        const TextPreprocessor* GetPreprocessor() const { return m_Preprocessor.get(); }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const override;
        CResourceDictionary* NewResource(const CString& name, const CString& fileName,
                                         const Params& params) override;

        CAppContext* m_Context;
        CEventDispatcher* m_Dispatcher;
        std::unique_ptr<TextPreprocessor> m_Preprocessor;
    };

    // The preprocessor belongs to the loader.
    CResourceDictionary(const CString& path, const Params& params, CResourceManager* manager,
                        CAppContext* context, CEventDispatcher* dispatcher,
                        const TextPreprocessor* preprocessor);
    ~CResourceDictionary() override;

    // Unregisters and deletes the dictionary and any dictionary being loaded. Main thread.
    void OnUnload() override;
    // Reads the main file and the current language's file into a new dictionary; any thread. A
    // dictionary whose files are missing or damaged loads empty (the XML reader logs why).
    bool OnLoad() override;
    // Makes the new dictionary current and registers it with the dispatcher. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Dictionary.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The dictionary's memory size; 0 when not loaded.
    size_t GetMemorySize() const override;

    // Null until loaded. Main thread.
    CDictionary* GetDictionary() const { return m_Dictionary.Get(); }

private:
    void Unregister(CDictionary* dictionary);

    Params m_Params;
    CStagedData<std::unique_ptr<CDictionary>> m_Dictionary;
    CAppContext* m_Context;
    CEventDispatcher* m_Dispatcher;
    const TextPreprocessor* m_Preprocessor;
};
}
