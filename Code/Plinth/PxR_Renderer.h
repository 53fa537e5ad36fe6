// The renderer registry: named renderer plug-ins (CRenderer) with a fixed set of virtual
// operations, registered by name when constructed and created at engine start by static
// initialisers. Also brings in the frame bracket and render state (PxR_RenderState.h).
// Main thread only.
#pragma once

#include "Plinth/PxR_RenderState.h"

#include <cstdint>
#include <vector>

namespace Plinth
{
class CNamedParam;
}

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::Render
{
// Engine start after Init and simple geometry: runs every renderer initialiser (CRenderer::InitAll).
// With a GL context it first links the built-in texture-only renderers and afterwards builds the
// cube-map drawing objects; without one, neither (their programs need GL).
void SetUpRenderers(void* application);

// Four ASCII characters, the first in the lowest byte: MakeTag('P', 'O', 'S', ' ').
constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

class CRenderer
{
public:
    // Per-material data of a renderer; the renderer defines what it holds.
    class CCommonData
    {
    public:
        virtual ~CCommonData() = default;
    };
    // Per-instance data of a renderer.
    class CInstanceData
    {
    public:
        virtual ~CInstanceData() = default;
    };

    struct SAttribute
    {
        uint32_t m_Tag;
        const char* m_Name;   // not copied
        uint32_t m_InputType; // vertex element type code (GeometryForAll::VertexElementType)
        uint32_t m_Extra;
        uint32_t m_InternalType;
    };

    // A static object per renderer kind. Constructing one links it to the front of the global
    // list, so initialisers must have static storage duration and must live in a translation unit
    // that the program links.
    class CInitBase
    {
    public:
        CInitBase();
        virtual ~CInitBase();
        CInitBase(const CInitBase&) = delete;
        CInitBase& operator=(const CInitBase&) = delete;

        virtual CRenderer* Create(void* application) = 0;
        // Deletes the renderer when it is not null.
        virtual void Destroy(CRenderer* renderer);

        // The renderer made by InitAll; null before.
        CRenderer* GetRenderer() const { return m_Renderer; }
        void SetRenderer(CRenderer* renderer) { m_Renderer = renderer; }
        CInitBase* GetNext() const { return m_Next; }
        static CInitBase* GetFirst();

    private:
        CInitBase* m_Next;
        CRenderer* m_Renderer = nullptr;
    };

    // The initialiser of a renderer class T that is default-constructible.
    template <typename T> class CInit : public CInitBase
    {
    public:
        CRenderer* Create(void*) override { return new T(); }
    };

    // Copies the name and registers the renderer under it (ASCII case ignored). The group name is
    // a constant string such as "Solids".
    CRenderer(const char* name, const char* groupName);
    // Removes every registry entry that holds this renderer.
    virtual ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Appends an attribute and maps its input type code to the internal code; an input code
    // without an internal form is fatal ("Not implemented!").
    void DeclareAttribute(uint32_t tag, const char* name, uint32_t inputType, uint32_t extra);

    const char* GetName() const { return m_Name; }
    const char* GetGroupName() const { return m_GroupName; }
    const std::vector<SAttribute>& GetAttributes() const { return m_Attributes; }

    // Operations a renderer may override; the defaults do nothing and return null or 0.
    virtual CCommonData* CreateCommonData(uint32_t videoMemoryGroup);
    virtual void DestroyCommonData(CCommonData* data);
    // Non-zero when the renderer has no texture parameter of that name.
    virtual int SetCommonTextureByName(CCommonData* data, const char* paramName, const char* textureName,
                                       uint32_t textureFlags);
    virtual int SetCommonTexture(CCommonData* data, const char* paramName, VideoMemory::CTextureBase* texture,
                                 uint32_t textureFlags);
    virtual CInstanceData* CreateInstanceData();
    virtual void DestroyInstanceData(CInstanceData* data);
    virtual void SetInstanceMatrix(CInstanceData* data, const char* paramName, CNamedParam* param);
    virtual void SetInstanceBones(CInstanceData* data, const char* paramName, CNamedParam* param);
    virtual void ApplyCommon(CCommonData* data);
    virtual void ApplyInstance(CInstanceData* data);
    virtual void SetBoneMatrices(CInstanceData* data, const uint32_t* boneIndices, uint32_t count);
    // -1: no skinning.
    virtual int GetMaxBones();

    // For every initialiser, most recently constructed first: Create, and keep the result in the
    // initialiser. An initialiser that already holds a renderer is skipped.
    static void InitAll(void* application);

private:
    char* m_Name;
    const char* m_GroupName;
    std::vector<SAttribute> m_Attributes;
};

// Renderers by name. Keys are upper-cased (ASCII letters only) and cut to 255 characters, so a
// lookup ignores case. A second renderer of one name is kept beside the first; Find returns the
// one registered first.
class RendererRegistry
{
public:
    static CRenderer* Find(const char* name);
    static uint32_t GetCount();
};
}
