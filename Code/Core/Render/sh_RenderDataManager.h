// The render-data manager: the one global cache of render data (the GPU geometry of render
// batches), shared between objects that show the same resource and released when that resource
// unloads. Every render object adds the global manager as a loading listener of its resource. This
// holds the manager's place and its global-instance rule; the render data itself, its creation
// and its release come with the batch builder. Main thread only.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

namespace KettleCore
{
namespace Render
{
class IRenderObject;
class RenderBatch;

class RenderDataManager : public Orvane::ResourceLoadingListener
{
public:
    // Becomes the global manager when there is none yet; a later one does not replace it.
    RenderDataManager();
    // Clears the global manager.
    ~RenderDataManager() override;
    RenderDataManager(const RenderDataManager&) = delete;
    RenderDataManager& operator=(const RenderDataManager&) = delete;

    void OnLoadStarted(Orvane::CResourceBase* resource) override;
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;

    // Gives the batch the render data of the object (its first object or one that finished
    // loading), for the kinds whose render data a batch shares.
    void CreateRenderDataForBatch(RenderBatch& batch, IRenderObject* object);
};

// The global manager, or null.
RenderDataManager* GetRenderDataManager();
}
}
