// The per-instance value block and its render-target variant.
#include "Core/Render/sh_ShaderValues.h"

namespace KettleCore
{
namespace Render
{
ShaderValues::ShaderValues() : m_Matrix(Plinth::M4::MakeIdentity()) {}

ShaderValues::~ShaderValues()
{
    delete[] m_Values;
}

// The same array handed in again stays alive.
void ShaderValues::SetValues(int32_t count, float* values)
{
    if (values != m_Values)
        delete[] m_Values;
    m_Values = values;
    m_Count = count;
}

void ShaderValues::SetValue(int32_t index, float value)
{
    if (m_Values && index >= 0 && index < m_Count)
        m_Values[index] = value;
}
}
}
