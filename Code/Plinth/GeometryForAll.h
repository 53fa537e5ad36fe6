// The engine's one way to talk to GL programs and geometry: a shader wraps a linked program and
// hands out typed uniform handles, vertex layouts, vertex and index buffers, and draw objects that
// bind a buffer set and issue a draw. Creation and destruction may run on a loading thread (they
// are bracketed by the GL-access hooks of Plinth_OpenGL_Program.h); setters, binds and draws are
// main-thread calls made between Begin and End of the shader.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Plinth/Plinth_OpenGL_Program.h"

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::GeometryForAll
{
enum PrimitiveType : uint32_t
{
    PrimitiveLines = 0,
    PrimitiveLineStrip = 1,
    PrimitiveTriangles = 2,
    PrimitiveTriangleStrip = 3,
    PrimitiveTriangleFan = 4,
};

// Vertex element type codes: code / 4 picks the component type, code % 4 + 1 the component count.
enum VertexElementType : uint32_t
{
    ElementFloat1 = 0,
    ElementFloat2 = 1,
    ElementFloat3 = 2,
    ElementFloat4 = 3,
    ElementUByte4 = 7,
    ElementUByte4Norm = 11,
    ElementByte4Norm = 19,
    ElementShort2 = 21,
    ElementShort4 = 23,
    ElementShort2Norm = 25,
    ElementShort4Norm = 27,
    ElementUShort2 = 29,
    ElementUShort2Norm = 33,
    ElementUShort4Norm = 35,
    ElementTypeLast = 35,
};

// What a sampler binds for a texture: its GL texture name and its video-memory flags (0x02 = has
// mipmaps). Video memory installs the query that answers it.
struct STextureBinding
{
    uint32_t glName;
    uint32_t flags;
};
constexpr uint32_t kTextureHasMipmaps = 0x02;
using TextureBindingQuery = STextureBinding (*)(const VideoMemory::CTextureBase* texture);
// Binding a non-null texture while no query is installed is fatal. Null uninstalls.
void SetTextureBindingQuery(TextureBindingQuery query);

class CShaderCommon
{
public:
    // A uniform handle, owned by its shader.
    class CParam
    {
    public:
        virtual ~CParam() = default;
        CParam* m_Next = nullptr;
        int32_t m_Location = -1;
    };
};

class CShader : public CShaderCommon
{
public:
    struct SVSParamFloat : CParam
    {
    };
    struct SVSParamV3 : CParam
    {
    };
    struct SVSParamV4 : CParam
    {
    };
    struct SVSParamMx : CParam
    {
    };
    struct SVSParamMxArr : CParam
    {
    };
    struct SPSParamFloat : CParam
    {
    };
    struct SPSParamV4 : CParam
    {
    };
    struct SPSParamSmp : CParam
    {
        uint32_t m_Unit = 0;
        const VideoMemory::CTextureBase* m_Texture = nullptr;
    };

    struct SVertexBuffer
    {
        uint32_t m_Dynamic;
        uint32_t m_ElementSize;
        uint32_t m_Count;
        uint32_t m_GLName;
    };
    struct SIndexBuffer
    {
        uint32_t m_Dynamic;
        uint32_t m_IndexSize;
        uint32_t m_Count;
        uint32_t m_GLType;
        uint32_t m_GLName;
    };

    // One element of a vertex declaration. Offset and divisor must fit in a byte.
    struct SVertexDeclElement
    {
        const char* m_Name;
        uint32_t m_Type; // VertexElementType
        uint32_t m_Offset;
        uint64_t m_Divisor;
    };

    // A buffer set that knows how to draw itself; made once per mesh.
    class CRenderData
    {
    public:
        virtual ~CRenderData() = default;
        virtual void Draw(PrimitiveType primitive, uint32_t first, uint32_t count) = 0;
        virtual void DrawInstanced(PrimitiveType primitive, uint32_t first, uint32_t count,
                                   uint32_t instances) = 0;
    };

    // Compiles and links the program; failures are fatal with the GL log (see CProgram).
    static CShader* Create(const char* vertexSource, const char* fragmentSource);
    // Frees the program with its layouts, then every parameter, then the shader. Null is ignored.
    static void Destroy(CShader* shader);
    static CShader* CheckError(CShader* shader);

    // Each looks the uniform up (fatal "Uniform \"%s\" is not available" when absent) and returns
    // a handle owned by the shader. Samplers take the shader's texture units 0, 1, 2... in creation
    // order.
    static SVSParamFloat* CreateVSParamFloat(CShader* shader, const char* name);
    static SVSParamV3* CreateVSParamV3(CShader* shader, const char* name);
    static SVSParamV4* CreateVSParamV4(CShader* shader, const char* name);
    static SVSParamMx* CreateVSParamMx(CShader* shader, const char* name);
    static SVSParamMxArr* CreateVSParamMxArr(CShader* shader, const char* name);
    static SPSParamFloat* CreatePSParamFloat(CShader* shader, const char* name);
    static SPSParamV4* CreatePSParamV4(CShader* shader, const char* name);
    static SPSParamSmp* CreatePSParamSmp(CShader* shader, const char* name);

    // Setters write the uniform of the program in use (call them after Begin).
    static void SetVSParamFloat(CShader* shader, SVSParamFloat* param, float value);
    static void SetVSParamV3(CShader* shader, SVSParamV3* param, const V3& value);
    static void SetVSParamV4(CShader* shader, SVSParamV4* param, const V4& value);
    static void SetVSParamMx(CShader* shader, SVSParamMx* param, const M4& value);
    static void SetVSParamMxArr(CShader* shader, SVSParamMxArr* param, uint32_t index, const M4& value);
    static void SetPSParamFloat(CShader* shader, SPSParamFloat* param, float value);
    static void SetPSParamV4(CShader* shader, SPSParamV4* param, const V4& value);
    // Remembers the texture, binds it on the sampler's unit and points the sampler at that unit.
    // A null texture binds GL texture 0.
    static void SetPSParamSmp(CShader* shader, SPSParamSmp* param, const VideoMemory::CTextureBase* texture);
    // Change the texture object bound on the sampler's unit. Linear filtering minifies through the
    // mipmaps when the remembered texture has them.
    static void SetPSParamSmpFilter(CShader* shader, SPSParamSmp* param, bool linear);
    static void SetPSParamSmpWrap(CShader* shader, SPSParamSmp* param, bool repeatU, bool repeatV);

    // A layout of count elements (index offset 0, not optional). An element type above
    // ElementTypeLast is fatal. The layout belongs to the shader's program.
    static OpenGL::CVertexLayout* CreateVertexDecl(CShader* shader, uint32_t stride,
                                                   const SVertexDeclElement* elements, uint32_t count);
    // An empty layout: callers add elements with OpenGL::CVertexLayout::AddElement.
    static OpenGL::CVertexLayout* CreateVertexDeclEmpty(CShader* shader, uint32_t stride, uint32_t capacity);
    // Fatal "Not found" when the layout is not this shader's.
    static void DestroyVertexDecl(CShader* shader, OpenGL::CVertexLayout* layout);

    // Buffers leave GL_ARRAY_BUFFER / GL_ELEMENT_ARRAY_BUFFER unbound. Destroying null is ignored.
    static SVertexBuffer* CreateVertexBuffer(uint32_t elementSize, uint32_t count, const void* data);
    // A buffer without storage; UpdateVertexBuffer fills it.
    static SVertexBuffer* CreateDynamicVertexBuffer(uint32_t elementSize);
    static void UpdateVertexBuffer(SVertexBuffer* buffer, uint32_t elementSize, uint32_t count,
                                   const void* data);
    static void DestroyVertexBuffer(SVertexBuffer* buffer);
    // Index size 1 gives 8-bit indices, any other size 16-bit ones.
    static SIndexBuffer* CreateIndexBuffer(uint32_t indexSize, uint32_t count, const void* data);
    static void UpdateIndexBuffer(SIndexBuffer* buffer, uint32_t indexSize, uint32_t count, const void* data);
    static void DestroyIndexBuffer(SIndexBuffer* buffer);

    // Index buffer may be null (non-indexed draws). The buffers and layouts must outlive the
    // draw object; the layouts must be this shader's.
    static CRenderData* CreateRenderData(CShader* shader, OpenGL::CVertexLayout* layout,
                                         SVertexBuffer* vertexBuffer, SIndexBuffer* indexBuffer);
    // Records every (layout, buffer) pair and the index buffer in a vertex array object, so a
    // draw is one bind, one draw and one unbind. Instance divisors belong here.
    static CRenderData* CreateRenderDataMultiple(CShader* shader, OpenGL::CVertexLayout* const* layouts,
                                                 SVertexBuffer* const* vertexBuffers, uint32_t count,
                                                 SIndexBuffer* indexBuffer);
    static void DestroyRenderData(CRenderData* renderData);

    static void Begin(CShader* shader);
    // Unbinds arrays and buffers, stops using the program, disables every attribute array.
    static void End(CShader* shader);
    // first and count are in indices for indexed draw objects, else in vertices.
    static void Draw(CShader* shader, PrimitiveType primitive, CRenderData* renderData, uint32_t first,
                     uint32_t count);
    static void DrawInstanced(CShader* shader, PrimitiveType primitive, CRenderData* renderData,
                              uint32_t first, uint32_t count, uint32_t instances);
    // Draw from client memory; every array the layout does not use is disabled.
    static void DrawArraysFromMemory(CShader* shader, PrimitiveType primitive,
                                     const OpenGL::CVertexLayout* layout, const void* vertices,
                                     uint32_t count);
    static void DrawElementsFromMemory(CShader* shader, PrimitiveType primitive,
                                       const OpenGL::CVertexLayout* layout, const void* vertices,
                                       const uint16_t* indices, uint32_t count);

    OpenGL::CProgram& GetProgram() { return m_Program; }

private:
    CShader(const char* vertexSource, const char* fragmentSource);
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    template <typename T> static T* AddParam(CShader* shader, const char* name);

    CParam* m_Params = nullptr;
    OpenGL::CProgram m_Program;
    uint32_t m_NextTextureUnit = 0;
};
}
