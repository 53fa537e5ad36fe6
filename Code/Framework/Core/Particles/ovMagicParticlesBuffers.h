// The client-side arrays an emitter hands to the particle kit each frame. Buffers only grow, so the
// arrays of one emitter are reused from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvane::MagicParticles
{
class Buffer
{
public:
    virtual ~Buffer() = default;
    // Reserve only when the capacity is smaller, then the size.
    void Resize(int32_t size);
    int32_t GetSize() const { return m_Size; }
    int32_t GetCapacity() const { return m_Capacity; }

protected:
    virtual void Reserve(int32_t capacity) = 0;
    virtual void Free() = 0;

    int32_t m_Capacity = 0;
    int32_t m_Size = 0;
};

// Bytes; the size counts bytes.
class VertexBuffer : public Buffer
{
public:
    ~VertexBuffer() override { Free(); }
    // When the size or the stride changed since the last call, bytes 8..15 of every vertex are set
    // to the floats 0.0 and 1.0 first.
    uint8_t* GetData(int32_t stride);

protected:
    void Reserve(int32_t capacity) override;
    void Free() override;

private:
    std::vector<uint8_t> m_Bytes;
    int32_t m_PreparedSize = -1;
    int32_t m_PreparedStride = -1;
};

// 16-bit indices; the size counts indices.
class IndexBuffer : public Buffer
{
public:
    ~IndexBuffer() override { Free(); }
    uint16_t* GetData() { return m_Indices.data(); }

protected:
    void Reserve(int32_t capacity) override;
    void Free() override;

private:
    std::vector<uint16_t> m_Indices;
};
}
