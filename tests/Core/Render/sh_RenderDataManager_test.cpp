// The render-data manager on Mesa, with the game's sprite and model shader sources under helpers of
// the names the manager looks up: sprite quads shared and split by flips, their vertices read back,
// records freed with their resource or their game state, shader choice by kind, variant mode and
// custom name, and OBJ models built, shared per model resource and refused without stopping.
#include "Core/Render/sh_RenderDataManager.h"

#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/Renderer/sh_ObjRenderer.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_ObjModelReader.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_RenderStateHooks.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Framework/Layout/SpriteTextureFixture.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Plinth/PxR_RenderState.h"
#include "support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers do not meet those of other tests in a unity batch.
namespace RenderDataManagerTests
{
using KettleCore::Render::IObjModel;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::ObjVertex;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderData;
using KettleCore::Render::RenderDataManager;
using KettleCore::Render::ShaderHelperBasic;
using KettleCore::Render::ShaderHelperRegistry;
using Orvane::Layout::CSpriteObject;
using Orvane::Layout::Transform2D;

// The names come in pairs, a plain one and its AlphaFade variant. Variant mode 0 picks the first
// of a pair and mode 1 the second.
constexpr const char* kSimple = "Shader:Shaders.Simple";
constexpr const char* kFadeSimple = "Shader:Shaders.AlphaFade.Simple";
constexpr const char* kModel = "Shader:Shaders.Instanced.Model";
constexpr const char* kFadeModel = "Shader:Shaders.Instanced.AlphaFade.Model";
// This pair is reached only by a sprite whose CustomShader property is "Glow"; no kind of object
// uses it by default.
constexpr const char* kGlow = "Shader:Shaders.Glow";
constexpr const char* kFadeGlow = "Shader:Shaders.AlphaFade.Glow";
// SetUp writes this file as "Config/CustomShaders_iOS.res", so the leading "Root\\" stands for the
// directory that the fixture writes to.
constexpr const char* kListPath = "Root\\Config\\CustomShaders_iOS.res";
constexpr Vector3 kNoPosition3D{0.0f, 0.0f, 0.0f, 0.0f};

// The state hook is a plain function pointer and cannot carry data, so the current state lives in
// a global. SetUp puts it back to 0 for each test, and tests change it to make render data under
// another state.
int32_t g_StateId = 0;
int32_t CurrentState()
{
    return g_StateId;
}

// Reads a shader from the source tree, so the tests run the game's own sources and not copies. A
// file that cannot be opened gives an empty string and no error at this point.
std::string SourceShader(const char* relative)
{
    std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Shader/Shaders/" + relative);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The resource a model is cached under.
class ModelResource : public Orvane::CResourceBase
{
public:
    ModelResource(const char* name, Orvane::CResourceManager* manager) : CResourceBase(name, manager)
    {
        SetTypeName("Obj");
    }
    // Unloading has to happen here, while the overrides of this class can still be called; in the
    // base destructor they would already be gone.
    ~ModelResource() override { Unload(); }
    void OnUnload() override {}
    bool OnLoad() override { return true; }
    void OnLoadFinished() override {}
    // Always loaded, even after Unload, because the resource serves only as a cache key and as
    // something that can announce its unloading. The geometry comes from the file named by the
    // model object.
    bool IsLoaded() const override { return true; }
    Orvane::CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

private:
    Orvane::CResourceParams m_Params;
};

// An OBJ-model object reduced to what the manager reads of it.
class TestModel : public IObjModel
{
public:
    TestModel(Orvane::CResourceBase* model, std::string name, Orvane::CResourceBase* texture = nullptr)
        : m_Model(model), m_Texture(texture), m_Name(std::move(name))
    {
        // The type id makes the manager treat the object as a model: with it, mode 0 chooses the
        // model shader and not the sprite one.
        GetSettings()->typeId = kTypeId;
    }
    Orvane::CResourceBase* GetModelResource() const override { return m_Model; }
    Orvane::CResourceBase* GetTextureResource() const override { return m_Texture; }
    // The pointer leads into m_Name, so it is valid only while this object lives.
    const char* GetModelName() const override { return m_Name.c_str(); }
    bool GetAdditiveBlend() const override { return m_Additive; }
    void SetBoundsMin(const Vector4& bounds) override { m_Min = bounds; }
    void SetBoundsMax(const Vector4& bounds) override { m_Max = bounds; }

    // The minimum starts above the maximum, which no real bounds can do. A test can therefore tell
    // bounds written by the manager from untouched ones: a minimum of 100 means that nothing was
    // written.
    Vector4 m_Min{100.0f, 100.0f, 100.0f, 0.0f};
    Vector4 m_Max{-100.0f, -100.0f, -100.0f, 0.0f};
    bool m_Additive = false;

private:
    Orvane::CResourceBase* m_Model;
    Orvane::CResourceBase* m_Texture;
    std::string m_Name;
};

// A sprite with its render object: the layout sprite shows the texture (or the image source, which it
// takes over) at that base size.
struct SpriteCase
{
    SpriteCase(Orvane::CResourceTexture* texture, Vector2 size, const char* customShader = nullptr)
        : SpriteCase(new Orvane::Layout::ImageFromTexture(texture), size, customShader)
    {}
    SpriteCase(Orvane::Layout::ImageSource* source, Vector2 size, const char* customShader = nullptr)
    {
        sprite.SetImageSource(source);
        sprite.SetBaseSize(size);
        if (customShader)
            sprite.GetProperties()->Add(new Orvane::Layout::CStringProperty("CustomShader", customShader));
        // Made last, so that the render object is built over a sprite that already has its image,
        // size and custom shader. It is given the address of the sprite member, so a case has to
        // stay where it was constructed.
        object.emplace(&sprite, Transform2D(), kNoPosition3D, nullptr, 0u, false);
    }
    IRenderObject& Object() { return *object; }

    CSpriteObject sprite{nullptr};
    // Optional, so that it can be filled at the end of the constructor. It is declared after the
    // sprite and is therefore destroyed before it.
    std::optional<IRenderObject> object;
};

// What a GL buffer holds, read back through a read mapping.
template <class T> std::vector<T> ReadBuffer(GLenum target, uint32_t name, size_t count)
{
    std::vector<T> out(count);
    glBindBuffer(target, name);
    // The range must lie inside the buffer: asking for more elements than it holds makes the
    // mapping fail, and the null pointer is then reported below.
    const void* mapped = glMapBufferRange(target, 0, GLsizeiptr(count * sizeof(T)), GL_MAP_READ_BIT);
    if (mapped)
        std::memcpy(out.data(), mapped, count * sizeof(T));
    glUnmapBuffer(target);
    // The target is left without a buffer. Whatever was bound before the call is not put back.
    glBindBuffer(target, 0);
    EXPECT_NE(mapped, nullptr);
    return out;
}

// Sprite quads and models store the same vertex layout, so one reader does for both. The caller
// supplies the count because the record knows only its number of indices: a quad has 6 indices but
// 4 vertices.
std::vector<ObjVertex> VerticesOf(const RenderData& data, size_t count)
{
    return ReadBuffer<ObjVertex>(GL_ARRAY_BUFFER, data.GetVertexBuffer()->m_GLName, count);
}

// Gives each test a manager with six loaded shaders, a helper registered for each under its full
// name, and a custom-shader list that names them all. The game state is whatever the global above
// says.
class RenderDataManagerTest : public LayoutTest::SpriteTextures
{
protected:
    // The steps depend on one another: the loader and its interfaces come first, then the files
    // that the configurations name, then the resources and helpers, then the list, and only then
    // is each shader loaded.
    void SetUp() override
    {
        SpriteTextures::SetUp();
        g_StateId = 0;
        KettleCore::Render::SetCurrentStateIdHook(&CurrentState);
        m_ShaderLoader = new Orvane::CResourceShader::CLoader();
        KettleCore::Render::RegisterShaderInterfaces(*m_ShaderLoader);
        m_Manager->AddLoader(m_ShaderLoader);
        Write("Shaders/Sprite.vert", SourceShader("Game/Sprite.vert"));
        Write("Shaders/Tinted.frag", SourceShader("Game/Tinted.frag"));
        Write("Shaders/Model.vert", SourceShader("Instanced/Model.vert"));
        Write("Shaders/ModelTinted.frag", SourceShader("Instanced/Tinted.frag"));
        std::string list = "<Resources>\n  <Directory Path=\"Shaders\\\" ExplicitDir=\"True\">\n";
        const struct
        {
            const char* name;
            bool model;
        } shaders[] = {{kSimple, false},   {kFadeSimple, false}, {kGlow, false},
                       {kFadeGlow, false}, {kModel, true},       {kFadeModel, true}};
        for (const auto& shader : shaders) {
            // Numbered by how many shaders exist already, so the files are S0 to S5 in table
            // order, with S0 for the plain sprite shader.
            const std::string file = "S" + std::to_string(m_Shaders.size());
            // The model flag changes three things together: vertex source, pixel source and
            // interface class. They have to match, since the instanced model shader takes a matrix
            // for each instance and the sprite shader does not.
            Write("Shaders/" + file + ".shcfg",
                  std::string("<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"") +
                      (shader.model ? "Model.vert" : "Sprite.vert") + "\"/><PixelShader Path=\"" +
                      (shader.model ? "ModelTinted.frag" : "Tinted.frag") +
                      "\"/><ShaderInterface ClassName=\"" + (shader.model ? "ModelInstanced" : "Simple") +
                      "\"/></Shader>");
            auto* resource = static_cast<Orvane::CResourceShader*>(
                m_ShaderLoader->ParseParams(shader.name, file.c_str(), nullptr, false));
            m_Manager->AddResource(shader.name, resource);
            m_Registry->Register(shader.name, new ShaderHelperBasic());
            m_Shaders.push_back(resource);
            list += std::string("    <Shader Name=\"") + shader.name + "\" FileName=\"x\"/>\n";
        }
        Write("Config/CustomShaders_iOS.res", list + "  </Directory>\n</Resources>\n");
        // Runs after the list has been closed and written, and after every resource and helper it
        // names has been added.
        m_Registry->LoadCustomShaders(kListPath, *m_Manager);
        for (Orvane::CResourceShader* shader : m_Shaders) {
            // A fatal failure in SetUp keeps gtest from running the test body, so no test works
            // with a half-loaded set of shaders.
            ASSERT_TRUE(shader->Load());
            shader->FinishLoad();
        }
        // Many checks compare a helper with the result of Helper(). If the model helper were
        // missing, such a check could pass by comparing null with null.
        ASSERT_NE(m_Registry->GetHelper(kModel), nullptr);
    }
    void TearDown() override
    {
        // Draw objects go back to their programs while the shaders live.
        m_RenderData.reset();
        m_Registry.reset();
        // The hook points to a function of this test, so it is withdrawn before other tests run.
        KettleCore::Render::SetCurrentStateIdHook(nullptr);
        SpriteTextures::TearDown();
    }

    ShaderHelperBasic* Helper(const char* name) const { return m_Registry->GetHelper(name); }
    // The render data of the object after its shader is chosen.
    RenderData* Create(IRenderObject& object)
    {
        // The shader must be chosen first: an object without a shader helper gets no render data,
        // as the shader test below checks.
        m_RenderData->ChooseShader(&object);
        return m_RenderData->CreateRenderData(&object);
    }

    // Both are optional so that TearDown can destroy them before the base fixture takes its part
    // down; as plain members they would live until after that.
    std::optional<ShaderHelperRegistry> m_Registry{std::in_place};
    std::optional<RenderDataManager> m_RenderData{std::in_place};
    Orvane::CResourceShader::CLoader* m_ShaderLoader = nullptr;
    std::vector<Orvane::CResourceShader*> m_Shaders;
};

TEST_F(RenderDataManagerTest, SpritesOfOneTextureShareRenderDataUnlessTheirFlipsDiffer)
{
    Orvane::CResourceTexture* texture = Texture("Full");
    SpriteCase first(texture, {2.0f, 1.0f}), second(texture, {2.0f, 1.0f});
    SpriteCase flippedY(texture, {2.0f, 1.0f}), flippedX(texture, {2.0f, 1.0f});
    flippedY.Object().SetFlipY(true);
    // The flips are set first and applied afterwards; the record is looked up only once the object
    // carries them.
    flippedY.Object().ApplyProperties();
    flippedX.Object().SetFlipX(true);
    flippedX.Object().ApplyProperties();

    RenderData* shared = Create(first.Object());
    ASSERT_NE(shared, nullptr);
    // Same texture, same shader and same flips, so the second sprite gets the very record of the
    // first and nothing new is built.
    EXPECT_EQ(Create(second.Object()), shared);
    RenderData* mirroredY = Create(flippedY.Object());
    RenderData* mirroredX = Create(flippedX.Object());
    ASSERT_NE(mirroredY, nullptr);
    ASSERT_NE(mirroredX, nullptr);
    EXPECT_NE(mirroredY, shared);
    EXPECT_NE(mirroredX, shared);
    EXPECT_NE(mirroredX, mirroredY);
    // Four sprites but three records: one shared by the two plain sprites, one mirrored in y and
    // one mirrored in x.
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 3u);

    EXPECT_EQ(shared->GetFlipFlags(), 0);
    EXPECT_EQ(mirroredX->GetFlipFlags(), RenderData::kFlipX);
    EXPECT_EQ(mirroredY->GetFlipFlags(), RenderData::kFlipY);
    EXPECT_EQ(shared->GetCacheKey(), texture);
    EXPECT_EQ(shared->GetShaderHelper(), Helper(kSimple));
    EXPECT_EQ(shared->GetTexture(), texture->GetTexture());
    EXPECT_EQ(shared->GetIndexCount(), 6);
    EXPECT_NE(shared->GetDrawObject(), nullptr);
    // The last two arguments are the flips in x and y, so false, true finds the record mirrored in
    // y. The next line shows that the shader is part of the key too: nothing was made with the
    // fade shader, so nothing is found.
    EXPECT_EQ(m_RenderData->FindRenderData(texture, Helper(kSimple), false, true), mirroredY);
    EXPECT_EQ(m_RenderData->FindRenderData(texture, Helper(kFadeSimple), false, false), nullptr);
}

// Corner i takes the sprite's texture corner i; flips swap u across and v down; the used part of a
// padded texture scales both.
TEST_F(RenderDataManagerTest, ASpriteQuadCarriesItsCornersColourAndFlippedTextureCoordinates)
{
    Orvane::CResourceTexture* texture = Texture("Padded");
    // The image fills 100 of 128 texels across and 50 of 64 down, so both factors are 0.78125 and
    // no corner may reach 1.
    const float su = 100.0f / 128.0f, sv = 50.0f / 64.0f;
    const struct
    {
        const char* name;
        bool flipX, flipY;
        float u[4], v[4];
    } cases[] = {
        {"plain", false, false, {0, su, su, 0}, {sv, sv, 0, 0}},
        {"flipped in x", true, false, {su, 0, 0, su}, {sv, sv, 0, 0}},
        {"flipped in y", false, true, {0, su, su, 0}, {0, 0, sv, sv}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteCase sprite(texture, {4.0f, 2.0f});
        sprite.Object().SetColor(RGBA(10, 20, 30, 40), false);
        sprite.Object().SetFlipX(c.flipX);
        sprite.Object().SetFlipY(c.flipY);
        sprite.Object().ApplyProperties();
        RenderData* data = Create(sprite.Object());
        ASSERT_NE(data, nullptr);
        const std::vector<ObjVertex> vertices = VerticesOf(*data, 4);
        // A base size of 4 by 2 around the origin gives half extents of 2 and 1, so the corners
        // run (-2, 1), (2, 1), (2, -1), (-2, -1).
        const float x[4] = {-2, 2, 2, -2}, y[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(vertices[i].x, x[i]);
            EXPECT_FLOAT_EQ(vertices[i].y, y[i]);
            EXPECT_FLOAT_EQ(vertices[i].z, 0.0f);
            EXPECT_FLOAT_EQ(vertices[i].w, 1.0f);
            EXPECT_EQ(RGBA(vertices[i].colour[0], vertices[i].colour[1], vertices[i].colour[2],
                           vertices[i].colour[3]),
                      RGBA(10, 20, 30, 40));
            EXPECT_FLOAT_EQ(vertices[i].u, c.u[i]);
            EXPECT_FLOAT_EQ(vertices[i].v, c.v[i]);
        }
        // Sprite indices are single bytes. The triangles 0, 3, 2 and 2, 1, 0 share the diagonal
        // between corners 0 and 2.
        EXPECT_EQ(ReadBuffer<uint8_t>(GL_ELEMENT_ARRAY_BUFFER, data->GetIndexBuffer()->m_GLName, 6),
                  (std::vector<uint8_t>{0, 3, 2, 2, 1, 0}));
    }
}

// A texture made in memory is cached under the resource that wraps it, whichever source shows it; a
// source made before the resource had a texture draws nothing.
TEST_F(RenderDataManagerTest, SpritesOfATextureFromMemoryShareRenderDataUnderItsResource)
{
    using KettleCore::Render::ImageFromMemory;
    using KettleCore::Render::ResourceTextureFromMemory;
    Plinth::VideoMemory::CTextureBase* padded = Texture("Padded")->GetTexture();
    ResourceTextureFromMemory resource(padded, m_Manager.get());
    ResourceTextureFromMemory empty(nullptr, m_Manager.get());
    SpriteCase first(new ImageFromMemory(&resource), {4.0f, 2.0f});
    SpriteCase second(new ImageFromMemory(&resource), {4.0f, 2.0f});
    // The source is made while its resource has no texture. Setting the texture on the next line
    // comes too late for it, so this sprite gets no render data at the end.
    SpriteCase early(new ImageFromMemory(&empty), {4.0f, 2.0f});
    empty.SetTexture(padded);

    RenderData* data = Create(first.Object());
    ASSERT_NE(data, nullptr);
    // Two separate sources over one resource lead to one record, because the key is the resource
    // and not the source.
    EXPECT_EQ(Create(second.Object()), data);
    EXPECT_EQ(data->GetCacheKey(), &resource);
    EXPECT_EQ(data->GetTexture(), padded);
    EXPECT_EQ(m_RenderData->FindRenderData(&resource, Helper(kSimple), false, false), data);
    const std::vector<ObjVertex> vertices = VerticesOf(*data, 4);
    const float su = 100.0f / 128.0f, sv = 50.0f / 64.0f;
    const float u[4] = {0, su, su, 0}, v[4] = {sv, sv, 0, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(vertices[i].u, u[i]);
        EXPECT_FLOAT_EQ(vertices[i].v, v[i]);
    }
    EXPECT_EQ(Create(early.Object()), nullptr);
    // The sprite with the early source has added no record, not even an empty one.
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
}

TEST_F(RenderDataManagerTest, ASpriteSharingRenderDataKeepsTheColourOfTheSpriteThatMadeIt)
{
    Orvane::CResourceTexture* texture = Texture("Full");
    SpriteCase red(texture, {1.0f, 1.0f}), blue(texture, {1.0f, 1.0f});
    red.Object().SetColor(RGBA(255, 0, 0, 255), true);
    blue.Object().SetColor(RGBA(0, 0, 255, 255), true);
    RenderData* data = Create(red.Object());
    // Colour is no part of the key, and sharing does not rewrite the vertices. Red made the
    // record, so its corners still read 255 in the first channel and 0 in the third after blue has
    // received it.
    ASSERT_EQ(Create(blue.Object()), data);
    EXPECT_EQ(VerticesOf(*data, 4)[0].colour[0], 255);
    EXPECT_EQ(VerticesOf(*data, 4)[0].colour[2], 0);
}

TEST_F(RenderDataManagerTest, LeavingAStateFreesExactlyTheRenderDataMadeWhileItWasCurrent)
{
    Orvane::CResourceTexture* map = Texture("Map");
    Orvane::CResourceTexture* flight = Texture("Flight");
    // Two sprites show the Map texture, one plain and one mirrored, so that one texture can have
    // records made under two different states.
    SpriteCase mapSprite(map, {1.0f, 1.0f}), flightSprite(flight, {1.0f, 1.0f}),
        mapMirrored(map, {1.0f, 1.0f});
    mapMirrored.Object().SetFlipY(true);
    mapMirrored.Object().ApplyProperties();

    g_StateId = 0;
    RenderData* kept = Create(mapSprite.Object());
    g_StateId = 1;
    ASSERT_NE(Create(flightSprite.Object()), nullptr);
    // A resource listed under another state already gets render data under this one too.
    ASSERT_NE(Create(mapMirrored.Object()), nullptr);
    ASSERT_EQ(m_RenderData->GetRenderDataCount(), 3u);

    // Takes the Flight record and the mirrored Map record, both made while state 1 was current.
    // The plain Map record was made under state 0 and stays, although it belongs to the same
    // texture as one of those freed.
    m_RenderData->ReleaseStateRenderData(1);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
    EXPECT_EQ(m_RenderData->FindRenderData(map, Helper(kSimple), false, false), kept);
    EXPECT_EQ(m_RenderData->FindRenderData(map, Helper(kSimple), false, true), nullptr);
    EXPECT_EQ(m_RenderData->FindRenderData(flight, Helper(kSimple), false, false), nullptr);
    // Reads through the old pointer: the surviving record must be the same object and still have
    // its six indices.
    EXPECT_EQ(kept->GetIndexCount(), 6);

    m_RenderData->ReleaseStateRenderData(0);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 0u);
}

TEST_F(RenderDataManagerTest, RenderDataStillHeldWhenItsStateIsReleasedGoesWithItsLastHolder)
{
    Orvane::CResourceTexture* texture = Texture("Flight");
    SpriteCase sprite(texture, {1.0f, 1.0f});
    g_StateId = 1;
    RenderData* data = Create(sprite.Object());
    ASSERT_NE(data, nullptr);
    // The two holders let go in different ways: this batch is destroyed, while the other one
    // clears its render data and lives on.
    auto first = std::make_unique<RenderBatch>();
    RenderBatch second;
    first->SetRenderData(data);
    second.SetRenderData(data);

    // The state is gone but two batches still hold the record, so it is kept whole. Losing the
    // first holder changes nothing; losing the second frees it, without another release call.
    m_RenderData->ReleaseStateRenderData(1);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
    EXPECT_EQ(data->GetIndexCount(), 6);
    first.reset();
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
    EXPECT_NE(data->GetDrawObject(), nullptr);
    second.ClearRenderData();
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 0u);

    // A record held only after its state is gone is an ordinary one: the next release takes it.
    RenderData* again = Create(sprite.Object());
    RenderBatch holder;
    holder.SetRenderData(again);
    holder.ClearRenderData();
    // Letting go frees a record only if its state has already been released. State 1 has a new
    // record here, so that record outlives its only holder until the next release.
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
    m_RenderData->ReleaseStateRenderData(1);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 0u);
}

