// The render-data manager: the one global cache of render data (the GPU geometry of render
// batches), shared between objects that show the same resource with the same shader helper and
// flips. A record dies when its resource unloads, when the game state that created it is released
// (once the last batch or Spine object holding it lets go), or with the manager. Every render object adds the global manager as a loading listener of its
// resource. It also gives objects their shader and builds the render data of sprites and OBJ
// models. Main thread only.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace KettleCore
{
namespace Render
{
class IObjModel;
class IRenderObject;
class RenderBatch;
class RenderData;
class ShaderHelperBasic;

class RenderDataManager : public Orvane::ResourceLoadingListener
{
public:
    // Becomes the global manager when there is none yet; a later one does not replace it.
    RenderDataManager();
    // Releases and deletes every record it holds; clears the global manager when it is that one.
    ~RenderDataManager() override;
    RenderDataManager(const RenderDataManager&) = delete;
    RenderDataManager& operator=(const RenderDataManager&) = delete;

    void OnLoadStarted(Orvane::CResourceBase* resource) override;
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    // Releases, deletes and forgets every record of the resource.
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;

    // Takes ownership; the record is filed under the resource and the current game state id, and
    // its cache key becomes the resource.
    void AddRenderData(Orvane::CResourceBase* resource, RenderData* data);
    // The first record of the resource built for this helper with these flips; null when none.
    RenderData* FindRenderData(Orvane::CResourceBase* resource, ShaderHelperBasic* helper, bool flipX,
                               bool flipY) const;
    // Releases, deletes and forgets every record created while the state was current; a record still
    // held goes when its last holder drops it.
    void ReleaseStateRenderData(int32_t stateId);
    // A batch or Spine object drawing with the record; one hold per holder and record. Dropping a
    // record the manager already deleted (its resource unloaded) does nothing.
    void HoldRenderData(RenderData* data, const void* holder);
    void DropRenderData(RenderData* data, const void* holder);
    bool IsRenderDataHeld(const RenderData* data) const;
    // The holder's slot takes the new record, dropping the old and holding the new with the global
    // manager.
    static void ReplaceHeld(RenderData*& slot, RenderData* data, const void* holder);
    // Frees the record's GPU buffers and draw object; the record itself stays.
    void ReleaseRenderData(RenderData* data);

    // 0 plain shaders, 1 alpha-fade shaders, any other value no default shader.
    void SetShaderVariantMode(uint32_t mode);
    uint32_t GetShaderVariantMode() const;
    // Stores the helper of the object's shader in its settings, unless they have one already.
    void ChooseShader(IRenderObject* object);
    // Shared or new render data for a sprite or model, or a Spine object's own, owned by the manager;
    // null when the object cannot be drawn (no helper, no texture, a model that failed to load, a
    // refused skeleton).
    RenderData* CreateRenderData(IRenderObject* object);
    // Gives the batch the render data of the object (its first object or one that finished
    // loading), for the kinds whose render data a batch shares; a Spine object gets its own.
    void CreateRenderDataForBatch(RenderBatch& batch, IRenderObject* object);

    // How many records the manager holds.
    size_t GetRenderDataCount() const { return m_EntriesByResource.size(); }

private:
    struct Entry
    {
        int32_t stateId;
        RenderData* data;
    };

    void DeleteEntry(RenderData* data);
    RenderData* CreateSpriteRenderData(IRenderObject& object, ShaderHelperBasic& helper);
    RenderData* CreateModelRenderData(IObjModel& model, ShaderHelperBasic& helper);
    // The object's own render data over its initial mesh; null for a refused skeleton.
    RenderData* CreateSpineRenderData(IRenderObject& object, ShaderHelperBasic& helper);

    std::multimap<Orvane::CResourceBase*, Entry> m_EntriesByResource;
    std::multimap<int32_t, Orvane::CResourceBase*> m_ResourcesByState;
    // Keyed by holder too, so that a stale drop cannot release a new record at a reused address.
    std::set<std::pair<const RenderData*, const void*>> m_Holds;
    // Records of released states that were still held.
    std::set<const RenderData*> m_Deferred;
};

// The global manager, or null.
RenderDataManager* GetRenderDataManager();
}
}
