// The vertex configurations of the game's shader programs: the vertex streams their interfaces bind.
// Each builds its layout once, for the program of the first shader it is set up with; a clone has no
// layout until its own Setup. The per-instance streams (alpha, render matrix) carry an instance
// divisor that every one of their elements gets. A program that lacks one of a configuration's
// attributes is fatal ("Attribute \"%s\" is not available"). Setup runs on the main thread with the
// GL context current; Clone on the loading thread.
#pragma once

#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"

#include <cstdint>

namespace KettleCore
{
namespace Render
{
// Sprites, 28 bytes: "a_Position" 4 floats at 0, "a_Color" 4 normalised bytes at 16, "a_TexCoord"
// 2 floats at 20.
class TexturedVertexConfig : public Orvane::ShaderVertexConfig
{
public:
    static constexpr uint32_t kStride = 28;

    void Setup(Orvane::CShader* shader, Orvane::IShaderInterface* shaderInterface) override;
    Orvane::ShaderVertexConfig* Clone() const override { return new TexturedVertexConfig(); }
};

// Untinted geometry, 20 bytes: "a_Position" 3 floats at 0, "a_TexCoord" 2 floats at 12.
class PrimitiveVertexConfig : public Orvane::ShaderVertexConfig
{
public:
    static constexpr uint32_t kStride = 20;

    void Setup(Orvane::CShader* shader, Orvane::IShaderInterface* shaderInterface) override;
    Orvane::ShaderVertexConfig* Clone() const override { return new PrimitiveVertexConfig(); }
};

// Spine vertices, 56 bytes of floats: "a_Position" 2 at 0, "a_TexCoord" 2 at 8, "a_Color" 4 at 16,
// "bone" 4 at 32 (the bone's a, b, c, d), "offsetBone" 2 at 48 (the bone's world position).
class SpineShaderVertexConfig : public Orvane::ShaderVertexConfig
{
public:
    static constexpr uint32_t kStride = 56;

    void Setup(Orvane::CShader* shader, Orvane::IShaderInterface* shaderInterface) override;
    Orvane::ShaderVertexConfig* Clone() const override { return new SpineShaderVertexConfig(); }
};

// A per-instance 4x4 matrix, 64 bytes: the four columns of the mat4 attribute "renderMatrix", each 4
// floats, at the attribute's locations L to L+3 and offsets 0, 16, 32, 48.
class MatrixVertexConfig : public Orvane::ShaderVertexConfig
{
public:
    static constexpr uint32_t kStride = 64;

    // A divisor outside 0..255 is fatal at Setup.
    explicit MatrixVertexConfig(int32_t divisor) : m_Divisor(divisor) {}

    void Setup(Orvane::CShader* shader, Orvane::IShaderInterface* shaderInterface) override;
    Orvane::ShaderVertexConfig* Clone() const override { return new MatrixVertexConfig(m_Divisor); }

    int32_t GetDivisor() const { return m_Divisor; }

private:
    int32_t m_Divisor;
};

// A per-instance alpha, 4 bytes: "alpha" 1 float at 0.
class AlphaVertexConfig : public Orvane::ShaderVertexConfig
{
public:
    static constexpr uint32_t kStride = 4;

    // A divisor outside 0..255 is fatal at Setup.
    explicit AlphaVertexConfig(int32_t divisor) : m_Divisor(divisor) {}

    void Setup(Orvane::CShader* shader, Orvane::IShaderInterface* shaderInterface) override;
    Orvane::ShaderVertexConfig* Clone() const override { return new AlphaVertexConfig(m_Divisor); }

    int32_t GetDivisor() const { return m_Divisor; }

private:
    int32_t m_Divisor;
};
}
}
