// Render batch building: how a tree of render objects becomes render batches, and the instance
// matrix each object's render instance carries. Batches are built once, when a scene sets up its
// tree; neighbours share a batch only along draw-order links (downlinks), and two linked
// containers are walked in lockstep so that their same-numbered leaves share a batch. Main thread,
// during scene set-up.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
class IRenderObject;
class RenderBatch;
class RenderDataNode;

// Whether dummies are drawn without "ForceRender" (set from the debug settings key
// "RenderDummies"); off by default.
void SetDrawDummies(bool draw);
bool GetDrawDummies();

// Builds the batches of the tree under root; every batch it starts is appended to target, which
// owns it and must not be null. A root with a downlink is built through a temporary container that
// does not own it. A draw-order chain that comes back to an object already on it ends there with a
// logged content error.
void BuildRenderInstances(IRenderObject* root, RenderDataNode* target);
// The same, but objects compatible with current join it first; used by scenes that add objects to
// an existing batch. current may be null.
void BuildRenderInstancesInto(IRenderObject* root, RenderDataNode* target, RenderBatch* current);

// Same resource (LayoutHelper::GetRenderResource), same shader helper and the same flips of the objects' own transforms.
bool CanShareBatch(const IRenderObject* a, const IRenderObject* b);

// The leaves under the container; a nested container drawn through its uplink's chain counts 0.
uint32_t CountLeaves(const ContainerRenderObject* container);

// Gives the object a render instance in the batch (a render-target instance for instance type 1)
// with its instance matrix and, when it has a shader helper, that helper's per-instance values.
void AddRenderInstance(RenderBatch& batch, IRenderObject* object);

// The matrix of the object's world transform (row vectors, translation in the last row): rows
// (cos a * sx, -sin a * sx, 0, 0), (sin a * sy, cos a * sy, 0, 0), (0, 0, 1, 0), (x, y, 0, 1).
// Spine objects mirror their scale by their world flips; objects in camera space add their 3D
// position to the translation.
Plinth::M4 BuildInstanceMatrix(const IRenderObject* object);
}
}
