// Shaders, buffers and draw objects over GL programs.
#include "Plinth/GeometryForAll.h"

#include "Plinth/Plinth.h"

#include <GLES3/gl3.h>

#include <cstddef>

namespace Plinth::GeometryForAll
{
namespace
{
// Null until SetTextureBindingQuery installs a function. Only a non-null texture needs it, so
// shaders that draw without textures work before it is set.
TextureBindingQuery g_TextureQuery = nullptr;

using OpenGL::CContextScope;
using OpenGL::CVertexLayout;

// The enum value is used directly as an index, so PrimitiveType must keep the order of this table:
// 0 is lines, 2 is triangles, 4 is a triangle fan. A value of 5 or more is fatal. The draw methods
// call this before they touch any GL binding.
GLenum ToGLPrimitive(PrimitiveType primitive)
{
    static const GLenum kModes[] = {GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                    GL_TRIANGLE_FAN};
    if (primitive >= sizeof(kModes) / sizeof(kModes[0]))
        PLINTH_FATAL("Invalid primitive type %u", static_cast<unsigned>(primitive));
    return kModes[primitive];
}

// A null texture gives GL name 0 with no flags, so binding the result clears the unit instead of
// failing. For a real texture a missing query function is fatal.
STextureBinding QueryTexture(const VideoMemory::CTextureBase* texture)
{
    if (!texture)
        return STextureBinding{0, 0};
    if (!g_TextureQuery)
        PLINTH_FATAL("No texture binding query installed");
    return g_TextureQuery(texture);
}

// Byte offset as the pointer argument GL expects while a buffer is bound.
const void* BufferOffset(size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

// Both factors are widened before the multiplication. With 64-bit size_t, 65536 elements of 65536
// bytes give 4294967296, where a 32-bit product would wrap to 0.
size_t BufferBytes(uint32_t elementSize, uint32_t count)
{
    return static_cast<size_t>(elementSize) * static_cast<size_t>(count);
}

// Base of the draw objects that use one vertex buffer and set their bindings again on each draw.
// It copies the buffer's GL name and keeps the layout pointer but owns neither, so both must
// outlive it.
class LRd : public CShader::CRenderData
{
protected:
    LRd(const CVertexLayout* layout, GLuint vertexBuffer) : m_Layout(layout), m_VertexBuffer(vertexBuffer) {}

    // Other arrays stay enabled: within one Begin/End they belong to this shader's layouts.
    void BindVertices() const
    {
        // The buffer has to be bound before the layout is applied, because GL attaches the
        // currently bound array buffer to an attribute at the moment its pointer is set.
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        // The null base makes the element offsets count from the start of the bound buffer.
        // BindClientMemory passes a real address in the same place.
        OpenGL::ApplyLayout(m_Layout, nullptr, false);
    }

    const CVertexLayout* m_Layout;
    GLuint m_VertexBuffer;
};

// Holds the drawing code for both index widths; the two final classes below only supply the GL
// type and its matching size in bytes.
class LRd_Indexed : public LRd
{
public:
    void Draw(PrimitiveType primitive, uint32_t first, uint32_t count) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        Bind();
        // GL wants the start as a byte offset into the index buffer, while first counts indices.
        // With 16-bit indices, first = 6 becomes byte 12; with 8-bit ones it stays 6.
        glDrawElements(mode, static_cast<GLsizei>(count), m_IndexType,
                       BufferOffset(size_t(first) * m_IndexSize));
    }

    // Binds first, like Draw: drawing with whatever an earlier draw left bound would read another
    // mesh's buffers, or none at all.
    void DrawInstanced(PrimitiveType primitive, uint32_t first, uint32_t count, uint32_t instances) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        Bind();
        glDrawElementsInstanced(mode, static_cast<GLsizei>(count), m_IndexType,
                                BufferOffset(size_t(first) * m_IndexSize), static_cast<GLsizei>(instances));
    }

protected:
    LRd_Indexed(const CVertexLayout* layout, GLuint vertexBuffer, GLuint indexBuffer, GLenum indexType,
                uint32_t indexSize)
        : LRd(layout, vertexBuffer), m_IndexBuffer(indexBuffer), m_IndexType(indexType),
          m_IndexSize(indexSize)
    {}

private:
    // The element binding belongs to the current vertex array, so this relies on the default one
    // being bound. The LRd_Multiple draws restore it after each draw for that reason.
    void Bind() const
    {
        BindVertices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    }

