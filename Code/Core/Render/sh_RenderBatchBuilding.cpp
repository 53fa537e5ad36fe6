// Render batch building over a tree of render objects, and the instance matrix of an object.
//
// The walk keeps two leaf counts: "done" (leaves of the current walk already handled) and "seen"
// (leaves the current pass has passed). A chained container is walked once per leaf: each pass
// skips the leaves already done and builds the next one, and a container linked by a compatible
// downlink is walked with a private copy of the entry counts, so that its same-numbered leaf lands
// in the same batch.
#include "Core/Render/sh_RenderBatchBuilding.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::Layout::IObject;

bool g_BatchDrawDummies = false;

bool IsBatchContainer(const IRenderObject* object)
{
    const int32_t kind = object->GetTypeID();
    return kind == IObject::TypeContainer || kind == IObject::TypeScene;
}

ShaderHelperBasic* BatchHelperOf(const IRenderObject* object)
{
    return object->GetSettings()->shaderHelper;
}

void ChooseBatchShader(IRenderObject* object)
{
    RenderDataManager* manager = GetRenderDataManager();
    if (manager && !BatchHelperOf(object))
        manager->ChooseShader(object);
}

bool IsDrawableLeaf(const IRenderObject* leaf)
{
    switch (leaf->GetTypeID()) {
    case IObject::TypeSound:
        return false;
    case IObject::TypeDummy:
        return g_BatchDrawDummies || leaf->GetBoolPropertyValue("ForceRender");
    default:
        return true;
    }
}

// Beyond CanShareBatch, a batch's objects share everything its renderer sets up once per batch.
bool MatchesBatchFirst(const IRenderObject* first, const IRenderObject* object)
{
    return CanShareBatch(first, object) && first->IsInCameraSpace() == object->IsInCameraSpace() &&
           first->GetUseCustomScaleMatrix() == object->GetUseCustomScaleMatrix() &&
           first->GetAnchorType() == object->GetAnchorType() &&
           first->GetRenderFlags() == object->GetRenderFlags() &&
           first->GetWorldMatrix() == object->GetWorldMatrix();
}

bool HasBatchUplink(const IRenderObject* object)
{
    const IRenderObject* uplink = object->GetUplinkObject();
    return uplink && CanShareBatch(object, uplink);
}

bool HasBatchDownlink(const IRenderObject* object)
{
    const IRenderObject* downlink = object->GetDownlinkObject();
    return downlink && CanShareBatch(object, downlink);
}

uint32_t CountLeavesOf(const ContainerRenderObject* container, std::vector<const IRenderObject*>& path);

class BatchBuilder
{
public:
    BatchBuilder(RenderDataNode* target, RenderBatch* current) : m_Target(target), m_Current(current) {}

    // Returns whether the object is finished: a chained container reports it once its last leaf
    // has been built.
    bool Build(IRenderObject* object, bool chained, uint32_t& done, uint32_t& seen)
    {
        if (IsActive(object))
            return true;
        m_Active.insert(object);
        const bool finished =
            IsBatchContainer(object)
                ? BuildContainer(static_cast<ContainerRenderObject*>(object), chained, done, seen)
                : BuildLeafChain(object, done, seen);
        m_Active.erase(object);
        return finished;
    }

private:
    // Downloaded layouts may link objects in a circle; every object of the walk that is still
    // being built counts as on the chain.
    bool IsActive(const IRenderObject* object)
    {
        if (m_Active.count(object) == 0)
            return false;
        // A lockstep walk meets the same circle once per leaf; one line tells the content error.
        if (m_Reported.insert(object).second) {
            const char* path = object->GetFullPath();
            Plinth::Log("RenderBatchBuilding: the draw-order chain comes back to \"%s\"; it ends there\n",
                        path ? path : "(no layout object)");
        }
        return true;
    }

    void Add(RenderBatch& batch, IRenderObject* object)
    {
        AddRenderInstance(batch, object);
        if (RenderDataManager* manager = GetRenderDataManager())
            manager->CreateRenderDataForBatch(batch, object);
    }

    void StartBatch(IRenderObject* object)
    {
        auto* batch = new RenderBatch();
        batch->Init(object);
        m_Target->AddBatch(batch);
        m_Current = batch;
        Add(*batch, object);
    }

