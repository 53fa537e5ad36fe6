// The "Graph" resource kind: the navigation graph of one ".gra" file of the folder "Graphs\\", or of
// the ".agr" file of the same name when there is no ".gra" file.
#pragma once

#include "Framework/Resources/Graph/ovGraph.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace Orvane
{
class CResourceGraph : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Graph";

    class CParams : public CResourceParams
    {
    };

    // Kind "Graph", folder "Graphs\\", extension ".gra".
    class CLoader : public CPlainKindLoader<CResourceGraph, CParams>
    {
    public:
        CLoader();
    };

    CResourceGraph(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceGraph() override;

    // Deletes the loaded and the pending graph.
    void OnUnload() override;
    // Reads the file into a pending graph (CGraph::Load); false, with nothing pending and the reason
    // logged, when neither file exists or the one read is damaged. A file of a foreign magic or
    // version loads as an empty graph.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Graph.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // CGraph::GetMemorySize; 0 when not loaded.
    size_t GetMemorySize() const override;

    // Null until loaded. Main thread; the graph dies with the next unload.
    const CGraph* GetGraph() const { return m_Graph.Get(); }
    // True during the unload that the destructor runs, for listeners that must forget the resource.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CGraph>> m_Graph;
    std::atomic<bool> m_Destroying{false};
};
}