    GLuint m_IndexBuffer;
    GLenum m_IndexType;
    uint32_t m_IndexSize;
};

class LRd_Indexed8 final : public LRd_Indexed
{
public:
    LRd_Indexed8(const CVertexLayout* layout, GLuint vertexBuffer, GLuint indexBuffer)
        : LRd_Indexed(layout, vertexBuffer, indexBuffer, GL_UNSIGNED_BYTE, 1)
    {}
};

class LRd_Indexed16 final : public LRd_Indexed
{
public:
    LRd_Indexed16(const CVertexLayout* layout, GLuint vertexBuffer, GLuint indexBuffer)
        : LRd_Indexed(layout, vertexBuffer, indexBuffer, GL_UNSIGNED_SHORT, 2)
    {}
};

// Here first and count are in vertices and go to GL as they are, with no conversion to bytes.
class LRd_NoIndex final : public LRd
{
public:
    LRd_NoIndex(const CVertexLayout* layout, GLuint vertexBuffer) : LRd(layout, vertexBuffer) {}

    void Draw(PrimitiveType primitive, uint32_t first, uint32_t count) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        BindVertices();
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }

    void DrawInstanced(PrimitiveType primitive, uint32_t first, uint32_t count, uint32_t instances) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        BindVertices();
        glDrawArraysInstanced(mode, static_cast<GLint>(first), static_cast<GLsizei>(count),
                              static_cast<GLsizei>(instances));
    }
};

// Draw object for vertices spread over several buffers. The constructor records every layout and
// buffer in a vertex array object once, so a draw only has to bind that object. The layouts are
// read during construction and not kept; the buffers are not owned, and must exist as long as the
// object is drawn.
class LRd_Multiple : public CShader::CRenderData
{
public:
    ~LRd_Multiple() override
    {
        CContextScope bracket;
        glDeleteVertexArrays(1, &m_VertexArray);
    }

protected:
    // The attribute-array state tracks the default vertex array only, so it is emptied before and
    // after recording: what this object enables stays inside its vertex array.
    LRd_Multiple(CVertexLayout* const* layouts, CShader::SVertexBuffer* const* vertexBuffers, uint32_t count,
                 const CShader::SIndexBuffer* indexBuffer)
    {
        CContextScope bracket;
        OpenGL::DisableAllAttributes();
        glGenVertexArrays(1, &m_VertexArray);
        glBindVertexArray(m_VertexArray);
        for (uint32_t i = 0; i < count; ++i) {
            // The array buffer binding is not itself part of a vertex array; each attribute
            // remembers the buffer bound when it was set. Hence buffer i is bound just before
            // layout i is applied.
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[i]->m_GLName);
            OpenGL::ApplyLayout(layouts[i], nullptr, false);
        }
        // Must happen while the vertex array is bound: the element binding is stored in it, which
        // is why the indexed draws below bind no index buffer themselves.
        if (indexBuffer)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->m_GLName);
        // Unbinding comes before the attributes are disabled. In the other order the disabling
        // would hit the arrays just recorded in this object.
        glBindVertexArray(0);
        OpenGL::DisableAllAttributes();
    }

    GLuint m_VertexArray = 0;
};