    // Returns false when the current batch refuses the leaf; the callers do not retry it.
    bool Place(IRenderObject* leaf)
    {
        ChooseBatchShader(leaf);
        IRenderObject* first = m_Current ? m_Current->GetFirstObject() : nullptr;
        // The renderer of a batch serves only its first object's kind, so a leaf of another kind
        // starts a batch of its own.
        if (!m_Current || (first && first->GetTypeID() != leaf->GetTypeID())) {
            StartBatch(leaf);
            return true;
        }
        // A reset batch handed in by a scene starts again from this leaf.
        if (!first) {
            m_Current->Init(leaf);
            Add(*m_Current, leaf);
            return true;
        }
        if (m_Current->GetInstances().empty() || first == leaf || MatchesBatchFirst(first, leaf)) {
            Add(*m_Current, leaf);
            return true;
        }
        return false;
    }

    // A leaf and the compatible downlinks after it, in one batch when they fit.
    bool BuildLeafChain(IRenderObject* leaf, uint32_t& done, uint32_t& seen)
    {
        std::vector<const IRenderObject*> chain;
        IRenderObject* object = leaf;
        for (;;) {
            ++done;
            ++seen;
            if (IsDrawableLeaf(object) && !Place(object))
                break;
            IRenderObject* downlink = object->GetDownlinkObject();
            if (!downlink)
                break;
            ChooseBatchShader(downlink);
            if (!CanShareBatch(object, downlink))
                break;
            if (IsBatchContainer(downlink)) {
                Build(downlink, true, done, seen);
                break;
            }
            if (IsActive(downlink))
                break;
            m_Active.insert(downlink);
            chain.push_back(downlink);
            object = downlink;
        }
        for (const IRenderObject* linked : chain)
            m_Active.erase(linked);
        return false;
    }

    bool BuildContainer(ContainerRenderObject* container, bool chained, uint32_t& done, uint32_t& seen)
    {
        const std::vector<IRenderObject*>& children = container->GetChildren();
        if (children.empty())
            return true;
        const uint32_t entryDone = done;
        const uint32_t entrySeen = seen;
        const bool linkedDown = HasBatchDownlink(container);
        IRenderObject* uplink = container->GetUplinkObject();
        const bool linkedUp = HasBatchUplink(container);
        bool result = false;
        for (size_t i = 0; i < children.size(); ++i) {
            IRenderObject* child = children[i];
            const bool last = i + 1 == children.size();
            // A skipped child was handled by an earlier pass, so the last one ends the walk.
            if (IsSkipped(child, chained, done, seen)) {
                result = last;
                continue;
            }
            bool childFinished = true;
            if (!HasBatchUplink(child)) {
                const bool childChained = chained || HasBatchDownlink(child);
                if (IsBatchContainer(child))
                    childFinished = BuildNestedContainer(child, chained, childChained, done, seen);
                else
                    Build(child, childChained, done, seen);
            }
            if (linkedDown) {
                uint32_t linkedDone = entryDone;
                uint32_t linkedSeen = entrySeen;
                Build(container->GetDownlinkObject(), true, linkedDone, linkedSeen);
            }
            result = last && childFinished;
            if (uplink) {
                if (chained || linkedUp)
                    return result && !linkedUp;
            } else if (chained) {
                return result;
            }
            done = 0;
            seen = 0;
            m_Current = nullptr;
        }
        return result;
    }

    bool IsSkipped(const IRenderObject* child, bool chained, uint32_t done, uint32_t& seen) const
    {
        if (!IsBatchContainer(child)) {
            if (done <= seen)
                return false;
            ++seen;
            return true;
        }
        if (chained && HasBatchUplink(child))
            return true;
        const uint32_t leaves = CountLeaves(static_cast<const ContainerRenderObject*>(child));
        if (seen + leaves > done)
            return false;
        seen += leaves;
        return true;
    }

    // Unchained, one pass per leaf until the child reports finished; a pass that handles no new
    // leaf would repeat itself, so it ends the passes too.
    bool BuildNestedContainer(IRenderObject* child, bool chained, bool childChained, uint32_t& done,
                              uint32_t seen)
    {
        if (chained) {
            uint32_t passSeen = seen;
            return Build(child, childChained, done, passSeen);
        }
        for (;;) {
            m_Current = nullptr;
            uint32_t passSeen = seen;
            const uint32_t before = done;
            if (Build(child, childChained, done, passSeen))
                return true;
            if (done == before)
                return true;
        }
    }

