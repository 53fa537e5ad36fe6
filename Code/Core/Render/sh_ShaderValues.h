// The per-instance value block that every render instance carries: the values a shader reads per
// draw (value 0 is the object's alpha) and the instance's render matrix; and the render-target
// block of the depth-aware blur, which adds the depth texture. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTexture;
}

namespace KettleCore
{
namespace Render
{
class ShaderValues
{
public:
    // No array, count 0, identity matrix.
    ShaderValues();
    // Frees the array.
    virtual ~ShaderValues();
    ShaderValues(const ShaderValues&) = delete;
    ShaderValues& operator=(const ShaderValues&) = delete;

    // Frees the old array and takes ownership of the new one, which must come from new[] (or be
    // null); count is its number of elements.
    void SetValues(int32_t count, float* values);
    // Writes only when there is an array and 0 <= index < count.
    void SetValue(int32_t index, float value);
    float* GetValues() const { return m_Values; }
    int32_t GetCount() const { return m_Count; }

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    const Plinth::M4& GetMatrix() const { return m_Matrix; }

private:
    float* m_Values = nullptr;
    int32_t m_Count = 0;
    Plinth::M4 m_Matrix;
};

class ShaderValuesRenderTarget : public ShaderValues
{
public:
    // Not owned; null at construction.
    void SetDepthTexture(Plinth::VideoMemory::CTexture* texture) { m_DepthTexture = texture; }
    Plinth::VideoMemory::CTexture* GetDepthTexture() const { return m_DepthTexture; }

private:
    Plinth::VideoMemory::CTexture* m_DepthTexture = nullptr;
};
}
}