class LRd_Multiple_Indexed : public LRd_Multiple
{
public:
    void Draw(PrimitiveType primitive, uint32_t first, uint32_t count) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        glBindVertexArray(m_VertexArray);
        glDrawElements(mode, static_cast<GLsizei>(count), m_IndexType,
                       BufferOffset(size_t(first) * m_IndexSize));
        // Back to the default vertex array, so that a following single-buffer draw or buffer
        // binding does not alter the one recorded here.
        glBindVertexArray(0);
    }

    void DrawInstanced(PrimitiveType primitive, uint32_t first, uint32_t count, uint32_t instances) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        glBindVertexArray(m_VertexArray);
        glDrawElementsInstanced(mode, static_cast<GLsizei>(count), m_IndexType,
                                BufferOffset(size_t(first) * m_IndexSize), static_cast<GLsizei>(instances));
        glBindVertexArray(0);
    }

protected:
    LRd_Multiple_Indexed(CVertexLayout* const* layouts, CShader::SVertexBuffer* const* vertexBuffers,
                         uint32_t count, const CShader::SIndexBuffer* indexBuffer, GLenum indexType,
                         uint32_t indexSize)
        : LRd_Multiple(layouts, vertexBuffers, count, indexBuffer), m_IndexType(indexType),
          m_IndexSize(indexSize)
    {}

private:
    GLenum m_IndexType;
    uint32_t m_IndexSize;
};

class LRd_Multiple_Indexed8 final : public LRd_Multiple_Indexed
{
public:
    LRd_Multiple_Indexed8(CVertexLayout* const* layouts, CShader::SVertexBuffer* const* vertexBuffers,
                          uint32_t count, const CShader::SIndexBuffer* indexBuffer)
        : LRd_Multiple_Indexed(layouts, vertexBuffers, count, indexBuffer, GL_UNSIGNED_BYTE, 1)
    {}
};

class LRd_Multiple_Indexed16 final : public LRd_Multiple_Indexed
{
public:
    LRd_Multiple_Indexed16(CVertexLayout* const* layouts, CShader::SVertexBuffer* const* vertexBuffers,
                           uint32_t count, const CShader::SIndexBuffer* indexBuffer)
        : LRd_Multiple_Indexed(layouts, vertexBuffers, count, indexBuffer, GL_UNSIGNED_SHORT, 2)
    {}
};

class LRd_Multiple_NoIndex final : public LRd_Multiple
{
public:
    LRd_Multiple_NoIndex(CVertexLayout* const* layouts, CShader::SVertexBuffer* const* vertexBuffers,
                         uint32_t count)
        : LRd_Multiple(layouts, vertexBuffers, count, nullptr)
    {}

    void Draw(PrimitiveType primitive, uint32_t first, uint32_t count) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        glBindVertexArray(m_VertexArray);
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
        glBindVertexArray(0);
    }

    void DrawInstanced(PrimitiveType primitive, uint32_t first, uint32_t count, uint32_t instances) override
    {
        const GLenum mode = ToGLPrimitive(primitive);
        glBindVertexArray(m_VertexArray);
        glDrawArraysInstanced(mode, static_cast<GLint>(first), static_cast<GLsizei>(count),
                              static_cast<GLsizei>(instances));
        glBindVertexArray(0);
    }
};

// The unit stays active after the call. Both glBindTexture and glTexParameteri act on the active
// unit, so each sampler method calls this first.
void SelectUnit(const CShader::SPSParamSmp* param)
{
    glActiveTexture(GL_TEXTURE0 + param->m_Unit);
}
}

// Replaces any earlier function. Passing null removes it, after which using a non-null texture is
// fatal.
void SetTextureBindingQuery(TextureBindingQuery query)
{
    g_TextureQuery = query;
}

CShader::CShader(const char* vertexSource, const char* fragmentSource)
    : m_Program(vertexSource, fragmentSource)
{}

CShader::~CShader() = default;

CShader* CShader::Create(const char* vertexSource, const char* fragmentSource)
{
    return new CShader(vertexSource, fragmentSource);
}

