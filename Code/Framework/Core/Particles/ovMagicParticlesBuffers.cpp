// Particle vertex and index buffers.
#include "Framework/Core/Particles/ovMagicParticlesBuffers.h"

#include <cstring>

namespace Orvane::MagicParticles
{
namespace
{
// The z slot and the word after it: formats without colour read the latter as w.
constexpr size_t kPresetOffset = 8;
constexpr float kPreset[2] = {0.0f, 1.0f};
}

void Buffer::Resize(int32_t size)
{
    if (size < 0)
        size = 0;
    if (m_Capacity < size)
        Reserve(size);
    m_Size = size;
}

void VertexBuffer::Reserve(int32_t capacity)
{
    Free();
    m_Bytes.assign(size_t(capacity), 0);
    m_Capacity = capacity;
}

void VertexBuffer::Free()
{
    m_Bytes.clear();
    m_Bytes.shrink_to_fit();
    m_Capacity = 0;
    m_PreparedSize = -1;
}

uint8_t* VertexBuffer::GetData(int32_t stride)
{
    if (stride >= int32_t(kPresetOffset + sizeof(kPreset)) &&
        (m_Size != m_PreparedSize || stride != m_PreparedStride)) {
        for (int32_t at = 0; at + stride <= m_Size; at += stride)
            std::memcpy(m_Bytes.data() + at + kPresetOffset, kPreset, sizeof(kPreset));
        m_PreparedSize = m_Size;
        m_PreparedStride = stride;
    }
    return m_Bytes.data();
}

void IndexBuffer::Reserve(int32_t capacity)
{
    Free();
    m_Indices.assign(size_t(capacity), 0);
    m_Capacity = capacity;
}

void IndexBuffer::Free()
{
    m_Indices.clear();
    m_Indices.shrink_to_fit();
    m_Capacity = 0;
}
}