// The objects listen to their texture with the global manager, so an unload reaches both.
TEST_F(RenderDataManagerTest, UnloadingATextureFreesItsRenderDataAndTheBatchForgetsIt)
{
    Orvane::CResourceTexture* texture = Texture("Full");
    Orvane::CResourceTexture* other = Texture("Other");
    SpriteCase sprite(texture, {1.0f, 1.0f}), otherSprite(other, {1.0f, 1.0f});
    RenderBatch batch;
    m_RenderData->ChooseShader(&sprite.Object());
    sprite.Object().SetRenderBatch(&batch);
    // Here the record goes straight into a batch, and the object is told which batch it belongs
    // to, so that the unload can be followed through to that batch.
    m_RenderData->CreateRenderDataForBatch(batch, &sprite.Object());
    ASSERT_NE(batch.GetRenderData(), nullptr);
    ASSERT_NE(Create(otherSprite.Object()), nullptr);

    texture->Unload();
    // Without this the batch would keep pointing at freed render data and use it at the next draw.
    // The record of the other texture is untouched.
    EXPECT_EQ(batch.GetRenderData(), nullptr);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);
    EXPECT_EQ(m_RenderData->FindRenderData(texture, Helper(kSimple), false, false), nullptr);
    // The batch is declared after the sprite and so is destroyed first; the object must not be
    // left pointing at it.
    sprite.Object().SetRenderBatch(nullptr);
}