// Deletes the shader and every parameter object made for it, so parameter pointers held by callers
// are dead afterwards. Null does nothing.
void CShader::Destroy(CShader* shader)
{
    if (!shader)
        return;
    // The program (a member) goes with the shader object; the parameters follow.
    CParam* params = shader->m_Params;
    // The list head was copied out first, because the member can no longer be read once the shader
    // is deleted.
    shader->m_Params = nullptr;
    delete shader;
    while (params) {
        // The link is read before its owner is deleted.
        CParam* next = params->m_Next;
        delete params;
        params = next;
    }
}

CShader* CShader::CheckError(CShader* shader)
{
    return shader;
}

// Looks up the uniform and puts a new parameter at the head of the shader's list, which owns it
// until Destroy. Asking twice for one name gives two separate objects with the same location.
template <typename T> T* CShader::AddParam(CShader* shader, const char* name)
{
    const int32_t location = shader->m_Program.GetUniformLocation(name);
    CheckError(shader);
    T* param = new T;
    param->m_Location = location;
    param->m_Next = shader->m_Params;
    shader->m_Params = param;
    return param;
}

CShader::SVSParamFloat* CShader::CreateVSParamFloat(CShader* shader, const char* name)
{
    return AddParam<SVSParamFloat>(shader, name);
}

CShader::SVSParamV3* CShader::CreateVSParamV3(CShader* shader, const char* name)
{
    return AddParam<SVSParamV3>(shader, name);
}

CShader::SVSParamV4* CShader::CreateVSParamV4(CShader* shader, const char* name)
{
    return AddParam<SVSParamV4>(shader, name);
}

CShader::SVSParamMx* CShader::CreateVSParamMx(CShader* shader, const char* name)
{
    return AddParam<SVSParamMx>(shader, name);
}

CShader::SVSParamMxArr* CShader::CreateVSParamMxArr(CShader* shader, const char* name)
{
    return AddParam<SVSParamMxArr>(shader, name);
}

CShader::SPSParamFloat* CShader::CreatePSParamFloat(CShader* shader, const char* name)
{
    return AddParam<SPSParamFloat>(shader, name);
}

CShader::SPSParamV4* CShader::CreatePSParamV4(CShader* shader, const char* name)
{
    return AddParam<SPSParamV4>(shader, name);
}

CShader::SPSParamSmp* CShader::CreatePSParamSmp(CShader* shader, const char* name)
{
    SPSParamSmp* param = AddParam<SPSParamSmp>(shader, name);
    // Each sampler parameter gets its own texture unit, in order of creation: if the counter
    // stands at 0, the first takes unit 0 and the second unit 1. The counter is per shader, so two
    // shaders can use the same unit, and textures have to be set again after another shader has
    // bound its own.
    param->m_Unit = shader->m_NextTextureUnit++;
    return param;
}

// Like the other setters, this writes to the program currently in use, because glUniform takes no
// program. The shader argument is ignored, so call it between Begin and End of the shader that the
// parameter came from.
void CShader::SetVSParamFloat(CShader*, SVSParamFloat* param, float value)
{
    glUniform1f(param->m_Location, value);
}

void CShader::SetVSParamV3(CShader*, SVSParamV3* param, const V3& value)
{
    glUniform3f(param->m_Location, value.x, value.y, value.z);
}

void CShader::SetVSParamV4(CShader*, SVSParamV4* param, const V4& value)
{
    glUniform4f(param->m_Location, value.x, value.y, value.z, value.w);
}

void CShader::SetVSParamMx(CShader*, SVSParamMx* param, const M4& value)
{
    // GL_FALSE sends the 16 floats untransposed, so GL reads them as columns: the first four are
    // the first column.
    glUniformMatrix4fv(param->m_Location, 1, GL_FALSE, value.m);
}

// Uploads one matrix of the array. The element is reached by adding the index to the base
// location, so base 12 and index 3 write location 15; this relies on consecutive locations, and
// index must be below the array's length.
void CShader::SetVSParamMxArr(CShader*, SVSParamMxArr* param, uint32_t index, const M4& value)
{
    glUniformMatrix4fv(param->m_Location + static_cast<GLint>(index), 1, GL_FALSE, value.m);
}

