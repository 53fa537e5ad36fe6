// The member table: what each of the game's shader interfaces looks up, uploads and keeps when
// cloned. The main vertex configuration of a member is chosen here too, so that a prototype and its
// clones always carry the configurations their shader files are written for.
#include "Core/Render/Shader/sh_ShaderInterfaceMembers.h"

#include "Core/Render/Shader/sh_ShaderUniformNames_private.h"
#include "Core/Render/Shader/sh_VertexConfigs.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"
#include "Plinth/Plinth.h"
#include "Plinth/ViewCamera.h"

#include <cmath>

namespace KettleCore
{
namespace Render
{
// Names the main vertex configuration of a table row; MakeMainConfig turns it into a new object
// for each prototype.
enum class MainVertexConfig
{
    // The game's 28-byte sprite vertex.
    Textured,
    // The engine's 24-byte textured vertex.
    EngineTextured,
    Spine,
    Primitive,
};

// What a member looks up and uploads besides "paramTexture" and its texture.
enum ShaderMemberFlag : uint32_t
{
    // Init and Apply test the same flags, so a handle that was not looked up is not used for an
    // upload either. A new flag needs its branch in both.
    kUsesParamMatrix = 1u << 0,
    kUsesWorldMatrix = 1u << 1,
    kUsesAlpha = 1u << 2,
    // Hue, saturation, brightness and contrast. They take indices 1 to 4 of the instance values,
    // and index 0 stays reserved for alpha even in rows that lack kUsesAlpha.
    kUsesHSBC = 1u << 3,
    // Sends the near and far distances of the current view camera.
    kUsesCameraPlanes = 1u << 4,
    // Sends m_DepthFar as the far distance, with the camera's position and unit direction. It
    // shares the far handle with kUsesCameraPlanes, and no row sets both: the depth camera's value
    // would overwrite the other in Apply.
    kUsesDepthCamera = 1u << 5,
    kUsesConversion = 1u << 6,
    // Wrap and filter of the texture in Apply.
    kSetsSampling = 1u << 7,
    // Alpha comes from a vertex stream that advances per instance, in place of the uniform behind
    // kUsesAlpha.
    kOwnsAlphaStream = 1u << 8,
    kOwnsMatrixStream = 1u << 9,
    // The streams' layouts join the main one in CollectVertexDeclarations.
    kCollectsStreams = 1u << 10,
};

struct ShaderMemberTraits
{
    // Not unique to a row: the uniform and the stream variant of a member share it, as 13 does in
    // the first and fifth rows. It cannot serve as an index into the table.
    int32_t typeId;
    MainVertexConfig vertexConfig;
    // The uniform that takes the render matrix per instance; null when a stream carries it or none.
    const char* instanceMatrix;
    uint32_t flags;
    ShaderInterfaceBasic::ClonedFields cloned;

