// A render batch: consecutive render objects drawn with one render data, one shader set-up and one
// draw per visible instance. The batch is started from its first object, whose kind picks the
// renderer and whose settings stand for the whole batch; it owns the instances, not their owners,
// and points to render data that the render-data manager keeps. Batches may carry child batches
// that are drawn in their place. Main thread only.
#pragma once

#include <vector>

namespace KettleCore
{
namespace Render
{
class IRenderObject;
class ObjectRenderer;
class RenderData;
class RenderInstance;

class RenderBatch
{
public:
    // Enabled, with no first object, renderer, render data, instances or children.
    RenderBatch() = default;
    // Deletes every instance without touching its owner: the owners must not use their instances
    // afterwards.
    ~RenderBatch();
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // Starts the batch from its first object (not owned): the renderer of its kind, enabled.
    void Init(IRenderObject* first);

    // A disabled batch is skipped by the render-data node but drawn by Draw(true).
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }

    // Not owned: the render-data manager keeps it, and is told the batch holds it.
    void SetRenderData(RenderData* data);
    RenderData* GetRenderData() const { return m_RenderData; }
    void ClearRenderData() { SetRenderData(nullptr); }

    IRenderObject* GetFirstObject() const { return m_FirstObject; }
    // Shared by every batch of the kind; null for kinds without renderer.
    ObjectRenderer* GetRenderer() const { return m_Renderer; }

    // Takes ownership and appends; also to the visible list when the instance has an owner that
    // is visible.
    void AddInstance(RenderInstance* instance);
    // The visible list again from scratch, in the order of the instances.
    void RebuildVisibleInstances();
    const std::vector<RenderInstance*>& GetInstances() const { return m_Instances; }
    const std::vector<RenderInstance*>& GetVisibleInstances() const { return m_VisibleInstances; }

    // Not owned. With children, the batch draws them instead of its own instances.
    void AddChild(RenderBatch* child) { m_Children.push_back(child); }
    void ClearChildren() { m_Children.clear(); }
    const std::vector<RenderBatch*>& GetChildren() const { return m_Children; }

    // Nothing when disabled (unless force) or without visible instances; otherwise the children,
    // or without children the renderer.
    void Draw(bool force);

    // Forgets the render data, first object and renderer; clears every owner's render instance,
    // deletes the instances, and leaves the batch empty and disabled, ready for other objects.
    void Reset();

private:
    bool m_Enabled = true;
    IRenderObject* m_FirstObject = nullptr;
    ObjectRenderer* m_Renderer = nullptr;
    RenderData* m_RenderData = nullptr;
    std::vector<RenderInstance*> m_Instances;
    std::vector<RenderInstance*> m_VisibleInstances;
    std::vector<RenderBatch*> m_Children;
};
}
}