void CShader::SetPSParamFloat(CShader*, SPSParamFloat* param, float value)
{
    glUniform1f(param->m_Location, value);
}

void CShader::SetPSParamV4(CShader*, SPSParamV4* param, const V4& value)
{
    glUniform4f(param->m_Location, value.x, value.y, value.z, value.w);
}

// Binds the texture to the parameter's unit and tells the sampler uniform that unit number, not
// the texture's GL name. The texture is also remembered, since SetPSParamSmpFilter needs its flags
// later.
void CShader::SetPSParamSmp(CShader*, SPSParamSmp* param, const VideoMemory::CTextureBase* texture)
{
    const STextureBinding binding = QueryTexture(texture);
    param->m_Texture = texture;
    SelectUnit(param);
    glBindTexture(GL_TEXTURE_2D, binding.glName);
    glUniform1i(param->m_Location, static_cast<GLint>(param->m_Unit));
}

// Changes the texture bound to the parameter's unit, so SetPSParamSmp must come first. The setting
// is stored in the texture object and therefore also applies wherever else that texture is used.
void CShader::SetPSParamSmpFilter(CShader*, SPSParamSmp* param, bool linear)
{
    SelectUnit(param);
    if (!linear) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        return;
    }
    // A mipmap filter is chosen only for a texture flagged as having mipmaps; without a full chain
    // GL treats the texture as incomplete and does not sample its image.
    const bool mipmaps = (QueryTexture(param->m_Texture).flags & kTextureHasMipmaps) != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