    // True when at least one bit of the argument is set, so a combined mask would not test for all
    // of its bits.
    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

namespace
{
using MVC = MainVertexConfig;
using ShaderNames::kPosition3D;
using ShaderNames::kRenderMatrix;

constexpr uint32_t kSprite = kUsesParamMatrix | kUsesWorldMatrix | kUsesAlpha | kSetsSampling;
// Has no kUsesAlpha, because the alpha stream replaces the uniform. A row with only these flags
// therefore has no instance values at all.
constexpr uint32_t kSpriteStreams = kUsesParamMatrix | kUsesWorldMatrix | kSetsSampling | kOwnsAlphaStream |
                                    kOwnsMatrixStream | kCollectsStreams;
constexpr uint32_t kSpine = kSprite | kUsesConversion;
constexpr uint32_t kModel = kUsesParamMatrix | kUsesAlpha | kSetsSampling;
// Owns a matrix stream but does not collect it, so CollectVertexDeclarations lists only the main
// layout and the stream's layout is reached through GetMatrixVertexDecl.
constexpr uint32_t kModelStream = kUsesParamMatrix | kSetsSampling | kOwnsMatrixStream;
// Carries no alpha, so its value count is 0 and ApplyInstance uploads nothing but the instance
// matrix.
constexpr uint32_t kSpineDepth =
    kUsesParamMatrix | kUsesWorldMatrix | kUsesConversion | kUsesDepthCamera | kSetsSampling;
// The model depth pass leaves the texture's wrap and filter as they are.
constexpr uint32_t kModelDepth = kUsesParamMatrix | kUsesAlpha | kUsesDepthCamera;

constexpr ShaderInterfaceBasic::ClonedFields kCloneAll{true, true, true};
// For rows whose matrix comes from a stream, is set per instance under another uniform name, or is
// not used; their clones start from identity.
constexpr ShaderInterfaceBasic::ClonedFields kCloneAllButRenderMatrix{true, false, true};
constexpr ShaderInterfaceBasic::ClonedFields kCloneAllButSamplerFlags{true, true, false};
// Such a clone starts with a null texture and an identity transform, so its user has to set the
// texture before drawing.
constexpr ShaderInterfaceBasic::ClonedFields kCloneNothing{false, false, false};

// In the order of ShaderMember.
constexpr ShaderMemberTraits kMembers[] = {
    {13, MVC::Textured, kRenderMatrix, kSprite, kCloneAll},
    {14, MVC::Textured, kRenderMatrix, kSprite | kUsesCameraPlanes, kCloneAll},
    {15, MVC::Textured, kRenderMatrix, kSprite | kUsesHSBC, kCloneAll},
    {16, MVC::Textured, kRenderMatrix, kSprite | kUsesHSBC | kUsesCameraPlanes, kCloneAll},
    {13, MVC::Textured, nullptr, kSpriteStreams, kCloneAllButRenderMatrix},
    {14, MVC::Textured, nullptr, kSpriteStreams | kUsesCameraPlanes, kCloneAllButRenderMatrix},
    {15, MVC::Textured, nullptr, kSpriteStreams | kUsesHSBC, kCloneAllButRenderMatrix},
    {16, MVC::Textured, nullptr, kSpriteStreams | kUsesHSBC | kUsesCameraPlanes, kCloneAllButRenderMatrix},
    {9, MVC::Spine, kPosition3D, kSpine, kCloneAllButRenderMatrix},
    {10, MVC::Spine, kPosition3D, kSpine | kUsesCameraPlanes, kCloneAllButRenderMatrix},
    {11, MVC::Spine, kPosition3D, kSpine | kUsesHSBC, kCloneAllButRenderMatrix},
    {12, MVC::Spine, kPosition3D, kSpine | kUsesHSBC | kUsesCameraPlanes, kCloneAllButRenderMatrix},
    {17, MVC::Textured, kRenderMatrix, kModel, kCloneAll},
    {18, MVC::Textured, kRenderMatrix, kModel | kUsesCameraPlanes, kCloneAll},
    {17, MVC::Textured, nullptr, kModelStream, kCloneAllButRenderMatrix},
    {18, MVC::Textured, nullptr, kModelStream | kUsesCameraPlanes, kCloneAllButRenderMatrix},
    {23, MVC::EngineTextured, kRenderMatrix, kSprite | kUsesDepthCamera, kCloneAll},
    {22, MVC::EngineTextured, kRenderMatrix, kModelDepth, kCloneAllButSamplerFlags},
    {24, MVC::Spine, kPosition3D, kSpineDepth, kCloneAllButRenderMatrix},
    {27, MVC::EngineTextured, nullptr, kUsesParamMatrix | kSetsSampling, kCloneAllButRenderMatrix},
    {26, MVC::Primitive, nullptr, kSetsSampling | kOwnsMatrixStream, kCloneNothing},
};
// Relies on Primitive being the last enumerator. It checks the number of rows, not their order:
// two swapped rows still compile and give each member the other's traits.
static_assert(sizeof(kMembers) / sizeof(kMembers[0]) == static_cast<size_t>(ShaderMember::Primitive) + 1,
              "one row per member");

// The instanced streams carry one value per instance.
constexpr int32_t kInstanceDivisor = 1;
// Alpha at index 0 plus the four colour adjustments.
constexpr int32_t kHSBCValueCount = 5;

// The enumerator is the row index and is not range-checked, so the argument must be a declared
// member. The reference stays valid for the whole run, since the table is static.
const ShaderMemberTraits& TraitsOf(ShaderMember member)
{
    return kMembers[static_cast<size_t>(member)];
}

// The caller owns the result; the constructor below passes it on to the base, which takes
// ownership.
Orvane::ShaderVertexConfig* MakeMainConfig(MainVertexConfig kind)
{
    switch (kind) {
    case MainVertexConfig::Textured:
        return new TexturedVertexConfig();
    case MainVertexConfig::EngineTextured:
        return new Orvane::TexturedVertexConfig();
    case MainVertexConfig::Spine:
        return new SpineShaderVertexConfig();
    case MainVertexConfig::Primitive:
        return new PrimitiveVertexConfig();
    }
    // Reached only by a value outside the enumeration, since the cases above cover every
    // enumerator.
    PLINTH_FATAL("Unknown vertex configuration %d", static_cast<int>(kind));
    return nullptr;
}

// Gives a clone its own stream object, so that no two interfaces own the same one; a member
// without the stream passes null through. The cast relies on Clone returning the stream's own
// type.
template <class T> std::unique_ptr<T> CloneStream(const std::unique_ptr<T>& stream)
{
    return std::unique_ptr<T>(stream ? static_cast<T*>(stream->Clone()) : nullptr);
}

// The camera is looked up at each Apply, not kept, so the view camera has to be made current
// before a member with either camera flag is applied.
const CViewCamera& CameraAtApply()
{
    const CViewCamera* camera = CViewCamera::GetCurrent();
    if (!camera)
        PLINTH_FATAL("Shader interface applied without a current view camera");
    return *camera;
}
}

// The base is constructed before m_Traits, so its arguments look the row up themselves instead of
// reading the field.
ShaderInterfaceMember::ShaderInterfaceMember(ShaderMember member)
    : ShaderInterfaceBasic(MakeMainConfig(TraitsOf(member).vertexConfig), TraitsOf(member).typeId),
      m_Traits(TraitsOf(member))
{
    // A divisor of 1 advances the stream once per instance, not once per vertex.
    if (m_Traits.Has(kOwnsAlphaStream))
        m_AlphaStream = std::make_unique<AlphaVertexConfig>(kInstanceDivisor);
    if (m_Traits.Has(kOwnsMatrixStream))
        m_MatrixStream = std::make_unique<MatrixVertexConfig>(kInstanceDivisor);
}

// The conversion, the alpha and the colour adjustments are not taken over: a clone begins with
// their defaults, and the row decides which base fields it keeps.
ShaderInterfaceMember::ShaderInterfaceMember(const ShaderInterfaceMember& prototype)
    : ShaderInterfaceBasic(prototype, prototype.m_Traits.cloned), m_Traits(prototype.m_Traits),
      m_AlphaStream(CloneStream(prototype.m_AlphaStream)),
      m_MatrixStream(CloneStream(prototype.m_MatrixStream))
{}

// Here, where the stream configurations are complete types.
ShaderInterfaceMember::~ShaderInterfaceMember() = default;

void ShaderInterfaceMember::Init(Orvane::CShader* shader)
{
    using namespace ShaderNames;
    GFAShader* program = ProgramOf(shader);
    if (m_Traits.Has(kUsesParamMatrix))
        m_ParamMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kParamMatrix));
    // The handle is named after the render matrix, but the row picks the uniform: the first row
    // binds kRenderMatrix, the Spine rows kPosition3D. ApplyInstance can thus upload
    // m_RenderMatrix without a case for either.
    if (m_Traits.instanceMatrix)
        m_RenderMatrixHandle.Set(GFAShader::CreateVSParamMx(program, m_Traits.instanceMatrix));
    if (m_Traits.Has(kUsesWorldMatrix))
        m_WorldMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kWorldMatrix));
    // Looked up without a flag, because BeginApply and ApplyInstance take this handle as the sign
    // that Init has run.
    m_ParamTextureHandle.Set(GFAShader::CreatePSParamSmp(program, kParamTexture));
    if (m_Traits.Has(kUsesConversion))
        m_ConversionHandle.Set(GFAShader::CreateVSParamFloat(program, ShaderNames::kConversion));
    if (m_Traits.Has(kUsesAlpha))
        m_AlphaHandle.Set(GFAShader::CreateVSParamFloat(program, kAlpha));
    if (m_Traits.Has(kUsesCameraPlanes)) {
        m_CameraNearHandle.Set(GFAShader::CreateVSParamFloat(program, kCameraNear));
        m_CameraFarHandle.Set(GFAShader::CreateVSParamFloat(program, kCameraFar));
    }
    if (m_Traits.Has(kUsesDepthCamera)) {
        m_CameraFarHandle.Set(GFAShader::CreateVSParamFloat(program, kCameraFar));
        m_CameraPosHandle.Set(GFAShader::CreateVSParamV3(program, kCameraPos));
        m_CameraDirHandle.Set(GFAShader::CreateVSParamV3(program, kCameraDir));
    }
    if (m_Traits.Has(kUsesHSBC)) {
        m_HueHandle.Set(GFAShader::CreatePSParamFloat(program, kHue));
        m_SaturationHandle.Set(GFAShader::CreatePSParamFloat(program, kSaturation));
        m_BrightnessHandle.Set(GFAShader::CreatePSParamFloat(program, kBrightness));
        m_ContrastHandle.Set(GFAShader::CreatePSParamFloat(program, kContrast));
    }
}

