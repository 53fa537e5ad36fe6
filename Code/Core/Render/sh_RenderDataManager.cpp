// The render-data manager's global instance and its listener operations.
#include "Core/Render/sh_RenderDataManager.h"

namespace KettleCore
{
namespace Render
{
namespace
{
RenderDataManager* g_RenderDataManager = nullptr;
}

RenderDataManager::RenderDataManager()
{
    if (!g_RenderDataManager)
        g_RenderDataManager = this;
}

// Only the global manager clears it: another one going must not leave the live one unreachable.
RenderDataManager::~RenderDataManager()
{
    if (g_RenderDataManager == this)
        g_RenderDataManager = nullptr;
}

void RenderDataManager::OnLoadStarted(Orvane::CResourceBase*) {}
void RenderDataManager::OnLoadFinished(Orvane::CResourceBase*) {}
void RenderDataManager::OnUnloadStarted(Orvane::CResourceBase*) {}
// TODO: release the render data of the resource once the batch builder creates render data.
void RenderDataManager::OnUnloadFinished(Orvane::CResourceBase*) {}

// TODO: build or share the render data once the batch builder brings it.
void RenderDataManager::CreateRenderDataForBatch(RenderBatch&, IRenderObject*) {}

RenderDataManager* GetRenderDataManager()
{
    return g_RenderDataManager;
}
}
}
