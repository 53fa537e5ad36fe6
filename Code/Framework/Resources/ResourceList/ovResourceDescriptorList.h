// The "ResourceList" resource kind: a ".res" file as a resource. Declaring one makes the resource-list
// reader read the file at once, its resources becoming the list resource's children; loading it gives
// code the resources the file names, in file order.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceDescriptorList : public CResourceBase
{
public:
    class Params : public CResourceParams
    {
    };

    // Kind "ResourceList", no folder, extension ".res"; the child list starts at the root element.
    class Loader : public CPlainKindLoader<CResourceDescriptorList, Params>
    {
    public:
        explicit Loader(CResourceManager* manager);
    };

    CResourceDescriptorList(const CString& path, const Params& params, CResourceManager* manager);
    ~CResourceDescriptorList() override;

    void OnUnload() override;
    // Parses the file and notes the Name of every entry, entering Directory and Condition elements
    // (conditions are not evaluated). False, logged, when the file cannot be read or does not parse; a
    // file that does not parse still gives an empty list once finished.
    bool OnLoad() override;
    // Looks the noted names up in the manager (here, on the main thread, where the manager's maps are
    // changed) and makes the registered ones the current list.
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return true; }
    // The capacity of the current list in bytes; 0 without one.
    size_t GetMemorySize() const override;

    // The registered resources the file names, in file order, without the names that were not
    // registered when the load finished; null until loaded. Main thread. The list's children stay alive
    // as long as the list resource; an entry the reader skipped (inside a Condition) may name a resource
    // that another list owns and deletes, so fetch the list again after resource lists were unloaded.
    const std::vector<CResourceBase*>* GetList() const { return m_List.Get(); }

private:
    using List = std::unique_ptr<std::vector<CResourceBase*>>;
    // The load step notes names; publishing looks them up.
    using Names = std::unique_ptr<std::vector<std::string>>;

    Params m_Params;
    CStagedData<List, Names> m_List;
};
}
