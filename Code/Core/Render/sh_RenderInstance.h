// One render object's place in a render batch: the object it belongs to and its own value block
// (per-instance shader values and the instance matrix). The batch owns its instances. The
// render-target kind, for objects whose render-instance type is 1, carries the render-target block
// with its depth texture instead. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace KettleCore
{
namespace Render
{
class IRenderObject;
class ShaderValues;

class RenderInstance
{
public:
    // No owner and no value block: the creator calls CreateShaderValues next.
    RenderInstance() = default;
    // Deletes the value block.
    virtual ~RenderInstance();
    RenderInstance(const RenderInstance&) = delete;
    RenderInstance& operator=(const RenderInstance&) = delete;

    // A default block (no array yet) replaces the current one.
    virtual void CreateShaderValues();

    // Not owned.
    void SetOwner(IRenderObject* owner) { m_Owner = owner; }
    IRenderObject* GetOwner() const { return m_Owner; }

    ShaderValues* GetShaderValues() const { return m_ShaderValues; }
    // Ignored when the block has no array or the index is outside it.
    void SetShaderValue(int32_t index, float value);
    void SetMatrix(const Plinth::M4& matrix);
    const Plinth::M4* GetMatrix() const;

protected:
    // Takes ownership; the previous block is deleted.
    void ReplaceShaderValues(ShaderValues* values);

private:
    // The block every operation above needs; its absence is a caller's error.
    ShaderValues& Values() const;

    IRenderObject* m_Owner = nullptr;
    ShaderValues* m_ShaderValues = nullptr;
};

class RenderInstanceRenderTarget : public RenderInstance
{
public:
    // A render-target block (ShaderValuesRenderTarget) replaces the current one.
    void CreateShaderValues() override;
};
}
}