    RenderDataNode* m_Target;
    RenderBatch* m_Current;
    // Sets, since a downloaded layout may chain thousands of sprites.
    std::unordered_set<const IRenderObject*> m_Active;
    std::unordered_set<const IRenderObject*> m_Reported;
};

uint32_t CountLeavesOf(const ContainerRenderObject* container, std::vector<const IRenderObject*>& path)
{
    // A container a script has put into its own subtree is counted once.
    if (std::find(path.begin(), path.end(), container) != path.end())
        return 0;
    path.push_back(container);
    uint32_t count = 0;
    for (const IRenderObject* child : container->GetChildren()) {
        if (!IsBatchContainer(child))
            ++count;
        else if (!HasBatchUplink(child))
            count += CountLeavesOf(static_cast<const ContainerRenderObject*>(child), path);
    }
    path.pop_back();
    return count;
}

void BuildTree(IRenderObject* root, RenderDataNode* target, RenderBatch* current, bool chained)
{
    if (!root || !target)
        PLINTH_FATAL("BuildRenderInstances: %s is null", root ? "the target" : "the root");
    BatchBuilder builder(target, current);
    uint32_t done = 0;
    uint32_t seen = 0;
    builder.Build(root, chained, done, seen);
}
}

void SetDrawDummies(bool draw)
{
    g_BatchDrawDummies = draw;
}

bool GetDrawDummies()
{
    return g_BatchDrawDummies;
}

// A root with a downlink is walked as the only child of a container, which builds the lockstep
// step that a root alone would not take.
void BuildRenderInstances(IRenderObject* root, RenderDataNode* target)
{
    if (root && root->GetDownlinkObject()) {
        ContainerRenderObject holder;
        holder.AddObject("", root, true);
        BuildTree(&holder, target, nullptr, false);
        return;
    }
    BuildTree(root, target, nullptr, false);
}

void BuildRenderInstancesInto(IRenderObject* root, RenderDataNode* target, RenderBatch* current)
{
    BuildTree(root, target, current, root && root->GetDownlinkObject());
}

bool CanShareBatch(const IRenderObject* a, const IRenderObject* b)
{
    using Utilities::LayoutHelper;
    return LayoutHelper::GetRenderResource(a) == LayoutHelper::GetRenderResource(b) &&
           BatchHelperOf(a) == BatchHelperOf(b) && a->GetFlipX() == b->GetFlipX() &&
           a->GetFlipY() == b->GetFlipY();
}

uint32_t CountLeaves(const ContainerRenderObject* container)
{
    std::vector<const IRenderObject*> path;
    return CountLeavesOf(container, path);
}

void AddRenderInstance(RenderBatch& batch, IRenderObject* object)
{
    RenderInstance* instance =
        object->GetRenderInstanceType() == 1 ? new RenderInstanceRenderTarget() : new RenderInstance();
    instance->CreateShaderValues();
    instance->SetOwner(object);
    object->SetRenderInstance(instance);
    object->UpdateRenderInstance();
    object->SetRenderBatch(&batch);
    if (const ShaderHelperBasic* helper = BatchHelperOf(object))
        instance->GetShaderValues()->SetValues(helper->GetValueCount(), helper->CreateValues());
    batch.AddInstance(instance);
}

// Spine skeletons are drawn from their own mesh, which the layout's flips do not reach; the other
// kinds bake the flips into their geometry.
Plinth::M4 BuildInstanceMatrix(const IRenderObject* object)
{
    const Orvane::Layout::Transform2D& world = object->GetWorldTransform();
    float sx = world.scale.x;
    float sy = world.scale.y;
    if (object->GetTypeID() == IObject::TypeSpineAnim) {
        if (world.flipX)
            sx = -sx;
        if (world.flipY)
            sy = -sy;
    }
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    float x = world.position.x;
    float y = world.position.y;
    float z = 0.0f;
    if (object->IsInCameraSpace()) {
        const Vector4& position3D = object->GetPosition3D();
        x += position3D.x;
        y += position3D.y;
        z = position3D.z;
    }
    return Plinth::M4{
        {c * sx, -s * sx, 0.0f, 0.0f, s * sy, c * sy, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f}};
}
}
}