TEST_F(RenderDataManagerTest, TheShaderFollowsTheKindTheVariantModeAndTheCustomName)
{
    Orvane::CResourceTexture* texture = Texture("Full");
    ModelResource model("Model:Cube", m_Manager.get());
    const struct
    {
        const char* name;
        bool isModel;
        const char* custom;
        uint32_t mode;
        const char* expected;
    } cases[] = {
        {"sprite, mode 0", false, nullptr, 0, kSimple},
        {"sprite, mode 1", false, nullptr, 1, kFadeSimple},
        {"sprite, mode 2", false, nullptr, 2, nullptr},
        {"model, mode 0", true, nullptr, 0, kModel},
        {"model, mode 1", true, nullptr, 1, kFadeModel},
        {"model, mode 2", true, nullptr, 2, nullptr},
        {"custom, mode 0", false, "Glow", 0, kGlow},
        {"custom, mode 1", false, "Glow", 1, kFadeGlow},
        {"custom, mode 2", false, "Glow", 2, kGlow},
        {"custom naming no loaded shader", false, "Missing", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_RenderData->SetShaderVariantMode(c.mode);
        SpriteCase sprite(texture, {1.0f, 1.0f}, c.custom);
        TestModel cube(&model, "Root\\Models\\None.obj");
        // The cast gives both branches the same type, so the reference binds to the existing
        // object and no copy is made.
        IRenderObject& object = c.isModel ? static_cast<IRenderObject&>(cube) : sprite.Object();
        m_RenderData->ChooseShader(&object);
        EXPECT_EQ(object.GetSettings()->shaderHelper, c.expected ? Helper(c.expected) : nullptr);
        // Only the cases without a shader go on to ask for render data, so the model file named
        // above is never needed.
        if (!c.expected)
            EXPECT_EQ(m_RenderData->CreateRenderData(&object), nullptr);
    }
    m_RenderData->SetShaderVariantMode(0);
}

TEST_F(RenderDataManagerTest, AChosenShaderStaysWhenTheModeChanges)
{
    SpriteCase sprite(Texture("Full"), {1.0f, 1.0f});
    m_RenderData->ChooseShader(&sprite.Object());
    m_RenderData->SetShaderVariantMode(1);
    // The object already has a helper, so choosing again under mode 1 leaves it alone. A new mode
    // therefore reaches only objects whose shader has not been chosen yet.
    m_RenderData->ChooseShader(&sprite.Object());
    EXPECT_EQ(sprite.Object().GetSettings()->shaderHelper, Helper(kSimple));
    m_RenderData->SetShaderVariantMode(0);
}

class RenderDataManagerModels : public RenderDataManagerTest
{
protected:
    void SetUp() override
    {
        RenderDataManagerTest::SetUp();
        // Four corners with texture coordinates and two triangles, followed by a second shape with
        // a far-off vertex at 7, 7, 7 that must affect neither the indices nor the bounds.
        Write("Models/Quad.obj", "o Quad\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                 "vt 0 1\nf 1/1 2/2 3/3\nf 3/3 4/4 1/1\no Other\nv 7 7 7\nf 5 5 5\n");
        // Indices in OBJ files start at 1, so the 0 in the face makes this file unreadable as a
        // model.
        Write("Models/Broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n");
    }

    ModelResource m_Quad{"Model:Quad", m_Manager.get()};
    ModelResource m_Broken{"Model:Broken", m_Manager.get()};
};

TEST_F(RenderDataManagerModels, AModelIsBuiltOncePerModelResourceWithItsBoundsAndMatrixStream)
{
    TestModel first(&m_Quad, "Root\\Models\\Quad.obj"), second(&m_Quad, "Root\\Models\\Quad.obj");
    RenderData* data = Create(first);
    ASSERT_NE(data, nullptr);
    // The second model shares the first one's resource, so it gets the same record and the file is
    // not turned into geometry again.
    EXPECT_EQ(Create(second), data);
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 1u);

    EXPECT_EQ(data->GetIndexCount(), 6);
    EXPECT_EQ(data->GetShaderHelper(), Helper(kModel));
    EXPECT_EQ(data->GetTexture(), nullptr);
    EXPECT_EQ(data->GetFlipFlags(), 0);
    EXPECT_EQ(data->GetCacheKey(), &m_Quad);
    EXPECT_NE(data->GetDrawObject(), nullptr);
    ASSERT_NE(data->GetExtraVertexBuffer(1), nullptr);
    // The extra stream under id 1 carries one 4 by 4 matrix of floats per instance: 16 times 4
    // bytes is 64.
    EXPECT_EQ(data->GetExtraVertexBuffer(1)->m_ElementSize, 64u);
    // The faces 1 2 3 and 3 4 1 become 0, 1, 2 and 2, 3, 0 when counted from zero. Corners used
    // twice are stored once, so six indices need only four vertices. Unlike sprites, models use
    // 16-bit indices.
    EXPECT_EQ(ReadBuffer<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, data->GetIndexBuffer()->m_GLName, 6),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    const std::vector<ObjVertex> vertices = VerticesOf(*data, 4);
    EXPECT_FLOAT_EQ(vertices[2].x, 1.0f);
    EXPECT_FLOAT_EQ(vertices[2].u, 1.0f);
    // The file gives no colours, and the vertices come out fully opaque.
    EXPECT_EQ(vertices[2].colour[3], 255);

    EXPECT_FLOAT_EQ(first.m_Min.x, -1.0f);
    EXPECT_FLOAT_EQ(first.m_Min.z, 0.0f);
    EXPECT_FLOAT_EQ(first.m_Max.y, 1.0f);
    // The second shape's vertex is not part of the model.
    EXPECT_FLOAT_EQ(first.m_Max.z, 0.0f);
}

TEST_F(RenderDataManagerModels, AModelWithATextureResourceBindsItsTexture)
{
    Orvane::CResourceTexture* texture = Texture("Skin");
    TestModel model(&m_Quad, "Root\\Models\\Quad.obj", texture);
    RenderData* data = Create(model);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetTexture(), texture->GetTexture());
}

