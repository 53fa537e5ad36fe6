// The "Script" resource kind: a Lua script (".lua" in the kind's folder "Scripts\\", read plain or from
// its ".z" form) kept as a script object for the script layer, and run once its load has finished when
// the entry asks for it.
#pragma once

#include "Framework/Core/Script/ovScript.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <memory>

namespace Orvane
{
class CResourceScript : public CResourceBase, public IScriptResource
{
public:
    class CParams : public CResourceParams
    {
    public:
        // Attribute ExecuteOnLoad="True": the script runs when its load finishes, on the main thread.
        bool executeOnLoad = false;
        // Attribute Zipped="True": the source is read from path + ".z".
        bool zipped = false;
    };

    // Kind "Script", folder "Scripts\\", extension ".lua".
    class CLoader : public CPlainKindLoader<CResourceScript, CParams>
    {
    public:
        CLoader();

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
    };

    CResourceScript(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceScript() override;

    void OnUnload() override;
    // Reads the source into a new script object; touches no Lua state, so it may run on the loader
    // thread. False, with nothing loaded and the reason logged, when the source cannot be read.
    bool OnLoad() override;
    // Publishes the new script and, with ExecuteOnLoad, runs it in the current script environment (not
    // forced). Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The script's source size (length + 1); 0 when not loaded.
    size_t GetMemorySize() const override;

    // The loaded script, owned by the resource; null until loaded. Main thread; each load makes a new
    // script object.
    CScript* GetScript() override { return m_Script.Get(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CScript>> m_Script;
};
}
