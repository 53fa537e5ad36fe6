// The game's shader interfaces over the shipped programs on Mesa: every program of the custom-shader
// list loads with its registered interface and vertex streams, Apply and ApplyInstance upload what
// each member lists (read back from GL), clones keep only their member's fields, instance values
// take their defaults and positions, and programs lacking a uniform or attribute are fatal.
#include "Core/Render/Shader/GameShadersFixture.h"
#include "Core/Render/Shader/sh_ShaderInterfaceBackgroundBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaceMembers.h"
#include "Core/Render/Shader/sh_VertexConfigs.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <memory>
#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

using namespace KettleCore::Render;
using namespace GameShaderTest;

namespace
{
using Layouts = std::vector<Plinth::OpenGL::CVertexLayout*>;

// One program of the list: the interface class it must get, its id, the strides that
// CollectVertexDeclarations gives, the matrix stream's stride (0 without one) and the default
// instance values.
struct ListedShader
{
    const char* name;
    // A reference is enough, because type_info objects live until the program ends.
    const std::type_info& type;
    // Not unique to a class: an instanced interface shares the id of its plain counterpart, as 13
    // does for Simple and SimpleInstanced. That is why the class is checked as well.
    int32_t typeId;
    // In the order in which the interface appends its layouts; the comparison is sensitive to
    // order.
    std::vector<uint32_t> strides;
    // Kept apart from the strides because the two do not always overlap. Instanced.Simple lists 64
    // in both places, while Instanced.Model and the primitive programs have a matrix stream that
    // the collected layouts leave out.
    uint32_t matrixStride;
    // Empty means that the interface has no instance values, and then CreateInstanceValues must
    // return null.
    std::vector<float> values;
};

// The table is a static local, filled on the first call, so the returned reference stays valid.
// Its length must match the resource group: a program added to the group needs a row here.
const std::vector<ListedShader>& ListedShaders()
{
    const std::vector<float> one{1.0f};
    // Alpha first, then hue, saturation, brightness and contrast. The instanced HSBC programs also
    // have five values, although their alpha is a vertex attribute.
    const std::vector<float> five{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const std::vector<uint32_t> sprite{28};
    const std::vector<uint32_t> streams{28, 4, 64};
    const std::vector<uint32_t> engine{24};
    const std::vector<uint32_t> spine{56};
    static const std::vector<ListedShader> shaders = {
        {"Shader:Shaders.Simple", typeid(ShaderInterfaceSimple), 13, sprite, 0, one},
        {"Shader:Shaders.SimpleHSBC", typeid(ShaderInterfaceSimpleHSBC), 15, sprite, 0, five},
        {"Shader:Shaders.Spine", typeid(ShaderInterfaceSpine), 9, spine, 0, one},
        {"Shader:Shaders.SpineHSBC", typeid(ShaderInterfaceSpineHSBC), 11, spine, 0, five},
        {"Shader:Shaders.Model", typeid(ShaderInterfaceModel), 17, sprite, 0, one},
        {"Shader:Shaders.Depth.DepthSimple", typeid(ShaderInterfaceDepthSimple), 23, engine, 0, one},
        {"Shader:Shaders.Depth.DepthModel", typeid(ShaderInterfaceDepthModel), 22, engine, 0, one},
        {"Shader:Shaders.Depth.DepthSpine", typeid(ShaderInterfaceDepthSpine), 24, spine, 0, {}},
        {"Shader:Shaders.AlphaFade.Simple", typeid(ShaderInterfaceSimpleAlphaFade), 14, sprite, 0, one},
        {"Shader:Shaders.AlphaFade.SimpleHSBC", typeid(ShaderInterfaceSimpleHSBCAlphaFade), 16, sprite, 0,
         five},
        {"Shader:Shaders.AlphaFade.Spine", typeid(ShaderInterfaceSpineAlphaFade), 10, spine, 0, one},
        {"Shader:Shaders.AlphaFade.SpineHSBC", typeid(ShaderInterfaceSpineHSBCAlphaFade), 12, spine, 0, five},
        {"Shader:Shaders.AlphaFade.Model", typeid(ShaderInterfaceModelAlphaFade), 18, sprite, 0, one},
        {"Shader:Shaders.BackgroundShadow.BGShadow", typeid(ShaderInterfaceBGShadow), 27, engine, 0, {}},
        {"Shader:Shaders.BackgroundShadow.BackgroundBlur_V",
         typeid(ShaderInterfaceBackgroundBlur),
         28,
         engine,
         0,
         {}},
        {"Shader:Shaders.BackgroundShadow.BackgroundBlur_H",
         typeid(ShaderInterfaceBackgroundBlur),
         28,
         engine,
         0,
         {}},
        {"Shader:Shaders.Instanced.Simple", typeid(ShaderInterfaceSimpleInstanced), 13, streams, 64, {}},
        {"Shader:Shaders.Instanced.AlphaFade.Simple",
         typeid(ShaderInterfaceSimpleAlphaFadeInstanced),
         14,
         streams,
         64,
         {}},
        {"Shader:Shaders.Instanced.SimpleHSBC", typeid(ShaderInterfaceSimpleHSBCInstanced), 15, streams, 64,
         five},
        {"Shader:Shaders.Instanced.AlphaFade.SimpleHSBC", typeid(ShaderInterfaceSimpleHSBCAlphaFadeInstanced),
         16, streams, 64, five},
        {"Shader:Shaders.Instanced.Model", typeid(ShaderInterfaceModelInstanced), 17, sprite, 64, {}},
        {"Shader:Shaders.Instanced.AlphaFade.Model",
         typeid(ShaderInterfaceModelAlphaFadeInstanced),
         18,
         sprite,
         64,
         {}},
        {"Shader:Shaders.RTBlur.RTBlur_H", typeid(ShaderInterfaceGaussianBlur), 25, sprite, 0, {}},
        {"Shader:Shaders.RTBlur.RTBlur_V", typeid(ShaderInterfaceGaussianBlur), 25, sprite, 0, {}},
        {"Shader:Shaders.Primitive", typeid(ShaderInterfacePrimitive), 26, {20}, 64, {}},
        {"Shader:Shaders.Instanced.SimpleBasic", typeid(ShaderInterfacePrimitive), 26, {20}, 64, {}},
    };
    return shaders;
}

TEST_F(GameShaders, EveryListedProgramLoadsWithItsInterfaceStreamsAndInstanceValues)
{
    const std::vector<Orvane::CResourceBase*>* group = m_Manager->GetGroupResources(kCustomShaderGroup);
    ASSERT_NE(group, nullptr);
    // Catches a program that is in the group but has no row in the table, which the loop below
    // would never visit.
    EXPECT_EQ(group->size(), ListedShaders().size());
    for (const ListedShader& listed : ListedShaders()) {
        SCOPED_TRACE(listed.name);
        ShaderInterfaceBasic* shaderInterface = Interface(listed.name);
        ASSERT_NE(shaderInterface, nullptr);
        // typeid of the dereferenced pointer gives the object's real class, so an interface of a
        // base or derived class does not pass.
        EXPECT_EQ(typeid(*shaderInterface), listed.type);
        EXPECT_EQ(shaderInterface->GetKind(), listed.typeId);

        Layouts layouts;
        shaderInterface->CollectVertexDeclarations(layouts);
        std::vector<uint32_t> strides;
        for (const Plinth::OpenGL::CVertexLayout* layout : layouts)
            strides.push_back(layout->GetStride());
        EXPECT_EQ(strides, listed.strides);
        // Only interfaces derived from ShaderInterfaceMember can have a matrix stream. For the
        // others the cast gives null, and the stride is taken as 0 to match the table.
        auto* member = dynamic_cast<ShaderInterfaceMember*>(shaderInterface);
        const Plinth::OpenGL::CVertexLayout* matrix = member ? member->GetMatrixVertexDecl() : nullptr;
        EXPECT_EQ(matrix ? matrix->GetStride() : 0u, listed.matrixStride);

        EXPECT_EQ(shaderInterface->GetInstanceValueCount(), static_cast<int32_t>(listed.values.size()));
        // The array belongs to the caller. It is compared with the whole expected list, for
        // example {1, 0, 0, 0, 0} for the HSBC programs.
        std::unique_ptr<float[]> values(shaderInterface->CreateInstanceValues());
        if (listed.values.empty()) {
            EXPECT_EQ(values.get(), nullptr);
        } else {
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(std::vector<float>(values.get(), values.get() + listed.values.size()), listed.values);
        }
    }
}

// A uniform and the floats it must hold.
struct Upload
{
    const char* uniform;
    // Its length also tells Read how many floats to fetch: 16 for a matrix, 3 for a vector, 1 for
    // a scalar.
    std::vector<float> value;
};
using Uploads = std::vector<Upload>;

// What Apply (per batch) and ApplyInstance (per instance) of one program upload, and whether Apply
// sets the texture's wrap and filter.
struct UploadCase
{
    const char* name;
    Uploads batch;
    Uploads instance;
    // False for DepthModel alone, which binds its texture but leaves the texture's own parameters
    // as they are.
    bool sampling;
};

// The batch, render and world matrices all differ, so a matrix uploaded to the wrong uniform is
// noticed.
const Plinth::M4 kTransform = Plinth::M4::MakeScalingTranslation(0.5f, 0.25f, 1.0f, 0.125f, -0.5f, 0.0f);
const Plinth::M4 kRender = Plinth::M4::MakeScalingTranslation(2.0f, 3.0f, 1.0f, 0.25f, 0.75f, 0.0f);
// The interfaces take this matrix by address, so it has to outlive them; a namespace constant
// does.
const Plinth::M4 kWorld = Plinth::M4::MakeTranslation(0.1f, 0.2f, 0.3f);
// Slot 0 is alpha, then hue, saturation, brightness and contrast. All five are nonzero and
// different, so both a swapped slot and a missing upload show against uniforms that start at zero.
const float kValues[] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f};

std::vector<UploadCase> UploadCases()
{
    const Upload param{"paramMatrix", MatrixFloats(kTransform)};
    const Upload world{"worldMatrix", MatrixFloats(kWorld)};
    const Upload render{"renderMatrix", MatrixFloats(kRender)};
    // The spine programs receive the same render matrix under another uniform name.
    const Upload position3D{"position3D", MatrixFloats(kRender)};
    const Upload alpha{"alpha", {kValues[0]}};
    const Upload conversion{"conversion", {1.0f / 540.0f}};
    const Uploads hsbc{{"hue", {kValues[1]}},
                       {"saturation", {kValues[2]}},
                       {"brightness", {kValues[3]}},
                       {"contrast", {kValues[4]}}};
    // These two follow the current camera. The depth programs also have a cameraFar, but theirs is
    // 8 whatever the camera's far plane is. Their camera direction is normalised: (0, 3, 4) has
    // length 5 and becomes (0, 0.6, 0.8).
    const Uploads planes{{"cameraNear", {kCameraNear}}, {"cameraFar", {kCameraFar}}};
    // The fixture's camera stands at (1, 2, 3) and looks along (0, 3, 4).
    const Uploads depth{
        {"cameraFar", {8.0f}}, {"cameraPos", {1.0f, 2.0f, 3.0f}}, {"cameraDir", {0.0f, 0.6f, 0.8f}}};
    // Concatenates the lists in order, so a row can be put together from the groups above.
    auto join = [](std::initializer_list<Uploads> parts) {
        Uploads all;
        for (const Uploads& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Apart from the matrix, the test sets none of these blur parameters, so the numbers are the
    // ones the interfaces start with. The same holds for the background blur below.
    const Uploads gaussian{param, {"tapOffset", {0.001f}}, {"nearPlane", {0.0f}}, {"farPlane", {15.0f}}};
    const Uploads background{
        param, {"tapOffset", {0.0008f}}, {"brightnessIn", {-0.15f}}, {"saturationIn", {-0.35f}}};
    // The instanced programs take their matrix and alpha as vertex attributes, so their instance
    // lists hold at most the four HSBC uniforms. The primitive row has no uniforms to compare and
    // checks only the program, the texture and its sampling.
    return {
        {"Shader:Shaders.Simple", {param, world}, {render, alpha}, true},
        {"Shader:Shaders.AlphaFade.Simple", join({{param, world}, planes}), {render, alpha}, true},
        {"Shader:Shaders.SimpleHSBC", {param, world}, join({{render, alpha}, hsbc}), true},
        {"Shader:Shaders.AlphaFade.SimpleHSBC", join({{param, world}, planes}), join({{render, alpha}, hsbc}),
         true},
        {"Shader:Shaders.Instanced.Simple", {param, world}, {}, true},
        {"Shader:Shaders.Instanced.AlphaFade.Simple", join({{param, world}, planes}), {}, true},
        {"Shader:Shaders.Instanced.SimpleHSBC", {param, world}, hsbc, true},
        {"Shader:Shaders.Instanced.AlphaFade.SimpleHSBC", join({{param, world}, planes}), hsbc, true},
        {"Shader:Shaders.Spine", {param, world, conversion}, {position3D, alpha}, true},
        {"Shader:Shaders.AlphaFade.Spine",
         join({{param, world, conversion}, planes}),
         {position3D, alpha},
         true},
        {"Shader:Shaders.SpineHSBC", {param, world, conversion}, join({{position3D, alpha}, hsbc}), true},
        {"Shader:Shaders.AlphaFade.SpineHSBC", join({{param, world, conversion}, planes}),
         join({{position3D, alpha}, hsbc}), true},
        {"Shader:Shaders.Model", {param}, {render, alpha}, true},
        {"Shader:Shaders.AlphaFade.Model", join({{param}, planes}), {render, alpha}, true},
        {"Shader:Shaders.Instanced.Model", {param}, {}, true},
        {"Shader:Shaders.Instanced.AlphaFade.Model", join({{param}, planes}), {}, true},
        {"Shader:Shaders.Depth.DepthSimple", join({{param, world}, depth}), {render, alpha}, true},
        {"Shader:Shaders.Depth.DepthModel", join({{param}, depth}), {render, alpha}, false},
        {"Shader:Shaders.Depth.DepthSpine", join({{param, world, conversion}, depth}), {position3D}, true},
        {"Shader:Shaders.Primitive", {}, {}, true},
        {"Shader:Shaders.RTBlur.RTBlur_H", gaussian, {render}, true},
        {"Shader:Shaders.BackgroundShadow.BGShadow", {param}, {}, true},
        {"Shader:Shaders.BackgroundShadow.BackgroundBlur_H", background, {}, true},
    };
}

// Reads as many floats as the upload's value has. Callers that know only the size pass zeros as
// placeholders, such as {0, 0, 0} for a vector.
std::vector<float> Read(Orvane::CShader* shader, const Upload& upload)
{
    return UniformFloats(shader->GetProgram(), upload.uniform, upload.value.size());
}

TEST_F(GameShaders, ApplyUploadsTheBatchValuesAndApplyInstanceTheInstanceValues)
{
    for (const UploadCase& c : UploadCases()) {
        SCOPED_TRACE(c.name);
        Orvane::CShader* shader = Shader(c.name);
        ASSERT_NE(shader, nullptr);
        auto* shaderInterface = static_cast<ShaderInterfaceBasic*>(shader->GetShaderInterface());
        // New textures for each row, so their parameters still have GL's defaults and any change
        // comes from this program's Apply.
        const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
        const FakeTexture& depthTexture = m_GL.MakeTexture(RGBA(5, 6, 7, 8));
        auto* blur = dynamic_cast<ShaderInterfaceGaussianBlur*>(shaderInterface);
        // Only the blur takes a second texture. Both get the same wrap and filter settings, which
        // are checked after ApplyInstance.
        if (blur)
            blur->SetDepthTexture(AsTexture(depthTexture));
        shaderInterface->SetTransform(kTransform);
        shaderInterface->SetRenderMatrix(kRender);
        shaderInterface->SetWorldMatrix(&kWorld);
        shaderInterface->SetTexture(AsTexture(texture));
        shaderInterface->SetWrapU(true);
        // Nearest differs from GL's default minifying filter, so the check can tell whether it was
        // set. Wrap U gives repeat, which is GL's default as well, so for the main texture it is
        // the clamped T direction that tells.
        shaderInterface->SetLinearFilter(false);
        shaderInterface->SetInstanceValues(kValues);

        // Apply comes before ApplyInstance, since it makes the program current. Between the two
        // calls the instance uniforms must still be zero.
        shaderInterface->Apply(shader);
        EXPECT_EQ(CurrentProgram(), shader->GetProgram()->GetProgram().GetName());
        for (const Upload& upload : c.batch) {
            SCOPED_TRACE(upload.uniform);
            ExpectFloats(Read(shader, upload), upload.value);
        }
        // The program's uniforms start at zero: nothing per instance is uploaded per batch.
        for (const Upload& upload : c.instance)
            EXPECT_EQ(Read(shader, upload), std::vector<float>(upload.value.size(), 0.0f)) << upload.uniform;
        EXPECT_EQ(UniformInt(shader->GetProgram(), "paramTexture"), 0);
        EXPECT_EQ(BoundTexture(0), texture.name);
        // Wrap U repeats, V clamps, filter nearest; untouched textures keep GL's repeat and mipmap filter.
        EXPECT_EQ(TextureParameter(texture.name, GL_TEXTURE_WRAP_T),
                  c.sampling ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        EXPECT_EQ(TextureParameter(texture.name, GL_TEXTURE_MIN_FILTER),
                  c.sampling ? GL_NEAREST : GL_NEAREST_MIPMAP_LINEAR);

        // The program is still current from Apply; End follows only after the last read-back.
        shaderInterface->ApplyInstance(shader);
        for (const Upload& upload : c.instance) {
            SCOPED_TRACE(upload.uniform);
            ExpectFloats(Read(shader, upload), upload.value);
        }
        // The depth texture sits on unit 1, so the main texture keeps unit 0.
        if (blur) {
            EXPECT_EQ(UniformInt(shader->GetProgram(), "depthTexture"), 1);
            EXPECT_EQ(BoundTexture(1), depthTexture.name);
            EXPECT_EQ(TextureParameter(depthTexture.name, GL_TEXTURE_WRAP_S), GL_REPEAT);
            EXPECT_EQ(TextureParameter(depthTexture.name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(TextureParameter(depthTexture.name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        }
        GFA::CShader::End(shader->GetProgram());
        // GL holds an error until it is read, so checking in every row reports it under the
        // program that raised it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GameShaders, BlurSettersReachTheirUniforms)
{
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    Orvane::CShader* gaussianShader = Shader("Shader:Shaders.RTBlur.RTBlur_V");
    auto* gaussian = static_cast<ShaderInterfaceGaussianBlur*>(gaussianShader->GetShaderInterface());
    gaussian->SetTexture(AsTexture(texture));
    gaussian->SetTapOffset(0.004f);
    gaussian->SetNearPlane(0.25f);
    gaussian->SetFarPlane(30.0f);
    gaussian->Apply(gaussianShader);
    // Compared exactly, because the floats go to GL unchanged.
    for (const Upload& upload :
         Uploads{{"tapOffset", {0.004f}}, {"nearPlane", {0.25f}}, {"farPlane", {30.0f}}})
        EXPECT_EQ(Read(gaussianShader, upload), upload.value) << upload.uniform;
    EXPECT_EQ(gaussian->GetTapOffset(), 0.004f);
    EXPECT_EQ(gaussian->GetNearPlane(), 0.25f);
    EXPECT_EQ(gaussian->GetFarPlane(), 30.0f);

    Orvane::CShader* backgroundShader = Shader("Shader:Shaders.BackgroundShadow.BackgroundBlur_V");
    auto* background = static_cast<ShaderInterfaceBackgroundBlur*>(backgroundShader->GetShaderInterface());
    background->SetTexture(AsTexture(texture));
    background->SetTapOffset(0.002f);
    background->SetBrightnessIn(0.5f);
    // Negative values must arrive as they are, without being clamped.
    background->SetSaturationIn(-1.0f);
    background->Apply(backgroundShader);
    for (const Upload& upload :
         Uploads{{"tapOffset", {0.002f}}, {"brightnessIn", {0.5f}}, {"saturationIn", {-1.0f}}})
        EXPECT_EQ(Read(backgroundShader, upload), upload.value) << upload.uniform;
    EXPECT_EQ(background->GetTapOffset(), 0.002f);
    EXPECT_EQ(background->GetBrightnessIn(), 0.5f);
    EXPECT_EQ(background->GetSaturationIn(), -1.0f);
    GFA::CShader::End(backgroundShader->GetProgram());
}

TEST_F(GameShaders, CameraValuesComeFromTheCameraCurrentAtApply)
{
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    // Both programs are fetched while the fixture's camera is still current. An interface that
    // remembered that camera's values would therefore fail once the camera is replaced.
    Orvane::CShader* fade = Shader("Shader:Shaders.AlphaFade.Model");
    Orvane::CShader* depth = Shader("Shader:Shaders.Depth.DepthModel");
    for (Orvane::CShader* shader : {fade, depth})
        static_cast<ShaderInterfaceBasic*>(shader->GetShaderInterface())->SetTexture(AsTexture(texture));

    CViewCamera later(CViewCamera::kAspectModeFixed, 1.0f, 2.0f, 90.0f, 1.0f);
    // Looking along (0, 0, -2): the upload is the unit direction.
    later.LookAt(Plinth::V3{-4.0f, 0.0f, 1.0f}, Plinth::V3{-4.0f, 0.0f, -1.0f});
    // The current camera is set by address and this one is a local, so it has to be taken out
    // again before the test returns.
    CViewCamera::SetCurrent(&later);
    fade->GetShaderInterface()->Apply(fade);
    EXPECT_EQ(Read(fade, {"cameraNear", {0}}), std::vector<float>{2.0f});
    EXPECT_EQ(Read(fade, {"cameraFar", {0}}), std::vector<float>{90.0f});
    depth->GetShaderInterface()->Apply(depth);
    ExpectFloats(Read(depth, {"cameraPos", {0, 0, 0}}), {-4.0f, 0.0f, 1.0f});
    ExpectFloats(Read(depth, {"cameraDir", {0, 0, 0}}), {0.0f, 0.0f, -1.0f});
    // Still 8, although this camera's far plane is at 90: the depth programs do not use the
    // camera's own distance.
    EXPECT_EQ(Read(depth, {"cameraFar", {0}}), std::vector<float>{8.0f});

    // Clears the pointer to the local camera and at the same time sets up the two death checks.
    CViewCamera::SetCurrent(nullptr);
    // The death happens in a child process, so the parent's GL state is untouched and the depth
    // program can still be ended below.
    EXPECT_DEATH(fade->GetShaderInterface()->Apply(fade),
                 "Shader interface applied without a current view camera");
    EXPECT_DEATH(depth->GetShaderInterface()->Apply(depth),
                 "Shader interface applied without a current view camera");
    GFA::CShader::End(depth->GetProgram());
}

// Instance values are uploaded even when they equal the defaults. Skipping them would leave the
// previous instance's colour in the program's uniforms, which keep their values between draws.
TEST_F(GameShaders, InstanceValuesAreUploadedUnconditionallyAndInstancedHSBCSkipsAlpha)
{
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    const float defaults[] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (const char* name : {"Shader:Shaders.SimpleHSBC", "Shader:Shaders.Instanced.SimpleHSBC"}) {
        SCOPED_TRACE(name);
        Orvane::CShader* shader = Shader(name);
        ShaderInterfaceBasic* shaderInterface = Interface(name);
        shaderInterface->SetTexture(AsTexture(texture));
        shaderInterface->SetWorldMatrix(&kWorld);
        shaderInterface->Apply(shader);
        // Puts nonzero values in the uniforms first, so the null block and then the defaults have
        // something to keep or to overwrite.
        shaderInterface->SetInstanceValues(kValues);
        shaderInterface->ApplyInstance(shader);
        // A block whose values were never made leaves the last ones in place.
        shaderInterface->SetInstanceValues(nullptr);
        // With a null pointer there is nothing to upload, so hue stays 0.1 and contrast stays 0.4.
        shaderInterface->ApplyInstance(shader);
        EXPECT_EQ(Read(shader, {"hue", {0}}), std::vector<float>{kValues[1]});
        EXPECT_EQ(Read(shader, {"contrast", {0}}), std::vector<float>{kValues[4]});

        // The defaults for all four colour values are 0. Had the upload been skipped, hue would
        // still read 0.1.
        shaderInterface->SetInstanceValues(defaults);
        shaderInterface->ApplyInstance(shader);
        for (const char* uniform : {"hue", "saturation", "brightness", "contrast"})
            EXPECT_EQ(Read(shader, {uniform, {0}}), std::vector<float>{0.0f}) << uniform;
        GFA::CShader::End(shader->GetProgram());
    }
}

// Which fields a registered prototype's clone takes over.
struct CloneCase
{
    const char* className;
    // If false, the clone has the identity transform and no texture.
    bool transformAndTexture;
    // If false, the clone's render matrix is the identity.
    bool renderMatrix;
    // Covers wrap U, wrap V and the linear filter. If false, the clone has the defaults: both
    // wraps off and the linear filter on.
    bool samplerFlags;
};

TEST_F(GameShaders, ClonesKeepOnlyTheirMembersFieldsAndNoHandles)
{
    // The spine, blur, shadow and instanced classes drop the render matrix. DepthModel alone keeps
    // the render matrix but not the sampler flags, and Primitive keeps none of the three groups. A
    // new field or class has to be placed in this scheme deliberately.
    const CloneCase cases[] = {
        {"Simple", true, true, true},
        {"SimpleAlphaFade", true, true, true},
        {"SimpleHSBC", true, true, true},
        {"SimpleHSBCAlphaFade", true, true, true},
        {"Spine", true, false, true},
        {"SpineAlphaFade", true, false, true},
        {"SpineHSBC", true, false, true},
        {"SpineHSBCAlphaFade", true, false, true},
        {"Model", true, true, true},
        {"ModelAlphaFade", true, true, true},
        {"GaussianBlur", true, false, true},
        {"DepthSimple", true, true, true},
        {"DepthModel", true, true, false},
        {"DepthSpine", true, false, true},
        {"BGShadow", true, false, true},
        {"BackgroundBlur", true, false, true},
        {"SimpleInstanced", true, false, true},
        {"SimpleAlphaFadeInstanced", true, false, true},
        {"SimpleHSBCInstanced", true, false, true},
        {"SimpleHSBCAlphaFadeInstanced", true, false, true},
        {"ModelInstanced", true, false, true},
        {"ModelAlphaFadeInstanced", true, false, true},
        {"Primitive", false, false, false},
    };
    const FakeTexture& texture = m_GL.MakeTexture(RGBA(1, 2, 3, 4));
    const Plinth::M4 identity = Plinth::M4::MakeIdentity();
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.className);
        // A prototype of its own, so that the loader's stays as the shader files found it.
        auto* registered =
            static_cast<const ShaderInterfaceBasic*>(m_Loader->FindShaderInterface(c.className));
        ASSERT_NE(registered, nullptr);
        std::unique_ptr<ShaderInterfaceBasic> prototype(
            static_cast<ShaderInterfaceBasic*>(registered->Clone()));
        // Each field gets a value other than its default, so the clone shows clearly whether the
        // field was taken over or reset.
        prototype->SetTransform(kTransform);
        prototype->SetRenderMatrix(kRender);
        prototype->SetWorldMatrix(&kWorld);
        prototype->SetTexture(AsTexture(texture));
        prototype->SetWrapU(true);
        prototype->SetWrapV(true);
        prototype->SetLinearFilter(false);
        prototype->SetInstanceValues(kValues);

        std::unique_ptr<ShaderInterfaceBasic> owned(static_cast<ShaderInterfaceBasic*>(prototype->Clone()));
        ShaderInterfaceBasic* clone = owned.get();
        // Fails for a class that inherits Clone from its base, since the copy would then be of the
        // base class.
        EXPECT_EQ(typeid(*clone), typeid(*registered));
        EXPECT_EQ(clone->GetKind(), prototype->GetKind());
        EXPECT_EQ(clone->GetVertexDecl(), nullptr);
        EXPECT_EQ(MatrixFloats(clone->GetTransform()),
                  MatrixFloats(c.transformAndTexture ? kTransform : identity));
        EXPECT_EQ(clone->GetTexture(), c.transformAndTexture ? AsTexture(texture) : nullptr);
        EXPECT_EQ(MatrixFloats(clone->GetRenderMatrix()), MatrixFloats(c.renderMatrix ? kRender : identity));
        EXPECT_EQ(clone->GetWrapU(), c.samplerFlags);
        EXPECT_EQ(clone->GetWrapV(), c.samplerFlags);
        // Inverted because the prototype's filter was turned off while the default is on: a copied
        // flag reads false, a reset one true.
        EXPECT_EQ(clone->GetLinearFilter(), !c.samplerFlags);
        // Null for every class: the world matrix is a pointer to someone else's matrix and does
        // not travel with a clone.
        EXPECT_EQ(clone->GetWorldMatrix(), nullptr);

        // Instance values are the class defaults again.
        std::unique_ptr<float[]> defaults(clone->CreateInstanceValues());
        // Classes without instance values have nothing to upload, so the program check is skipped
        // for them.
        if (defaults) {
            Orvane::CShader* shader = nullptr;
            // Takes the first listed program whose interface is of exactly the clone's class, so
            // the program has the uniforms that Init looks up.
            for (const ListedShader& listed : ListedShaders())
                if (!shader && listed.type == typeid(*clone))
                    shader = Shader(listed.name);
            ASSERT_NE(shader, nullptr);
            // The clone has no uniform handles yet. Init fetches them from the program, and
            // applying without it is fatal, as checked at the end of the loop's test.
            clone->Init(shader);
            // Has to be set again, because the clone did not take over the prototype's pointer.
            clone->SetWorldMatrix(&kWorld);
            clone->Apply(shader);
            // No instance values are set on the clone, so what arrives is its own default: alpha 1
            // and hue 0, not the prototype's 0.5 and 0.1.
            clone->ApplyInstance(shader);
            const GLuint program = shader->GetProgram()->GetProgram().GetName();
            for (const Upload& upload : Uploads{{"alpha", {1.0f}}, {"hue", {0.0f}}})
                if (glGetUniformLocation(program, upload.uniform) != -1)
                    EXPECT_EQ(Read(shader, upload), upload.value) << upload.uniform;
            GFA::CShader::End(shader->GetProgram());
        }
    }

    // Handles stay with the prototype's program.
    std::unique_ptr<Orvane::IShaderInterface> clone(Interface("Shader:Shaders.Simple")->Clone());
    // The clone comes from an interface the loader had already initialised, and still it has no
    // handles. It needs an Init of its own before use.
    EXPECT_DEATH(
        static_cast<ShaderInterfaceBasic*>(clone.get())->ApplyInstance(Shader("Shader:Shaders.Simple")),
        "Shader interface applied before Init");

    // The blurs' own parameters travel with their clones.
    ShaderInterfaceGaussianBlur gaussian;
    // None of these is a starting value, so a clone that merely ran its constructor would fail.
    gaussian.SetTapOffset(0.003f);
    gaussian.SetNearPlane(1.0f);
    gaussian.SetFarPlane(20.0f);
    std::unique_ptr<ShaderInterfaceGaussianBlur> gaussianClone(
        static_cast<ShaderInterfaceGaussianBlur*>(gaussian.Clone()));
    EXPECT_EQ(gaussianClone->GetTapOffset(), 0.003f);
    EXPECT_EQ(gaussianClone->GetNearPlane(), 1.0f);
    EXPECT_EQ(gaussianClone->GetFarPlane(), 20.0f);
    ShaderInterfaceBackgroundBlur background;
    background.SetTapOffset(0.001f);
    background.SetBrightnessIn(0.2f);
    background.SetSaturationIn(0.3f);
    std::unique_ptr<ShaderInterfaceBackgroundBlur> backgroundClone(
        static_cast<ShaderInterfaceBackgroundBlur*>(background.Clone()));
    EXPECT_EQ(backgroundClone->GetTapOffset(), 0.001f);
    EXPECT_EQ(backgroundClone->GetBrightnessIn(), 0.2f);
    EXPECT_EQ(backgroundClone->GetSaturationIn(), 0.3f);
}

// A sprite vertex of the game's textured layout (28 bytes).
struct SpriteVertex
{
    float x, y, z, w;
    uint8_t r, g, b, a;
    float u, v;
};
// Four floats are 16 bytes, the colour 4 and the two texture coordinates 8, together 28. The
// vertices are drawn straight from this memory, so padding would shift every vertex after the
// first.
static_assert(sizeof(SpriteVertex) == 28, "the sprite layout's stride");

TEST_F(GameShaders, SpritesDrawTextureTimesColourTimesAlphaAndDefaultHSBCChangesNothing)
{
    // The corners run from -1 to 1 in x and y and so cover the whole target, in triangle-strip
    // order: two at the lower y, then two at the upper. The colour bytes are cyan.
    const std::vector<SpriteVertex> quad = {{-1, -1, 0, 1, 0, 255, 255, 255, 0, 0},
                                            {1, -1, 0, 1, 0, 255, 255, 255, 1, 0},
                                            {-1, 1, 0, 1, 0, 255, 255, 255, 0, 1},
                                            {1, 1, 0, 1, 0, 255, 255, 255, 1, 1}};
    const Plinth::M4 identity = Plinth::M4::MakeIdentity();
    const FakeTexture& yellow = m_GL.MakeTexture(RGBA(255, 255, 0, 255));
    // Only alpha differs from the defaults. Both programs must therefore give the same pixel,
    // which shows that zero HSBC values leave the colour unchanged.
    const float halfAlpha[] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    glEnable(GL_BLEND);
    // The result is source times alpha plus destination times one minus alpha. Full green at alpha
    // 0.5 over black gives 255 * 0.5 = 127.5, hence the expected 128 with a tolerance of 2.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const char* name : {"Shader:Shaders.Simple", "Shader:Shaders.SimpleHSBC"}) {
        SCOPED_TRACE(name);
        Orvane::CShader* shader = Shader(name);
        ShaderInterfaceBasic* shaderInterface = Interface(name);
        // Cleared for each program, since blending uses what is already there. Drawn over the
        // first result, the second would give about 128 + 64 = 192 instead of 128.
        glClear(GL_COLOR_BUFFER_BIT);
        shaderInterface->SetWorldMatrix(&identity);
        shaderInterface->SetTexture(AsTexture(yellow));
        shaderInterface->Apply(shader);
        shaderInterface->SetInstanceValues(halfAlpha);
        shaderInterface->ApplyInstance(shader);
        GFA::CShader::DrawArraysFromMemory(shader->GetProgram(), GFA::PrimitiveTriangleStrip,
                                           shaderInterface->GetVertexDecl(), quad.data(), 4);
        GFA::CShader::End(shader->GetProgram());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Yellow times cyan is green; half of it over black.
        const uint32_t pixel = m_GL.ReadPixel(kSize / 2, kSize / 2);
        // The pixel is packed with red in the top byte, then green, blue and alpha. Alpha is
        // blended too and is not compared.
        EXPECT_NEAR(static_cast<int>((pixel >> 24) & 0xFF), 0, 2);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 128, 2);
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0, 2);
    }
    glDisable(GL_BLEND);
}

// Programs built from the shipped sources with one name taken out, in a directory volume in front of
// the shader volume.
class GameShaderSources : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_GL.IsValid());
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Mount(&m_ShaderVolume, VFS::kMountFront);
        // Mounted last and at the front, so the directory with the altered files comes before the
        // shipped volume, which ReadShipped still needs for the sources.
        VFS::Mount(&m_Volume, VFS::kMountFront);
    }
    void TearDown() override
    {
        // The shaders go first, while the volumes are still mounted and the GL context is alive.
        // The volumes are then unmounted in the reverse order of mounting.
        m_Shaders.clear();
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Unmount(&m_Volume);
        VFS::Unmount(&m_ShaderVolume);
    }

    // Returns the whole file as text. A path that does not exist ends the process in OpenOrDie, so
    // a mistyped name in the table shows up as a death with a different message.
    static std::string ReadShipped(const std::string& path)
    {
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::CFile* file = VFS::OpenOrDie(path.c_str());
        std::string text(VFS::GetSize(file), '\0');
        VFS::Read(file, text.data(), static_cast<int32_t>(text.size()), true);
        VFS::Close(file);
        return text;
    }

    // The shipped program of the folder with every use of `name` renamed, built for the interface.
    void Build(Orvane::IShaderInterface* shaderInterface, const std::string& folder,
               const std::string& vertex, const std::string& pixel, const char* name)
    {
        // The word boundaries restrict the match to the whole identifier: "alpha" is renamed, but
        // a longer name that contains it is not.
        const std::regex word(std::string("\\b") + name + "\\b");
        // The name is changed rather than removed, so declaration and uses still agree: "contrast"
        // becomes "contrastGone" throughout. The program remains valid but no longer offers the
        // name its interface asks for.
        const std::string renamed = std::string(name) + "Gone";
        // Both stages are rewritten, so a name that passes from the vertex to the pixel shader
        // still matches. The results go directly into one directory without the source folder, and
        // each call overwrites files of the same name.
        for (const std::string& file : {vertex, pixel})
            m_Dir.WriteFile("Broken/" + file,
                            std::regex_replace(ReadShipped("Shaders\\" + folder + file), word, renamed));
        m_Shaders.push_back(std::make_unique<Orvane::CShader>(shaderInterface));
        // The failure is expected in the course of this call, when the interface finds its uniform
        // or attribute missing.
        m_Shaders.back()->Create(("Broken\\" + vertex).c_str(), ("Broken\\" + pixel).c_str());
    }

    // Declared first and therefore destroyed last, so the GL context outlives everything that uses
    // it.
    GLScope m_GL;
    CVolumePkf_Ios m_ShaderVolume{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    // Must stand before the volume, whose constructor takes its path, and is in turn destroyed
    // after it.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::vector<std::unique_ptr<Orvane::CShader>> m_Shaders;
};

TEST_F(GameShaderSources, ProgramsLackingAUniformOrAttributeOfTheirInterfaceAreFatal)
{
    struct Case
    {
        // A function rather than an object, so the interface is created within the death
        // statement, in the child process. The lambdas capture nothing and so convert to a plain
        // function pointer.
        Orvane::IShaderInterface* (*make)();
        // Either empty or ending in a backslash, because it is joined directly to the file name.
        const char* folder;
        const char* vertex;
        const char* pixel;
        const char* name;
        // Matched as a regular expression against the error output, so a death for some other
        // reason fails the test.
        const char* message;
    };
    // The first five rows take out a uniform and the last two a vertex attribute. In the instanced
    // program alpha is an attribute, so its message differs from the one for a uniform.
    const Case cases[] = {
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceSimpleHSBC(); }, "", "Sprite.vert",
         "HSBC.frag", "contrast", "Uniform \"contrast\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceSpineAlphaFade(); }, "AlphaFade\\",
         "Spine.vert", "Tinted.frag", "cameraNear", "Uniform \"cameraNear\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceDepthSpine(); }, "Depth\\",
         "DepthSpine.vert", "Depth.frag", "cameraDir", "Uniform \"cameraDir\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceGaussianBlur(); }, "RTBlur\\",
         "RTBlur.vert", "RTBlur_H.frag", "depthTexture", "Uniform \"depthTexture\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceBackgroundBlur(); },
         "BackgroundShadow\\", "Quad.vert", "BackgroundBlur_H.frag", "saturationIn",
         "Uniform \"saturationIn\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfaceSimpleInstanced(); }, "Instanced\\",
         "Sprite.vert", "Tinted.frag", "alpha", "Attribute \"alpha\" is not available"},
        {[]() -> Orvane::IShaderInterface* { return new ShaderInterfacePrimitive(); }, "", "Primitive.vert",
         "Primitive.frag", "renderMatrix", "Attribute \"renderMatrix\" is not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case dies in its own child process, so the loop goes on and the parent's m_Shaders
        // stays empty.
        EXPECT_DEATH(Build(c.make(), c.folder, c.vertex, c.pixel, c.name), c.message);
    }
}
}
