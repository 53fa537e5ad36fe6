// A render batch: render objects drawn together with one render data, each through its own render
// instance. This holds what the render objects use of a batch: the enabled flag, the render data
// it points to, and its instances with the visible ones among them; batch building adds the first
// object, the renderer, drawing, reset and attached child batches. Main thread only.
#pragma once

#include <vector>

namespace KettleCore
{
namespace Render
{
class RenderData;
class RenderInstance;

class RenderBatch
{
public:
    // Enabled, no render data, no instances.
    RenderBatch() = default;
    // Deletes every instance without touching its owner: the owners must not use their instances
    // afterwards.
    ~RenderBatch();
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // A disabled batch is not drawn.
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }

    // Not owned: the render-data manager keeps it.
    void SetRenderData(RenderData* data) { m_RenderData = data; }
    RenderData* GetRenderData() const { return m_RenderData; }
    void ClearRenderData() { m_RenderData = nullptr; }

    // Takes ownership and appends; also to the visible list when the instance has an owner that
    // is visible.
    void AddInstance(RenderInstance* instance);
    // The visible list again from scratch, in the order of the instances.
    void RebuildVisibleInstances();
    const std::vector<RenderInstance*>& GetInstances() const { return m_Instances; }
    const std::vector<RenderInstance*>& GetVisibleInstances() const { return m_VisibleInstances; }

private:
    bool m_Enabled = true;
    RenderData* m_RenderData = nullptr;
    std::vector<RenderInstance*> m_Instances;
    std::vector<RenderInstance*> m_VisibleInstances;
};
}
}
