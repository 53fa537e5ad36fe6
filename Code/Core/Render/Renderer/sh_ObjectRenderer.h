// Object renderers: stateless drawing strategies chosen by a render object's kind, one shared
// renderer per kind. A renderer draws a whole render batch (one shader set-up, one draw per
// visible instance) or one object at once (scene objects drawing their children, kinds that never
// batch). The registry makes each kind's renderer on first request and keeps it until
// DestroyRenderers; batches point to their renderer, so they must be released first. Main thread
// only; nothing here is locked.
#pragma once

#include <cstdint>

namespace KettleCore
{
namespace Render
{
class IRenderObject;
class RenderBatch;

class ObjectRenderer
{
public:
    ObjectRenderer() = default;
    virtual ~ObjectRenderer() = default;
    ObjectRenderer(const ObjectRenderer&) = delete;
    ObjectRenderer& operator=(const ObjectRenderer&) = delete;

    // Draws the batch's visible instances.
    virtual void RenderBatch(class RenderBatch& batch) = 0;
    // Draws one object now; flags are its render flags (for scene objects, the mask of optional
    // child types to draw). Nothing for a null object.
    virtual void RenderObject(IRenderObject* object, uint32_t flags) = 0;
    // Read by the text renderer only.
    virtual void SetScaleFactor(float factor) { m_ScaleFactor = factor; }
    // Stored for renderers that want it; none of the sprite, dummy or scene renderers reads it.
    virtual void SetTint(const float tint[4]);

    float GetScaleFactor() const { return m_ScaleFactor; }
    const float* GetTint() const { return m_Tint; }

protected:
    float m_ScaleFactor = 2.0f;
    float m_Tint[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Kinds (layout object types) that have a renderer.
enum RendererKind : int32_t
{
    kRendererKindDummy = 0,
    kRendererKindSprite = 1,
    kRendererKindScene = 3,
    kRendererKindText = 4,
    kRendererKindEffect = 6,
    kRendererKindSpine = 9,
    kRendererKindObjModel = 16,
};

// The shared renderer of the kind, made on first request; null for a kind without renderer.
ObjectRenderer* GetRendererForKind(int32_t kind);
// Deletes every renderer made so far; a later request makes a fresh one.
void DestroyRenderers();
}
}
