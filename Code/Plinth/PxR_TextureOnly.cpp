// Texture-only renderers: one template over whether the vertices are skinned.
//
// Attributes: a_Position (three floats) and a_TexCoord (two floats); skinned also a_BoneIndex (four
// bytes) and a_BoneWeight (four normalised bytes). Per material the diffuse texture and its flags,
// per instance the world-view-projection matrix and, skinned, the bone palette.
#include "Plinth/PxR_TextureOnly.h"

#include "Plinth/GeometryForAll.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_Renderer.h"

#include <cstring>

namespace Plinth::Render
{
namespace
{
using GeometryForAll::CShader;

// Passed to CRenderer as the group name, which keeps the pointer rather than a copy, so it has to
// be a constant that outlives the renderers.
constexpr const char* kGroup = "Solids";
// Serves twice: as the material parameter name callers pass and as the sampler uniform looked up
// in kFragmentSource. Changing it means changing the shader text as well.
constexpr const char* kDiffuse = "smpDiffuse";
// The name callers use for the matrix parameter. The uniform it ends up in is called
// mxWorldViewProj, so the two names are matched in code, not by the shader.
constexpr const char* kMatrixParam = "mxWVP";
constexpr const char* kBoneParam = "mxBone";

constexpr const char* kVertexSource =
    "uniform mat4 mxWorldViewProj; attribute highp vec4 a_Position; attribute highp vec2 a_TexCoord; "
    "varying vec2 v_uv; void main() { gl_Position = mxWorldViewProj*a_Position; v_uv = a_TexCoord; }";
// Blends four bone transforms per vertex. The weights are used as they come, so they must add up
// to one for the position to keep its scale. The array length 60 is written out here and has to
// agree with kTextureOnlyMaxBones.
constexpr const char* kSkinVertexSource =
    "uniform mat4 mxWorldViewProj; uniform mat4 mxBone[60]; attribute highp vec4 a_Position; attribute "
    "highp vec2 a_TexCoord; attribute lowp vec4 a_BoneWeight; attribute mediump vec4 a_BoneIndex; "
    "varying vec2 v_uv; void main() { ivec4 idx = ivec4(a_BoneIndex); vec4 wt = a_BoneWeight; vec4 v = "
    "mxBone[idx.x]*a_Position*wt.x + mxBone[idx.y]*a_Position*wt.y + mxBone[idx.z]*a_Position*wt.z + "
    "mxBone[idx.w]*a_Position*wt.w; gl_Position = mxWorldViewProj*v; v_uv = a_TexCoord; }";
constexpr const char* kFragmentSource =
    "uniform sampler2D smpDiffuse; varying highp vec2 v_uv; void main() { "
    "gl_FragColor = texture2D(smpDiffuse, v_uv); }";

// kSkin picks the vertex shader, the extra attributes and the bone uploads at compile time. The
// program and its parameter handles belong to the renderer, while textures and matrices live in
// the data objects passed to each call. Drawing needs ApplyCommon first, as it makes the program
// current, then ApplyInstance, then SetBoneMatrices for skinned geometry.
template <bool kSkin> class CTextureOnly : public CRenderer
{
public:
    // Holds a texture that is either loaded here by name and released here, or lent by the caller
    // and left alone; m_OwnsTexture tells the two apart.
    class LMyCommonData : public CCommonData
    {
    public:
        ~LMyCommonData() override
        {
            if (m_OwnsTexture && m_Texture)
                VideoMemory::ReleaseTexture(m_Group, m_Texture);
        }

        // Set once on creation and used for both loading and releasing, so a texture goes back to
        // the group it was loaded into.
        uint32_t m_Group = 0;
        bool m_OwnsTexture = false;
        VideoMemory::CTextureBase* m_Texture = nullptr;
        uint32_t m_TextureFlags = 0;
    };

    class LMyInstanceData : public CInstanceData
    {
    public:
        CNamedParam* m_Matrix = nullptr;
        CNamedParam* m_Bones = nullptr;
        // Points into the value of the m_Bones parameter without copying it, so that parameter
        // must stay alive while bones are being set. Null until ApplyInstance has run with a bone
        // parameter.
        const std::vector<M4>* m_BoneMatrices = nullptr;
    };

    CTextureOnly() : CRenderer(kSkin ? "TextureOnlySkin" : "TextureOnly", kGroup)
    {
        // The attribute names must match those in the shader sources. The position supplies three
        // floats for a vec4, and GL fills the missing w with 1, which the matrix translation
        // relies on.
        DeclareAttribute(MakeTag('P', 'O', 'S', ' '), "a_Position", GeometryForAll::ElementFloat3, 0);
        DeclareAttribute(MakeTag('U', 'V', ' ', ' '), "a_TexCoord", GeometryForAll::ElementFloat2, 0);
        if (kSkin) {
            DeclareAttribute(MakeTag('B', 'I', '8', ' '), "a_BoneIndex", GeometryForAll::ElementUByte4, 0);
            DeclareAttribute(MakeTag('B', 'W', '8', ' '), "a_BoneWeight", GeometryForAll::ElementUByte4Norm,
                             0);
        }
        EnsureProgram();
    }

    ~CTextureOnly() override { CShader::Destroy(m_Shader); }

    CCommonData* CreateCommonData(uint32_t group) override
    {
        // Does nothing while the program exists, as it does after construction.
        EnsureProgram();
        auto* data = new LMyCommonData;
        data->m_Group = group;
        return data;
    }
    // The base destructor is virtual, so this also runs the release of an owned texture.
    void DestroyCommonData(CCommonData* data) override { delete data; }

    int SetCommonTextureByName(CCommonData* common, const char* paramName, const char* textureName,
                               uint32_t flags) override
    {
        if (std::strcmp(paramName, kDiffuse) != 0)
            return 1;
        auto* data = static_cast<LMyCommonData*>(common);
        // The new texture is loaded before the old one is released. If loading gives null, the old
        // one is still dropped, the material is left without a texture and the result is still 0.
        VideoMemory::CTextureBase* texture = VideoMemory::LoadTexture(data->m_Group, textureName, false);
        if (data->m_OwnsTexture && data->m_Texture)
            VideoMemory::ReleaseTexture(data->m_Group, data->m_Texture);
        data->m_Texture = texture;
        data->m_OwnsTexture = texture != nullptr;
        data->m_TextureFlags = flags;
        return 0;
    }

    int SetCommonTexture(CCommonData* common, const char* paramName, VideoMemory::CTextureBase* texture,
                         uint32_t flags) override
    {
        if (std::strcmp(paramName, kDiffuse) != 0)
            return 1;
        auto* data = static_cast<LMyCommonData*>(common);
        if (data->m_OwnsTexture && data->m_Texture)
            VideoMemory::ReleaseTexture(data->m_Group, data->m_Texture);
        data->m_Texture = texture;
        // The caller keeps ownership, so neither a later replacement nor the destructor releases
        // this texture.
        data->m_OwnsTexture = false;
        data->m_TextureFlags = flags;
        return 0;
    }

    CInstanceData* CreateInstanceData() override { return new LMyInstanceData; }
    void DestroyInstanceData(CInstanceData* data) override { delete data; }

    void SetInstanceMatrix(CInstanceData* instance, const char* paramName, CNamedParam* param) override
    {
        // Other names are ignored without a report. The parameter is only remembered here; its
        // value is read anew at each ApplyInstance.
        if (std::strcmp(paramName, kMatrixParam) == 0)
            static_cast<LMyInstanceData*>(instance)->m_Matrix = param;
    }

    void SetInstanceBones(CInstanceData* instance, const char* paramName, CNamedParam* param) override
    {
        if (std::strcmp(paramName, kBoneParam) == 0)
            static_cast<LMyInstanceData*>(instance)->m_Bones = param;
    }

    // Makes the program current, then binds the texture with its filtering and wrapping.
    void ApplyCommon(CCommonData* common) override
    {
        auto* data = static_cast<LMyCommonData*>(common);
        CShader::Begin(m_Shader);
        // A material without a texture passes null on to the sampler.
        const VideoMemory::CTextureBase* texture =
            data->m_Texture ? data->m_Texture->GetEffective() : nullptr;
        CShader::SetPSParamSmp(m_Shader, m_Diffuse, texture);
        // Filtering and wrapping come from separate bits: flags of 0x6 give linear filtering and
        // repeat along U, but no repeat along V.
        CShader::SetPSParamSmpFilter(m_Shader, m_Diffuse, (data->m_TextureFlags & kTextureFlagLinear) != 0);
        CShader::SetPSParamSmpWrap(m_Shader, m_Diffuse, (data->m_TextureFlags & kTextureFlagRepeatU) != 0,
                                   (data->m_TextureFlags & kTextureFlagRepeatV) != 0);
    }

    void ApplyInstance(CInstanceData* instance) override
    {
        auto* data = static_cast<LMyInstanceData*>(instance);
        if (data->m_Matrix) {
            // The updater runs before the value is read, so the upload uses what it has just
            // produced.
            data->m_Matrix->RunUpdater();
            CShader::SetVSParamMx(m_Shader, m_WorldViewProj, CNamedParamM4::Cast(data->m_Matrix)->GetValue());
        }
        if (kSkin && data->m_Bones) {
            data->m_Bones->RunUpdater();
            // Only the address is taken here; the matrices are uploaded by SetBoneMatrices, which
            // picks the ones a piece of geometry needs.
            data->m_BoneMatrices = &CNamedParamM4Array::Cast(data->m_Bones)->GetValue();
        }
    }

    void SetBoneMatrices(CInstanceData* instance, const uint32_t* indices, uint32_t count) override
    {
        if (!kSkin)
            return;
        // With no bone list, slot 0 becomes the identity, so vertices that put their full weight
        // on index 0 keep their place.
        if (count == 0) {
            CShader::SetVSParamMxArr(m_Shader, m_Bone, 0, M4::MakeIdentity());
            return;
        }
        const std::vector<M4>* bones = static_cast<LMyInstanceData*>(instance)->m_BoneMatrices;
        PLINTH_ASSERT(bones != nullptr);
        // Vertex bone indices refer to palette slots, not to bones of the full set. With indices
        // {7, 3}, slot 0 receives matrix 7 and slot 1 matrix 3. Entries past the sixtieth are
        // dropped, since the shader array ends there.
        for (uint32_t i = 0; i < count && i < uint32_t(kTextureOnlyMaxBones); ++i) {
            PLINTH_ASSERT(indices[i] < bones->size());
            CShader::SetVSParamMxArr(m_Shader, m_Bone, i, (*bones)[indices[i]]);
        }
    }

    int GetMaxBones() override { return kTextureOnlyMaxBones; }

private:
    void EnsureProgram()
    {
        // The null check makes repeated calls cheap and keeps one program per renderer.
        if (m_Shader)
            return;
        m_Shader = CShader::Create(kSkin ? kSkinVertexSource : kVertexSource, kFragmentSource);
        m_WorldViewProj = CShader::CreateVSParamMx(m_Shader, "mxWorldViewProj");
        // The unskinned shader has no bone array, so m_Bone stays null there and SetBoneMatrices
        // returns before using it.
        if (kSkin)
            m_Bone = CShader::CreateVSParamMxArr(m_Shader, kBoneParam);
        m_Diffuse = CShader::CreatePSParamSmp(m_Shader, kDiffuse);
    }

    CShader* m_Shader = nullptr;
    CShader::SVSParamMx* m_WorldViewProj = nullptr;
    CShader::SVSParamMxArr* m_Bone = nullptr;
    CShader::SPSParamSmp* m_Diffuse = nullptr;
};
}

void RegisterTextureOnlyRenderers()
{
    // Function-local statics are constructed on the first call only, which links each initialiser
    // once. InitAll goes from the most recently constructed back, so the skinned renderer is
    // created first of these two.
    static CRenderer::CInit<CTextureOnly<false>> s_TextureOnly;
    static CRenderer::CInit<CTextureOnly<true>> s_TextureOnlySkin;
}
}
