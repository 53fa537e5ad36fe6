// Render instances and their render-target kind.
#include "Core/Render/sh_RenderInstance.h"

#include "Core/Render/sh_ShaderValues.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{
// Routes every value and matrix access through one owned block, which exists only after
// CreateShaderValues; the derived kind changes just the type of block created.
RenderInstance::~RenderInstance()
{
    delete m_ShaderValues;
}

void RenderInstance::CreateShaderValues()
{
    ReplaceShaderValues(new ShaderValues());
}

void RenderInstance::SetShaderValue(int32_t index, float value)
{
    Values().SetValue(index, value);
}

void RenderInstance::SetMatrix(const Plinth::M4& matrix)
{
    Values().SetMatrix(matrix);
}

const Plinth::M4* RenderInstance::GetMatrix() const
{
    // Points into the block, so the pointer dangles once the block is replaced.
    return &Values().GetMatrix();
}

void RenderInstance::ReplaceShaderValues(ShaderValues* values)
{
    // Passing the block already held would leave a deleted pointer stored.
    delete m_ShaderValues;
    m_ShaderValues = values;
}

ShaderValues& RenderInstance::Values() const
{
    if (!m_ShaderValues)
        PLINTH_FATAL("Render instance used before CreateShaderValues");
    return *m_ShaderValues;
}

void RenderInstanceRenderTarget::CreateShaderValues()
{
    // Deleted later through the base pointer, which the virtual ShaderValues destructor allows.
    ReplaceShaderValues(new ShaderValuesRenderTarget());
}
}
}
