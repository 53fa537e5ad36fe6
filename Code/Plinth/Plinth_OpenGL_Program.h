// GL programs, the vertex layouts that bind attribute names of a program to vertex-element formats,
// and the process-wide attribute-array state that keeps glEnable/DisableVertexAttribArray calls to
// those that change something. Creating and destroying programs and looking names up run inside
// the GL-access bracket, so a loading thread may do it while another thread draws frames.
#pragma once

#include <cstdint>

namespace Plinth::OpenGL
{
// GL-access bracket. The framework installs its own pair at start-up (which also keeps the
// loading-screen thread from drawing meanwhile); until then acquiring makes the platform's GL
// context current on the calling thread and releasing leaves it current. Null restores the
// defaults. Brackets nest.
using ContextHook = void (*)();
void SetContextHooks(ContextHook acquire, ContextHook release);
void AcquireContext();
void ReleaseContext();

class CContextScope
{
public:
    CContextScope() { AcquireContext(); }
    ~CContextScope() { ReleaseContext(); }
    CContextScope(const CContextScope&) = delete;
    CContextScope& operator=(const CContextScope&) = delete;
};

// Attribute locations the attribute-array state can track (GL location plus index offset).
constexpr uint32_t kMaxAttributeLocations = 256;

// AddElement flags: bit 0 makes the attribute optional (dropped when the program has no such
// attribute); bits 8..15 hold the instance divisor (0 = per vertex).
constexpr uint32_t kElementOptional = 0x1;
constexpr uint32_t kElementDivisorShift = 8;

struct SVertexElement
{
    int32_t location;     // GL location plus index offset
    uint32_t indexOffset; // column of a matrix attribute, else 0
    uint32_t components;  // 1..4
    uint32_t glType;
    uint8_t normalised;
    uint8_t byteOffset;
    uint8_t divisor;
};

class CProgram;

// A vertex format bound to one program's attribute locations. Owned by its program.
class CVertexLayout
{
public:
    // Resolves the attribute's location in the program and appends the element. A missing
    // attribute is fatal ("Attribute \"%s\" is not available") unless flagged optional, in which
    // case nothing is added. Two elements at one location are fatal ("Repeated attribute index for
    // #%d %s", the element's 1-based number). A full layout, a byte offset above 255, a component
    // count outside 1..4 or a location beyond the tracked range is fatal as well.
    static void AddElement(CVertexLayout* layout, const CProgram* program, const char* name,
                           uint32_t indexOffset, uint32_t components, uint32_t glType, bool normalised,
                           uint32_t byteOffset, uint32_t flags);

    uint32_t GetStride() const { return m_Stride; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetCount() const { return m_Count; }
    const SVertexElement& GetElement(uint32_t index) const { return m_Elements[index]; }

private:
    friend class CProgram;
    CVertexLayout(uint32_t stride, uint32_t capacity);
    ~CVertexLayout();
    CVertexLayout(const CVertexLayout&) = delete;
    CVertexLayout& operator=(const CVertexLayout&) = delete;

    uint32_t m_Stride;
    uint32_t m_Capacity;
    uint32_t m_Count = 0;
    SVertexElement* m_Elements;
    CVertexLayout* m_Next = nullptr;
};

class CProgram
{
public:
    // Compiles both stages and links them. Failures are fatal: "Failed to create program",
    // "Failed to create shader", "%s: compile error:\n%s\n" (stage name "vertex shader" or
    // "fragment shader", GL info log), "link error: %s\n" (program info log).
    CProgram(const char* vertexSource, const char* fragmentSource);
    // Detaches and deletes both shaders, deletes the program and frees every layout.
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    uint32_t GetName() const { return m_Program; }
    // Fatal "Uniform \"%s\" is not available" when the program has no such active uniform.
    int32_t GetUniformLocation(const char* name) const;
    // -1 when the program has no such active attribute.
    int32_t GetAttribLocation(const char* name) const;

    // An empty layout with room for capacity elements, owned by the program.
    CVertexLayout* CreateLayout(uint32_t stride, uint32_t capacity);
    // Frees a layout of this program; a layout that is not this program's is fatal ("Not found").
    void DestroyLayout(CVertexLayout* layout);

private:
    uint32_t m_VertexShader = 0;
    uint32_t m_FragmentShader = 0;
    uint32_t m_Program = 0;
    CVertexLayout* m_Layouts = nullptr;
};

// Points the layout's attributes at base (a buffer offset, or client memory when no array buffer
// is bound), enabling the arrays that are not enabled yet. With disableOthers every array that the
// layout does not use is disabled. Main thread only.
void ApplyLayout(const CVertexLayout* layout, const void* base, bool disableOthers);
// Disables every array the state knows to be enabled.
void DisableAllAttributes();
// The highest location that may be enabled, -1 when none.
int32_t GetHighestEnabledAttribute();
bool IsAttributeArrayEnabled(uint32_t location);
}