void ShaderInterfaceMember::SetupVertexConfig(Orvane::CShader* shader)
{
    // The base sets the main configuration up; the streams this member owns are unknown to it and
    // are added afterwards.
    ShaderInterfaceBasic::SetupVertexConfig(shader);
    if (m_AlphaStream)
        m_AlphaStream->Setup(shader, this);
    if (m_MatrixStream)
        m_MatrixStream->Setup(shader, this);
}

// Sends the state of the batch. The instance matrix, alpha and colour adjustments are left to
// ApplyInstance, which has to run before the draw for members that use them.
void ShaderInterfaceMember::Apply(Orvane::CShader* shader)
{
    GFAShader* program = BeginApply(shader);
    BindTexture(program);
    if (m_Traits.Has(kUsesParamMatrix))
        GFAShader::SetVSParamMx(program, m_ParamMatrixHandle.Get(), m_Transform);
    if (m_Traits.Has(kUsesWorldMatrix))
        UploadWorldMatrix(program);
    if (m_Traits.Has(kUsesConversion))
        GFAShader::SetVSParamFloat(program, m_ConversionHandle.Get(), m_Conversion);
    if (m_Traits.Has(kUsesCameraPlanes)) {
        const CViewCamera& camera = CameraAtApply();
        GFAShader::SetVSParamFloat(program, m_CameraFarHandle.Get(), camera.GetFar());
        GFAShader::SetVSParamFloat(program, m_CameraNearHandle.Get(), camera.GetNear());
    }
    if (m_Traits.Has(kUsesDepthCamera)) {
        const CViewCamera& camera = CameraAtApply();
        const Plinth::V4& position = camera.GetPosition();
        const Plinth::V4& direction = camera.GetDirection();
        // The direction is sent with unit length: (0, 0, 2) has length 2 and scale 0.5, which
        // gives (0, 0, 1).
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // A zero direction gets scale 0 and is sent as a zero vector, which avoids a division by
        // zero.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        // The interface's own depth range, 8.0 by default, not the far plane of the camera.
        GFAShader::SetVSParamFloat(program, m_CameraFarHandle.Get(), m_DepthFar);
        GFAShader::SetVSParamV3(program, m_CameraPosHandle.Get(),
                                Plinth::V3{position.x + m_CameraPosOffset.x, position.y + m_CameraPosOffset.y,
                                           position.z + m_CameraPosOffset.z});
        GFAShader::SetVSParamV3(program, m_CameraDirHandle.Get(),
                                Plinth::V3{direction.x * scale, direction.y * scale, direction.z * scale});
    }
    // Works on the texture bound above, so it must not move ahead of BindTexture.
    if (m_Traits.Has(kSetsSampling))
        ApplySampling(program, m_ParamTextureHandle.Get());
}