// The model object itself: its resource is made under the OBJ file's name, its texture is found by
// name, the manager listens to the resource through the model, and the bounds come back from the file.
TEST_F(RenderDataManagerModels, AModelObjectGetsGeometryAndBoundsFromItsFileUntilItsResourceUnloads)
{
    // The texture has to exist before the model is made, since the model is given only its name
    // and looks it up.
    Orvane::CResourceTexture* skin = Texture("Skin");
    KettleCore::Render::ObjModel model(*m_Manager, "Root\\Models\\Quad.obj", "Texture:Skin", "", "");
    RenderData* data = Create(model);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetCacheKey(), model.GetModelResource());
    EXPECT_EQ(data->GetIndexCount(), 6);
    EXPECT_EQ(data->GetTexture(), skin->GetTexture());
    // The size comes from the file's bounds: x and y run from -1 to 1, which gives 2, and the quad
    // is flat, which gives 0 in z.
    const Vector4 size = model.GetSize();
    EXPECT_FLOAT_EQ(size.x, 2.0f);
    EXPECT_FLOAT_EQ(size.y, 2.0f);
    EXPECT_FLOAT_EQ(size.z, 0.0f);

    // The record is keyed by the resource that the model made for itself, so unloading that
    // resource must remove it.
    model.GetModelResource()->Unload();
    EXPECT_EQ(m_RenderData->GetRenderDataCount(), 0u);
}