// As with the filter, this is state of the bound texture object, so the texture has to be set on
// the parameter beforehand. S follows repeatU and T follows repeatV.
void CShader::SetPSParamSmpWrap(CShader*, SPSParamSmp* param, bool repeatU, bool repeatV)
{
    SelectUnit(param);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// Builds a layout from element descriptions. An element type packs two things: type / 4 picks the
// GL type and normalisation from the tables, and type % 4 + 1 is the number of components. Type 2
// is three floats; type 11 is group 2 with four components, that is four unsigned bytes read as 0
// to 1.
OpenGL::CVertexLayout* CShader::CreateVertexDecl(CShader* shader, uint32_t stride,
                                                 const SVertexDeclElement* elements, uint32_t count)
{
    static const GLenum kTypes[] = {GL_FLOAT, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE,  GL_BYTE,          GL_BYTE,
                                    GL_SHORT, GL_SHORT,         GL_UNSIGNED_SHORT, GL_UNSIGNED_SHORT};
    // Runs parallel to kTypes. The nine entries cover types 0 to 35, so a new element type needs
    // an entry in both tables. Normalised integers reach the shader scaled to 0..1, or -1..1 when
    // signed; the others arrive as plain numbers converted to float.
    static const bool kNormalised[] = {false, false, true, false, true, false, true, false, true};

    CVertexLayout* layout = shader->m_Program.CreateLayout(stride, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SVertexDeclElement& element = elements[i];
        if (element.m_Type > ElementTypeLast)
            PLINTH_FATAL("Invalid vertex element type %u for \"%s\"", element.m_Type, element.m_Name);
        // The divisor travels inside the flags word as one byte: 255 is accepted and 256 is fatal.
        // In GL, 0 advances the attribute per vertex and 1 per instance.
        if (element.m_Divisor > 0xFF)
            PLINTH_FATAL("Attribute \"%s\" divisor %llu does not fit in a byte", element.m_Name,
                         static_cast<unsigned long long>(element.m_Divisor));
        const uint32_t group = element.m_Type / 4;
        const uint32_t flags = static_cast<uint32_t>(element.m_Divisor) << OpenGL::kElementDivisorShift;
        CVertexLayout::AddElement(layout, &shader->m_Program, element.m_Name, 0, element.m_Type % 4 + 1,
                                  kTypes[group], kNormalised[group], element.m_Offset, flags);
    }
    return layout;
}

// Makes a layout with no elements yet; capacity is the room asked for, and the elements are added
// by the caller.
OpenGL::CVertexLayout* CShader::CreateVertexDeclEmpty(CShader* shader, uint32_t stride, uint32_t capacity)
{
    return shader->m_Program.CreateLayout(stride, capacity);
}

void CShader::DestroyVertexDecl(CShader* shader, OpenGL::CVertexLayout* layout)
{
    shader->m_Program.DestroyLayout(layout);
}

// Allocates the storage and fills it in one step. With null data GL still reserves the bytes but
// leaves their contents undefined.
CShader::SVertexBuffer* CShader::CreateVertexBuffer(uint32_t elementSize, uint32_t count, const void* data)
{
    SVertexBuffer* buffer = new SVertexBuffer{0, elementSize, count, 0};
    CContextScope bracket;
    glGenBuffers(1, &buffer->m_GLName);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_GLName);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(BufferBytes(elementSize, count)), data,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

// Makes only the GL name, with a count of 0 and no storage. UpdateVertexBuffer has to supply the
// contents before anything draws from it.
CShader::SVertexBuffer* CShader::CreateDynamicVertexBuffer(uint32_t elementSize)
{
    SVertexBuffer* buffer = new SVertexBuffer{0, elementSize, 0, 0};
    CContextScope bracket;
    glGenBuffers(1, &buffer->m_GLName);
    return buffer;
}

// Replaces the whole storage, so the buffer may grow or shrink. The GL name stays the same, which
// keeps existing draw objects valid; their layouts keep the old stride, though, so a changed
// elementSize needs a matching layout.
void CShader::UpdateVertexBuffer(SVertexBuffer* buffer, uint32_t elementSize, uint32_t count,
                                 const void* data)
{
    buffer->m_ElementSize = elementSize;
    buffer->m_Count = count;
    CContextScope bracket;
    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_GLName);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(BufferBytes(elementSize, count)), data,
                 buffer->m_Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Null is accepted. Draw objects made from this buffer still hold its GL name and must not be
// drawn afterwards.
void CShader::DestroyVertexBuffer(SVertexBuffer* buffer)
{
    if (!buffer)
        return;
    {
        CContextScope bracket;
        glDeleteBuffers(1, &buffer->m_GLName);
    }
    delete buffer;
}

CShader::SIndexBuffer* CShader::CreateIndexBuffer(uint32_t indexSize, uint32_t count, const void* data)
{
    // Size 1 selects bytes and any other value 16-bit indices, so callers should pass only 1 or 2.
    const GLenum type = indexSize == 1 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT;
    SIndexBuffer* buffer = new SIndexBuffer{0, indexSize, count, type, 0};
    CContextScope bracket;
    // A vertex array left bound would capture the element binding.
    glBindVertexArray(0);
    glGenBuffers(1, &buffer->m_GLName);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->m_GLName);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(BufferBytes(indexSize, count)), data,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return buffer;
}