// Sends what SetInstanceValues and SetRenderMatrix stored last, so both have to be called for an
// instance before this. It does not make the program current; the preceding Apply does.
void ShaderInterfaceMember::ApplyInstance(Orvane::CShader* shader)
{
    if (!m_ParamTextureHandle.Get())
        PLINTH_FATAL("Shader interface applied before Init");
    GFAShader* program = ProgramOf(shader);
    if (m_Traits.instanceMatrix)
        GFAShader::SetVSParamMx(program, m_RenderMatrixHandle.Get(), m_RenderMatrix);
    if (m_Traits.Has(kUsesAlpha))
        GFAShader::SetVSParamFloat(program, m_AlphaHandle.Get(), m_Alpha);
    if (m_Traits.Has(kUsesHSBC)) {
        GFAShader::SetPSParamFloat(program, m_HueHandle.Get(), m_Hue);
        GFAShader::SetPSParamFloat(program, m_SaturationHandle.Get(), m_Saturation);
        GFAShader::SetPSParamFloat(program, m_BrightnessHandle.Get(), m_Brightness);
        GFAShader::SetPSParamFloat(program, m_ContrastHandle.Get(), m_Contrast);
    }
}

// The array must hold at least GetInstanceValueCount floats. After a null array the previous
// instance's values stay in the fields.
void ShaderInterfaceMember::SetInstanceValues(const float* values)
{
    // A render instance made while its helper had no shader carries no values.
    if (!values)
        return;
    if (m_Traits.Has(kUsesAlpha))
        m_Alpha = values[0];
    // The indices do not shift when alpha comes from a stream: values[0] is then present but not
    // read, and hue is still values[1].
    if (m_Traits.Has(kUsesHSBC)) {
        m_Hue = values[1];
        m_Saturation = values[2];
        m_Brightness = values[3];
        m_Contrast = values[4];
    }
}

