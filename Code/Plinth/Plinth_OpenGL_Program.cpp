// GL programs, vertex layouts and the attribute-array state.
#include "Plinth/Plinth_OpenGL_Program.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <vector>

namespace Plinth::OpenGL
{
namespace
{
void DefaultAcquire()
{
    ::AcquireGLContext();
}

// Releasing is left out on purpose: on the phone it does nothing, and here it would take the
// context away from a thread that goes on drawing in the same frame.
void DefaultRelease() {}

ContextHook g_Acquire = DefaultAcquire;
ContextHook g_Release = DefaultRelease;

// One generation stamp per location: 0 = disabled, the current stamp = used by the layout applied
// last, any other value = enabled by an earlier layout.
uint32_t g_Stamps[kMaxAttributeLocations] = {};
uint32_t g_CurrentStamp = 0;
int32_t g_HighestEnabled = -1;

void DropHighestToLastEnabled()
{
    while (g_HighestEnabled >= 0 && g_Stamps[g_HighestEnabled] == 0)
        --g_HighestEnabled;
}

GLuint CompileStage(GLenum kind, const char* stageName, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    if (shader == 0)
        PLINTH_FATAL("Failed to create shader");
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        PLINTH_FATAL("%s: compile error:\n%s\n", stageName, log.data());
    }
    return shader;
}
}

void SetContextHooks(ContextHook acquire, ContextHook release)
{
    g_Acquire = acquire ? acquire : DefaultAcquire;
    g_Release = release ? release : DefaultRelease;
}

void AcquireContext()
{
    g_Acquire();
}

void ReleaseContext()
{
    g_Release();
}

CVertexLayout::CVertexLayout(uint32_t stride, uint32_t capacity)
    : m_Stride(stride), m_Capacity(capacity), m_Elements(new SVertexElement[capacity ? capacity : 1])
{}

CVertexLayout::~CVertexLayout()
{
    delete[] m_Elements;
}

void CVertexLayout::AddElement(CVertexLayout* layout, const CProgram* program, const char* name,
                               uint32_t indexOffset, uint32_t components, uint32_t glType, bool normalised,
                               uint32_t byteOffset, uint32_t flags)
{
    if (layout->m_Count >= layout->m_Capacity)
        PLINTH_FATAL("Vertex layout is full (%u elements), cannot add \"%s\"", layout->m_Capacity, name);
    if (components < 1 || components > 4)
        PLINTH_FATAL("Attribute \"%s\" has %u components", name, components);
    // The element keeps the offset in a byte; a larger one would silently point elsewhere.
    if (byteOffset > 0xFF)
        PLINTH_FATAL("Attribute \"%s\" offset %u does not fit in a byte", name, byteOffset);

    const uint32_t number = ++layout->m_Count;
    const int32_t glLocation = program->GetAttribLocation(name);
    if (glLocation == -1) {
        if (flags & kElementOptional) {
            --layout->m_Count;
            return;
        }
        PLINTH_FATAL("Attribute \"%s\" is not available", name);
    }
    const int64_t location = static_cast<int64_t>(glLocation) + indexOffset;
    if (location < 0 || location >= static_cast<int64_t>(kMaxAttributeLocations))
        PLINTH_FATAL("Attribute \"%s\" location %lld is out of range", name,
                     static_cast<long long>(location));
    for (uint32_t i = 0; i + 1 < number; ++i) {
        if (layout->m_Elements[i].location == location)
            PLINTH_FATAL("Repeated attribute index for #%d %s", static_cast<int>(number), name);
    }

    SVertexElement& element = layout->m_Elements[number - 1];
    element.location = static_cast<int32_t>(location);
    element.indexOffset = indexOffset;
    element.components = components;
    element.glType = glType;
    element.normalised = normalised ? 1 : 0;
    element.byteOffset = static_cast<uint8_t>(byteOffset);
    element.divisor = static_cast<uint8_t>((flags >> kElementDivisorShift) & 0xFF);
}