// Models come in downloaded packages: a bad one is not drawn, and the game goes on.
TEST_F(RenderDataManagerModels, AModelThatCannotBeReadIsNotDrawnAndLogsWhy)
{
    // For the parse error only the start of the message is compared, because the reader's own
    // reason follows it. Both cases can use one resource, as a failed model leaves nothing cached
    // under it.
    const struct
    {
        const char* name;
        ModelResource* resource;
        const char* path;
        const char* logged;
    } cases[] = {
        {"parse error", &m_Broken, "Root\\Models\\Broken.obj",
         "RenderDataManager: model \"Root\\Models\\Broken.obj\""},
        {"missing file", &m_Broken, "Root\\Models\\Absent.obj",
         "RenderDataManager: model \"Root\\Models\\Absent.obj\" not loaded: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        TestModel model(c.resource, c.path);
        EXPECT_EQ(Create(model), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        EXPECT_EQ(m_RenderData->GetRenderDataCount(), 0u);
        // The bounds still have their starting value, so a model that was refused is not given
        // bounds either.
        EXPECT_FLOAT_EQ(model.m_Min.x, 100.0f);
    }
}

// Two model instances side by side, drawn through the model renderer into the 64 x 64 back buffer
// with identity camera matrices; the quad model is green through its texture.
class ObjRendererDraw : public RenderDataManagerModels
{
protected:
    void SetUp() override
    {
        RenderDataManagerModels::SetUp();
        // With identity matrices a model's instance matrix alone decides where it lands, so the
        // tests can work out which pixels to look at.
        Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
        Plinth::Render::SetViewMatrix(Plinth::M4::MakeIdentity());
        Plinth::Render::SetProjectionMatrix(Plinth::M4::MakeIdentity());
        m_Skin = Texture("Skin");
    }
    void TearDown() override
    {
        // The batch holds a record of the render-data manager, which the base TearDown destroys,
        // so the batch has to go first.
        m_Batch.reset();
        // A batch's Init hands out the shared renderers.
        KettleCore::Render::DestroyRenderers();
        Plinth::Render::SetProjectionMatrix(Plinth::M4::MakeIdentity());
        RenderDataManagerModels::TearDown();
    }

    // An instance of the model a quarter of its size, centred at x.
    void AddInstance(TestModel& model, float x, bool visible)
    {
        model.SetVisible(visible, false);
        auto* instance = new KettleCore::Render::RenderInstance();
        instance->CreateShaderValues();
        instance->SetOwner(&model);
        // The quad spans -1 to 1, so a scale of 0.25 makes it cover x - 0.25 to x + 0.25.
        // Instances at -0.5, 0 and 0.5 therefore do not overlap at their centres, and each can be
        // checked by itself.
        instance->SetMatrix(Plinth::M4::MakeScalingTranslation(0.25f, 0.25f, 1.0f, x, 0.0f, 0.0f));
        // The model and the batch now both point to the instance. Models are locals and die before
        // TearDown drops the batch, so each test sets the model's pointer back to null at its end.
        model.SetRenderInstance(instance);
        m_Batch->AddInstance(instance);
    }
    // The back-buffer pixel where the point of the model's space lands.
    uint32_t PixelAt(float x) const
    {
        // Transforms the point (x, 0, 0, 1) with the matrix the renderer really has, divides by w
        // and maps -1..1 to pixels. With an identity matrix and 64 pixels, x = -0.5 gives (-0.5 +
        // 1) * 0.5 * 64 = 16, and y = 0 gives 32.
        const float* m = Plinth::Render::GetWorldViewProjectionMatrix().m;
        const float w = x * m[3] + m[15];
        const float ndcX = (x * m[0] + m[12]) / w, ndcY = (x * m[1] + m[13]) / w;
        return Pixel(int((ndcX + 1.0f) * 0.5f * kScreen), int((ndcY + 1.0f) * 0.5f * kScreen));
    }
    void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Orvane::CResourceTexture* m_Skin = nullptr;
    std::optional<RenderBatch> m_Batch{std::in_place};
    KettleCore::Render::ObjRenderer m_Renderer;
};

TEST_F(ObjRendererDraw, EveryVisibleInstanceIsDrawnAtItsMatrixAndTheStateIsRestored)
{
    TestModel left(&m_Quad, "Root\\Models\\Quad.obj", m_Skin),
        right(&m_Quad, "Root\\Models\\Quad.obj", m_Skin);
    TestModel hidden(&m_Quad, "Root\\Models\\Quad.obj", m_Skin);
    // All three models use one model resource, so the record made for the left one serves the
    // whole batch.
    m_Batch->SetRenderData(Create(left));
    ASSERT_NE(m_Batch->GetRenderData(), nullptr);
    AddInstance(left, -0.5f, true);
    AddInstance(hidden, 0.0f, false);
    AddInstance(right, 0.5f, true);
    Plinth::Render::EnableBlending();
    Clear(0.0f, 0.0f, 0.0f);

    m_Renderer.RenderBatch(*m_Batch);
    // Pixels read as red, green, blue, alpha from the highest byte down: opaque green at both
    // visible models and the black clear colour in the middle, where the hidden one would have
    // been.
    EXPECT_EQ(PixelAt(-0.5f), 0x00FF00FFu);
    EXPECT_EQ(PixelAt(0.5f), 0x00FF00FFu);
    EXPECT_EQ(PixelAt(0.0f), 0x000000FFu);
    // The renderer must hand back the state that others expect: culling off and ordinary alpha
    // blending.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    for (TestModel* model : {&left, &hidden, &right})
        model->SetRenderInstance(nullptr);
}

TEST_F(ObjRendererDraw, AnAdditiveFirstModelAddsItsColourAndLeavesAlphaBlending)
{
    TestModel model(&m_Quad, "Root\\Models\\Quad.obj", m_Skin);
    model.m_Additive = true;
    m_Batch->SetRenderData(Create(model));
    ASSERT_NE(m_Batch->GetRenderData(), nullptr);
    // The batch's first object decides the blend.
    m_Batch->Init(&model);
    AddInstance(model, 0.0f, true);
    Plinth::Render::EnableBlending();
    // The blue background tells the blends apart: adding the green model gives cyan, whereas alpha
    // blending of an opaque model would leave pure green.
    Clear(0.0f, 0.0f, 1.0f);

    m_Renderer.RenderBatch(*m_Batch);
    EXPECT_EQ(PixelAt(0.0f), 0x00FFFFFFu);
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    // Additive blending must not outlast the batch, or whatever is drawn next would be added to
    // the screen as well.
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    model.SetRenderInstance(nullptr);
}

TEST_F(ObjRendererDraw, ABatchWithoutVisibleInstancesDrawsNothing)
{
    TestModel model(&m_Quad, "Root\\Models\\Quad.obj", m_Skin);
    m_Batch->SetRenderData(Create(model));
    // The batch has render data and an instance, so the instance being hidden is the one reason
    // for nothing to appear at the centre.
    AddInstance(model, 0.0f, false);
    Clear(0.0f, 0.0f, 0.0f);
    m_Renderer.RenderBatch(*m_Batch);
    EXPECT_EQ(PixelAt(0.0f), 0x000000FFu);
    model.SetRenderInstance(nullptr);
}
}