// A plain sprite row gives 1 and a sprite row with colour adjustment 5. A stream row with colour
// adjustment also gives 5, and one without it gives 0.
int32_t ShaderInterfaceMember::GetInstanceValueCount() const
{
    if (m_Traits.Has(kUsesHSBC))
        return kHSBCValueCount;
    return m_Traits.Has(kUsesAlpha) ? 1 : 0;
}

float* ShaderInterfaceMember::CreateInstanceValues() const
{
    const int32_t count = GetInstanceValueCount();
    if (count == 0)
        return nullptr;
    // The parentheses zero the array, so a count of 5 yields {1, 0, 0, 0, 0}: full alpha and no
    // colour adjustment.
    float* values = new float[count]();
    // Index 0 exists here because a count of 0 has already returned.
    values[0] = 1.0f;
    return values;
}

// The order is main layout, alpha stream, matrix stream. Members that own a stream without
// kCollectsStreams stop after the main layout.
void ShaderInterfaceMember::CollectVertexDeclarations(std::vector<Plinth::OpenGL::CVertexLayout*>& list) const
{
    ShaderInterfaceBasic::CollectVertexDeclarations(list);
    if (!m_Traits.Has(kCollectsStreams))
        return;
    // The casts give both pointers one common type, which the braced list needs. A stream that the
    // member does not own is null and is skipped.
    for (const Orvane::ShaderVertexConfig* stream :
         {static_cast<const Orvane::ShaderVertexConfig*>(m_AlphaStream.get()),
          static_cast<const Orvane::ShaderVertexConfig*>(m_MatrixStream.get())})
        if (stream && stream->GetVertexDecl())
            list.push_back(stream->GetVertexDecl());
}

// Answers for any member with a matrix stream, whether or not CollectVertexDeclarations lists it;
// without one the result is null.
Plinth::OpenGL::CVertexLayout* ShaderInterfaceMember::GetMatrixVertexDecl() const
{
    return m_MatrixStream ? m_MatrixStream->GetVertexDecl() : nullptr;
}
}
}
