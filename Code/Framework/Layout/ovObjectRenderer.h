// The renderer of one kind of layout object. Renderers draw with the object's world transform and
// shader helper; the container renderer walks a tree and hands each child to the renderer of its
// kind. A type mask chooses which optional kinds are drawn: bit 1 dummies (type 0), 2 graphs (5),
// 4 sounds (7), 8 masks (8), 16 type 10, 32 type 11; every other kind is always drawn.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

#include <cstdint>

namespace Orvane::Layout
{
class IObject;

class IObjectRenderer : public IRenderer
{
public:
    static constexpr uint32_t kMaskDummy = 1u;
    static constexpr uint32_t kMaskGraph = 2u;
    static constexpr uint32_t kMaskSound = 4u;
    static constexpr uint32_t kMaskMask = 8u;
    static constexpr uint32_t kMaskType10 = 16u;
    static constexpr uint32_t kMaskType11 = 32u;
    static constexpr uint32_t kMaskAll = 63u;

    ~IObjectRenderer() override = default;

    // The stored object with the stored mask.
    void Render() override { Render(m_Object, m_TypeMask); }
    // Draws one object; null draws nothing.
    virtual void Render(IObject* object, uint32_t typeMask) = 0;
    // The container renderer hands its children to Queue and calls Flush before another renderer
    // draws and when it is done, so a renderer may hold queued objects back and draw them together,
    // in the same order. By default Queue draws at once.
    virtual void Queue(IObject* object, uint32_t typeMask) { Render(object, typeMask); }
    virtual void Flush() {}
    virtual void SetObject(IObject* object) { m_Object = object; }
    virtual void SetTypeMask(uint32_t typeMask) { m_TypeMask = typeMask; }

    // Whether objects of the type are drawn under the mask.
    static bool PassesTypeMask(int32_t type, uint32_t typeMask);

protected:
    IObjectRenderer() = default;

    // Not owned.
    IObject* m_Object = nullptr;
    uint32_t m_TypeMask = kMaskAll;
};
}