// Draw objects fix their index type when they are created. New contents of the same index size are
// picked up by them, but a switch between 1 and 2 bytes needs a new draw object.
void CShader::UpdateIndexBuffer(SIndexBuffer* buffer, uint32_t indexSize, uint32_t count, const void* data)
{
    buffer->m_IndexSize = indexSize;
    buffer->m_Count = count;
    buffer->m_GLType = indexSize == 1 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT;
    CContextScope bracket;
    // With another vertex array bound, the bindings below would replace its index buffer, and the
    // final one would leave it with none.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->m_GLName);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(BufferBytes(indexSize, count)), data,
                 buffer->m_Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CShader::DestroyIndexBuffer(SIndexBuffer* buffer)
{
    if (!buffer)
        return;
    {
        CContextScope bracket;
        glDeleteBuffers(1, &buffer->m_GLName);
    }
    delete buffer;
}

// Picks the class from the index buffer: none, 1-byte indices, or 16-bit for the rest. No GL call
// is made here, as the object only notes names and binds them at draw time. The caller frees it
// with DestroyRenderData.
CShader::CRenderData* CShader::CreateRenderData(CShader*, OpenGL::CVertexLayout* layout,
                                                SVertexBuffer* vertexBuffer, SIndexBuffer* indexBuffer)
{
    if (!indexBuffer)
        return new LRd_NoIndex(layout, vertexBuffer->m_GLName);
    if (indexBuffer->m_IndexSize == 1)
        return new LRd_Indexed8(layout, vertexBuffer->m_GLName, indexBuffer->m_GLName);
    return new LRd_Indexed16(layout, vertexBuffer->m_GLName, indexBuffer->m_GLName);
}

// Makes the same choice as CreateRenderData, but GL work happens at once: the constructor records
// the vertex array, so all layouts and buffers must be ready. Entry i of layouts describes entry i
// of vertexBuffers.
CShader::CRenderData* CShader::CreateRenderDataMultiple(CShader*, OpenGL::CVertexLayout* const* layouts,
                                                        SVertexBuffer* const* vertexBuffers, uint32_t count,
                                                        SIndexBuffer* indexBuffer)
{
    if (!indexBuffer)
        return new LRd_Multiple_NoIndex(layouts, vertexBuffers, count);
    if (indexBuffer->m_IndexSize == 1)
        return new LRd_Multiple_Indexed8(layouts, vertexBuffers, count, indexBuffer);
    return new LRd_Multiple_Indexed16(layouts, vertexBuffers, count, indexBuffer);
}

// Frees the draw object and, for the multiple kind, its vertex array. Buffers and layouts are left
// to their own destroy calls; null is harmless.
void CShader::DestroyRenderData(CRenderData* renderData)
{
    delete renderData;
}

// Starts from no enabled attributes, so arrays left over from earlier drawing cannot be read by
// this shader's draws.
void CShader::Begin(CShader* shader)
{
    OpenGL::DisableAllAttributes();
    glUseProgram(shader->m_Program.GetName());
}

void CShader::End(CShader*)
{
    // The vertex array is released first, so that clearing the element binding and the attributes
    // affects the default one and not a recorded one.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    OpenGL::DisableAllAttributes();
}

// Uses the program that Begin selected, since the shader argument is ignored. first and count are
// in indices for indexed data and in vertices otherwise.
void CShader::Draw(CShader*, PrimitiveType primitive, CRenderData* renderData, uint32_t first, uint32_t count)
{
    renderData->Draw(primitive, first, count);
}

void CShader::DrawInstanced(CShader*, PrimitiveType primitive, CRenderData* renderData, uint32_t first,
                            uint32_t count, uint32_t instances)
{
    renderData->DrawInstanced(primitive, first, count, instances);
}

namespace
{
// Prepares drawing straight from application memory. GL takes a pointer as an address only when no
// buffer is bound, and otherwise as an offset into that buffer, so both buffer bindings are
// cleared; the default vertex array is needed because others do not accept client pointers.
void BindClientMemory(const CVertexLayout* layout, const void* vertices)
{
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    OpenGL::ApplyLayout(layout, vertices, true);
}
}

// The vertices are read during the draw call, so the memory need only stay valid until this
// returns.
void CShader::DrawArraysFromMemory(CShader*, PrimitiveType primitive, const OpenGL::CVertexLayout* layout,
                                   const void* vertices, uint32_t count)
{
    const GLenum mode = ToGLPrimitive(primitive);
    BindClientMemory(layout, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

void CShader::DrawElementsFromMemory(CShader*, PrimitiveType primitive, const OpenGL::CVertexLayout* layout,
                                     const void* vertices, const uint16_t* indices, uint32_t count)
{
    const GLenum mode = ToGLPrimitive(primitive);
    BindClientMemory(layout, vertices);
    // With no element buffer bound, indices is a real address, not an offset. They are 16-bit, so
    // one call can reach vertices 0 to 65535.
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
}
}
