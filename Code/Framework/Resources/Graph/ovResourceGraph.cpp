// The graph resource.
#include "Framework/Resources/Graph/ovResourceGraph.h"

#include <utility>

namespace Orvane
{
CResourceGraph::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Graphs\\");
    SetExtension(".gra");
}

CResourceGraph::CResourceGraph(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceGraph::~CResourceGraph()
{
    // Must come before Unload, since the flag has to read true while the unload runs.
    m_Destroying = true;
    Unload();
}

void CResourceGraph::OnUnload()
{
    m_Graph.Clear();
}

bool CResourceGraph::OnLoad()
{
    // Filled while only this function holds it, so GetGraph cannot hand out a half-read graph.
    auto graph = std::make_unique<CGraph>();
    if (!graph->Load(GetPath().CStr())) {
        // Replaces the pending graph with null, so a failed load leaves OnLoadFinished no graph to
        // publish.
        m_Graph.Stage(nullptr);
        return false;
    }
    m_Graph.Stage(std::move(graph));
    return true;
}

void CResourceGraph::OnLoadFinished()
{
    m_Graph.Publish();
}

size_t CResourceGraph::GetMemorySize() const
{
    const CGraph* graph = m_Graph.Get();
    return graph ? graph->GetMemorySize() : 0;
}
}