CProgram::CProgram(const char* vertexSource, const char* fragmentSource)
{
    CContextScope bracket;
    m_Program = glCreateProgram();
    if (m_Program == 0)
        PLINTH_FATAL("Failed to create program");
    m_VertexShader = CompileStage(GL_VERTEX_SHADER, "vertex shader", vertexSource);
    glAttachShader(m_Program, m_VertexShader);
    m_FragmentShader = CompileStage(GL_FRAGMENT_SHADER, "fragment shader", fragmentSource);
    glAttachShader(m_Program, m_FragmentShader);
    glLinkProgram(m_Program);
    GLint status = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &status);
    if (status == 0) {
        GLint length = 0;
        glGetProgramiv(m_Program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        glGetProgramInfoLog(m_Program, length, nullptr, log.data());
        PLINTH_FATAL("link error: %s\n", log.data());
    }
}

CProgram::~CProgram()
{
    {
        CContextScope bracket;
        glDetachShader(m_Program, m_VertexShader);
        glDetachShader(m_Program, m_FragmentShader);
        glDeleteShader(m_VertexShader);
        glDeleteShader(m_FragmentShader);
        glDeleteProgram(m_Program);
    }
    while (m_Layouts) {
        CVertexLayout* next = m_Layouts->m_Next;
        delete m_Layouts;
        m_Layouts = next;
    }
}

int32_t CProgram::GetUniformLocation(const char* name) const
{
    GLint location;
    {
        CContextScope bracket;
        location = glGetUniformLocation(m_Program, name);
    }
    if (location == -1)
        PLINTH_FATAL("Uniform \"%s\" is not available", name);
    return location;
}

int32_t CProgram::GetAttribLocation(const char* name) const
{
    CContextScope bracket;
    return glGetAttribLocation(m_Program, name);
}

CVertexLayout* CProgram::CreateLayout(uint32_t stride, uint32_t capacity)
{
    CVertexLayout* layout = new CVertexLayout(stride, capacity);
    layout->m_Next = m_Layouts;
    m_Layouts = layout;
    return layout;
}

void CProgram::DestroyLayout(CVertexLayout* layout)
{
    for (CVertexLayout** link = &m_Layouts; *link; link = &(*link)->m_Next) {
        if (*link == layout) {
            *link = layout->m_Next;
            delete layout;
            return;
        }
    }
    PLINTH_FATAL("Not found");
}

void ApplyLayout(const CVertexLayout* layout, const void* base, bool disableOthers)
{
    if (++g_CurrentStamp == 0)
        g_CurrentStamp = 1;
    const uintptr_t baseAddress = reinterpret_cast<uintptr_t>(base);
    for (uint32_t i = 0; i < layout->GetCount(); ++i) {
        const SVertexElement& element = layout->GetElement(i);
        const GLuint location = static_cast<GLuint>(element.location);
        if (g_Stamps[location] == 0)
            glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, static_cast<GLint>(element.components), element.glType,
                              element.normalised ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(layout->GetStride()),
                              reinterpret_cast<const void*>(baseAddress + element.byteOffset));
        if (element.divisor != 0)
            glVertexAttribDivisor(location, element.divisor);
        g_Stamps[location] = g_CurrentStamp;
        if (element.location > g_HighestEnabled)
            g_HighestEnabled = element.location;
    }
    if (!disableOthers)
        return;
    for (int32_t location = g_HighestEnabled; location >= 0; --location) {
        if (g_Stamps[location] != 0 && g_Stamps[location] != g_CurrentStamp) {
            glDisableVertexAttribArray(static_cast<GLuint>(location));
            g_Stamps[location] = 0;
        }
    }
    DropHighestToLastEnabled();
}

void DisableAllAttributes()
{
    for (int32_t location = 0; location <= g_HighestEnabled; ++location) {
        if (g_Stamps[location] != 0) {
            glDisableVertexAttribArray(static_cast<GLuint>(location));
            g_Stamps[location] = 0;
        }
    }
    g_HighestEnabled = -1;
}

int32_t GetHighestEnabledAttribute()
{
    return g_HighestEnabled;
}

bool IsAttributeArrayEnabled(uint32_t location)
{
    return location < kMaxAttributeLocations && g_Stamps[location] != 0;
}
}
