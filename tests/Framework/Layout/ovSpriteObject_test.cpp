// Sprite objects and their image sources over real textures and atlases: padded textures rescaling
// the coordinates once, atlas regions written corner by corner, sources rebinding and passing their
// resource's loads and unloads to the sprite, the geometry and matrix from the world transform,
// copies, and the renderer's pixels, alone and in shared draws.
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Layout/SpriteTextureFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovContainerRenderer.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovSpriteRenderer.h"
#include "Framework/Resources/TextureAtlas/ovTextureAtlasData.h"
#include "Plinth/Language.h"
#include "Plinth/PxR_RenderState.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "support/LogCapture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace LayoutTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

// Lists the texture coordinates in vertex order, so one comparison covers both values and order.
// %g gives at most 13 characters a number, so a pair fits the buffer with room to spare.
std::string Uvs(const SpriteGeometry& geometry)
{
    std::string text;
    char pair[48];
    for (const sgVertex& vertex : geometry.vertices) {
        std::snprintf(pair, sizeof pair, "(%g,%g)", vertex.u, vertex.v);
        text += pair;
    }
    return text;
}

// The coordinates of an untouched quad, used below to show that a source left them alone.
const char* const kQuadUvs = "(0,1)(0,0)(1,0)(1,1)";

using ImageSources = SpriteTextures;

// The Padded image fills 100 x 50 of a 128 x 64 texture, and both ratios are 0.78125. The scale is
// kept in the geometry beside the coordinates, which is how a second application can tell that
// there is nothing left to do.
TEST_F(ImageSources, APaddedTextureScalesTheCoordinatesOnceAndAFullOneKeepsThem)
{
    CResourceTexture* padded = Texture("Padded");
    CResourceTexture* full = Texture("Full");
    ImageFromTexture source(padded);
    EXPECT_EQ(source.GetTexture(), padded);
    SpriteGeometry geometry;
    source.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, padded->GetTexture());
    ExpectNear(geometry.uvScale, Vector2{100.0f / 128.0f, 50.0f / 64.0f});
    EXPECT_EQ(Uvs(geometry), "(0,0.78125)(0,0)(0.78125,0)(0.78125,0.78125)");
    source.ApplyToGeometry(geometry);
    EXPECT_EQ(Uvs(geometry), "(0,0.78125)(0,0)(0.78125,0)(0.78125,0.78125)") << "applied again: no change";

    // Changing to a full texture sets the scale to 1 but does not stretch the coordinates back.
    // Whoever changes the texture and wants the whole image has to start from fresh coordinates.
    source.SetTexture(full);
    source.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, full->GetTexture());
    ExpectNear(geometry.uvScale, Vector2{1.0f, 1.0f});
    EXPECT_EQ(Uvs(geometry), "(0,0.78125)(0,0)(0.78125,0)(0.78125,0.78125)") << "kept as they were";

    // The source hears of the unload by itself, and applying it then clears the geometry's texture
    // instead of leaving a dangling pointer.
    full->Unload();
    source.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, nullptr);
    EXPECT_FALSE(source.ResourcesAvailable());
}

// Each vertex of the quad gets the region's corner at its own place, so a region covering the whole
// page gives the quad's own coordinates; a rotated region is turned back a quarter.
TEST_F(ImageSources, AtlasRegionsAreWrittenCornerByCornerIntoTheFirstFourVertices)
{
    // The page is 8 x 8, so Part runs from 2/8 = 0.25 to 6/8 = 0.75 across. The name Part occurs
    // twice, and the expected values are those of the first one. Turned has the same rectangle but
    // is marked as rotated.
    CResourceTextureAtlas* atlas =
        Atlas("Icons", {Region("Whole", 0, 0, 8, 8), Region("Part", 2, 4, 4, 4),
                        Region("Turned", 2, 4, 4, 4, true), Region("Part", 0, 0, 2, 2)});
    ASSERT_TRUE(atlas->IsLoaded());
    const Spine::Atlas* runtime = atlas->GetAtlasData()->GetAtlas();
    const struct
    {
        const char* name;
        const char* uvs;
    } cases[] = {
        {"Whole", kQuadUvs},
        // left 0.25, top 0.5, right 0.75, bottom 1 from the page's top.
        {"Part", "(0.25,0.5)(0.25,0)(0.75,0)(0.75,0.5)"},
        {"Turned", "(0.25,0)(0.75,0)(0.75,0.5)(0.25,0.5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFromAtlas source(atlas, c.name);
        SpriteGeometry geometry;
        // A scale other than 1 is put in beforehand to show that an atlas source neither applies
        // it to the coordinates nor resets it. The region's corners already allow for the page.
        geometry.uvScale = Vector2{0.5f, 0.5f};
        source.ApplyToGeometry(geometry);
        EXPECT_EQ(Uvs(geometry), c.uvs);
        EXPECT_EQ(geometry.texture, GetRegionTexture(runtime->FindRegion(c.name)));
        EXPECT_NE(geometry.texture, nullptr);
        ExpectNear(geometry.uvScale, Vector2{0.5f, 0.5f});
    }

    // A mesh of six vertices gets the corners in its first four; one of three in its three.
    ImageFromAtlas source(atlas, "Part");
    SpriteGeometry six;
    // The quad's four vertices are there already, so this adds two. The first pair given to a
    // vertex is its texture coordinate, as the (9,9) in the result shows, and the second its
    // position.
    six.vertices.resize(6, sgVertex(Plinth::V2{9, 9}, Plinth::V2{0, 0}, RGBA::White));
    source.ApplyToGeometry(six);
    EXPECT_EQ(Uvs(six), "(0.25,0.5)(0.25,0)(0.75,0)(0.75,0.5)(9,9)(9,9)");
    // With fewer than four vertices the writing has to stop at the last one, or it would run past
    // the end of the array.
    SpriteGeometry three;
    three.vertices.resize(3);
    source.ApplyToGeometry(three);
    EXPECT_EQ(Uvs(three), "(0.25,0.5)(0.25,0)(0.75,0)");
}

TEST_F(ImageSources, AnAtlasNameMustMatchExactlyAndBeSetOnTheBaseProperty)
{
    CResourceTextureAtlas* atlas = Atlas("Icons", {Region("Star", 2, 4, 4, 4)});
    SpriteGeometry geometry;
    // A made-up address stands in for an earlier texture, so that a texture left unchanged can be
    // told from one set to null. It is compared and must never be dereferenced.
    geometry.texture = reinterpret_cast<const VM::CTextureBase*>(&geometry);
    ImageFromAtlas other(atlas, "star");
    other.ApplyToGeometry(geometry);
    EXPECT_EQ(Uvs(geometry), kQuadUvs) << "an unknown name changes nothing";
    EXPECT_EQ(geometry.texture, reinterpret_cast<const VM::CTextureBase*>(&geometry));

    // Empty on the base, set by an override: no image.
    ImageFromAtlas overridden(atlas, "");
    CStringProperty override("SpriteName", "Star");
    overridden.GetSpriteNameProperty()->SetNext(&override);
    EXPECT_STREQ(overridden.GetSpriteNameProperty()->GetValue(), "Star");
    overridden.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, nullptr);
    EXPECT_EQ(Uvs(geometry), kQuadUvs);
    // The override is a local declared after the source and so is destroyed before it. It has to
    // be unlinked first, or the property would point at a dead object.
    overridden.GetSpriteNameProperty()->SetNext(nullptr);

    // Not loaded: no texture.
    atlas->Unload();
    ImageFromAtlas unloaded(atlas, "Star");
    unloaded.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, nullptr);
}

TEST_F(ImageSources, ClonesCopyTheValuesAndBindWhenRebound)
{
    CResourceTexture* texture = Texture("Full");
    ImageFromTexture source(texture);
    EXPECT_TRUE(source.ResourcesAvailable());
    // The request is passed on to the texture and counted there, and the release takes it back.
    source.RequestResources();
    EXPECT_EQ(texture->GetRequestCount(), 1);
    source.ReleaseResources();
    EXPECT_EQ(texture->GetRequestCount(), 0);

    std::unique_ptr<ImageSource> copy(source.Clone());
    EXPECT_EQ(copy->GetTypeID(), ImageSource::TypeTexture);
    // A clone carries the asset as a value but is not bound to it. Requests made on it before
    // RebindResource reach no resource, which is why the count stays at 0.
    EXPECT_FALSE(copy->ResourcesAvailable()) << "unbound until rebound";
    copy->RequestResources();
    EXPECT_EQ(texture->GetRequestCount(), 0);
    copy->RebindResource();
    EXPECT_TRUE(copy->ResourcesAvailable());

    CResourceTextureAtlas* atlas = Atlas("Icons", {Region("Star", 2, 4, 4, 4)});
    ImageFromAtlas region(atlas, "Star");
    std::unique_ptr<ImageSource> regionCopy(region.Clone());
    EXPECT_EQ(regionCopy->GetTypeID(), ImageSource::TypeAtlas);
    EXPECT_STREQ(static_cast<ImageFromAtlas*>(regionCopy.get())->GetSpriteNameProperty()->GetValue(), "Star");
    // The clone has its own property objects, so changing its asset does not touch the one it was
    // copied from.
    EXPECT_NE(regionCopy->GetProperties()->Find("Asset"), region.GetProperties()->Find("Asset"));

    // An Asset of another kind binds nothing.
    TestSupport::LogCapture capture;
    ImageFromTexture wrongKind;
    // The Asset property takes any resource. The kind is checked when the source binds, so a wrong
    // one is logged there and leaves the source without a texture.
    wrongKind.GetAssetProperty()->SetEffectiveValue(atlas);
    wrongKind.RebindResource();
    EXPECT_EQ(wrongKind.GetTexture(), nullptr);
    EXPECT_NE(capture.Take().find("the asset \"TextureAtlas:Icons\" is no Texture"), std::string::npos);
}

using Sprites = SpriteTextures;

// The size goes into the matrix and not into the vertices. FlipX makes the x factor negative: -(3
// x 2) = -6, and the y factor is 2 x 1 = 2. At 30 degrees the first row is about (-5.196, 3) and
// the second (1, 1.732). The offset sits in the last row.
TEST_F(Sprites, TheMatrixFollowsTheWorldTransformAndTheColourFillsEveryVertex)
{
    CSpriteObject sprite(nullptr);
    sprite.FindPropertyOf<Vector2>("Size")->SetEffectiveStored(Vector2{2.0f, 1.0f});
    sprite.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{0.5f, -0.25f});
    sprite.FindPropertyOf<bool>("FlipX")->SetEffectiveStored(true);
    sprite.SetScaleXY(3.0f, 2.0f);
    sprite.SetColor(RGBA{255, 255, 255, 128});
    sprite.SetAngle(kPi / 6);
    const Plinth::M4& m = sprite.GetLocalMatrix();
    const float c = std::cos(kPi / 6);
    const float s = std::sin(kPi / 6);
    // sx = -(3 x 2), sy = 2 x 1.
    EXPECT_NEAR(m.At(0, 0), -6.0f * c, 1e-5f);
    EXPECT_NEAR(m.At(0, 1), 6.0f * s, 1e-5f);
    EXPECT_NEAR(m.At(1, 0), 2.0f * s, 1e-5f);
    EXPECT_NEAR(m.At(1, 1), 2.0f * c, 1e-5f);
    EXPECT_FLOAT_EQ(m.At(3, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.At(3, 1), -0.25f);
    EXPECT_FLOAT_EQ(m.At(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(m.At(3, 3), 1.0f);
    for (const sgVertex& vertex : sprite.GetGeometry().vertices)
        EXPECT_EQ(vertex.colour.a, 128);
    // Without an image source there is no texture, and the sprite says that its resources are not
    // available.
    EXPECT_EQ(sprite.GetGeometry().texture, nullptr);
    EXPECT_FALSE(sprite.ResourcesAvailable());

    // The corners are for other renderers: setting one leaves the geometry alone.
    sprite.SetUVTopRight(Vector2{0.5f, 1.0f});
    EXPECT_FLOAT_EQ(sprite.GetUVTopRight().x, 0.5f);
    sprite.Refresh();
    EXPECT_EQ(Uvs(sprite.GetGeometry()), kQuadUvs);
}

TEST_F(Sprites, TheResourcesLoadsAndUnloadsReachTheSpriteThroughItsSource)
{
    // The texture starts out unloaded, so that every change seen below comes from the load and
    // unload calls.
    CResourceTexture* texture = Texture("Full", false);
    CSpriteObject sprite(nullptr);
    sprite.SetImageSource(new ImageFromTexture(texture));
    // The sprite takes over the new source and becomes its owner, which is the way back for news
    // about the resource.
    EXPECT_EQ(sprite.GetImageSource()->GetOwner(), &sprite);
    EXPECT_FALSE(sprite.ResourcesAvailable());
    // A request is counted but does not load anything by itself here. The test does the loading
    // with the next two calls.
    sprite.RequestResources();
    EXPECT_EQ(texture->GetRequestCount(), 1);
    texture->Load();
    texture->FinishLoad();
    EXPECT_TRUE(sprite.ResourcesAvailable());
    // No Refresh is called in between: the texture tells the source, and the source tells the
    // sprite.
    EXPECT_EQ(sprite.GetGeometry().texture, texture->GetTexture());
    texture->Unload();
    EXPECT_EQ(sprite.GetGeometry().texture, nullptr);
    sprite.ReleaseResources();
    EXPECT_EQ(texture->GetRequestCount(), 0);

    // Replacing the source drops the old one, which stops listening.
    texture->Load();
    texture->FinishLoad();
    sprite.SetImageSource(nullptr);
    EXPECT_EQ(sprite.GetGeometry().texture, nullptr);
    // The texture goes through another unload and load. A source that was dropped but still
    // registered would be called here after its death, or would put the texture back.
    texture->Unload();
    texture->Load();
    texture->FinishLoad();
    EXPECT_EQ(sprite.GetGeometry().texture, nullptr);
}

TEST_F(Sprites, AResourceDeletedFirstIsForgotten)
{
    CResourceTexture* texture = Texture("Full");
    // The sprite is held by pointer so that it can be destroyed by hand after the resource.
    auto sprite = std::make_unique<CSpriteObject>(nullptr);
    sprite->SetImageSource(new ImageFromTexture(texture));
    // Destroying the manager takes the texture with it while the sprite is still bound. The local
    // texture pointer must not be used from here on.
    m_Manager.reset();
    EXPECT_EQ(sprite->GetGeometry().texture, nullptr);
    EXPECT_FALSE(sprite->ResourcesAvailable());
    // Both a later refresh and the destructor have to cope with the lost resource, including not
    // trying to unregister from it.
    sprite->Refresh();
    sprite.reset();
}

// A clone takes the name and its own copy of the image source. The mesh and the UV corners set on
// the sprite are not carried over: the clone has the quad with its 6 indices, and its bottom left
// corner is 0, not 0.25.
TEST_F(Sprites, CopiesOwnTheirSourceAndStartFromTheQuad)
{
    CResourceTexture* texture = Texture("Full");
    CSpriteObject sprite(nullptr);
    sprite.SetName("Icon");
    sprite.SetImageSource(new ImageFromTexture(texture));
    const sgVertex triangle[3] = {sgVertex(Plinth::V2{0, 0}, Plinth::V2{0, 0}, RGBA()),
                                  sgVertex(Plinth::V2{1, 0}, Plinth::V2{1, 0}, RGBA()),
                                  sgVertex(Plinth::V2{0, 1}, Plinth::V2{0, 1}, RGBA())};
    const uint16_t indices[3] = {0, 1, 2};
    sprite.SetMesh(triangle, 3, indices, 3);
    sprite.SetUVBottomLeft(Vector2{0.25f, 0.25f});
    sprite.Refresh();
    EXPECT_EQ(sprite.GetGeometry().vertices.size(), 3u);

    std::unique_ptr<IObject> first(sprite.Clone());
    // Two clones are made so that one can be destroyed while the other is still in use.
    std::unique_ptr<IObject> second(sprite.Clone());
    auto* a = static_cast<CSpriteObject*>(first.get());
    auto* b = static_cast<CSpriteObject*>(second.get());
    EXPECT_STREQ(a->GetName(), "Icon");
    ASSERT_NE(a->GetImageSource(), nullptr);
    EXPECT_NE(a->GetImageSource(), sprite.GetImageSource());
    EXPECT_NE(a->GetImageSource(), b->GetImageSource());
    EXPECT_EQ(a->GetImageSource()->GetOwner(), a);
    EXPECT_EQ(Uvs(a->GetGeometry()), kQuadUvs);
    EXPECT_EQ(a->GetGeometry().indices.size(), 6u);
    EXPECT_FLOAT_EQ(a->GetUVBottomLeft().x, 0.0f);
    EXPECT_EQ(a->GetGeometry().texture, texture->GetTexture()) << "bound by the copy's refresh";
    // The first clone stops listening when it goes. The unload that follows must not call it and
    // must still reach the second clone.
    first.reset();
    texture->Unload();
    EXPECT_EQ(b->GetGeometry().texture, nullptr);
}

// The source's own conditional sets apply after the sprite's refresh, and still show at once.
TEST_F(Sprites, AConditionOfTheSourceShowsAnotherLoadedTextureAtOnce)
{
    CResourceTexture* english = Texture("Full");
    CResourceTexture* german = Texture("Padded");
    CSpriteObject sprite(nullptr);
    auto* source = new ImageFromTexture(english);
    auto* set = new PropertyReplacement(nullptr);
    set->SetKind(PropertyReplacement::kLanguageKind);
    set->SetLanguage(Plinth::Language::GetLocaleTag(Plinth::Language::LANG_DE));
    set->SetConditionForKind();
    // The entry pairs the property to be overridden with its replacement. It has to be this
    // source's own Asset property, since the set works on that very object.
    set->AddEntry(source->GetAssetProperty(), new CGenericProperty<CResourceBase*>("Asset", german));
    source->GetProperties()->GetConditions().push_back(set);
    sprite.SetImageSource(source);
    EXPECT_EQ(sprite.GetGeometry().texture, english->GetTexture());
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    // Applying the conditions alone has to rebind the source and refresh the geometry. The
    // sprite's refresh comes earlier, so relying on it would leave the English texture showing.
    sprite.ApplyConditions();
    EXPECT_EQ(sprite.GetGeometry().texture, german->GetTexture());
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    // No set fits the language now, so the event takes the override off and the base asset counts
    // again.
    sprite.OnEvent(PropertyReplacement::kLanguageKind);
    sprite.Refresh();
    EXPECT_EQ(sprite.GetGeometry().texture, english->GetTexture());
}

using SpriteDrawing = SpriteTextures;

TEST_F(SpriteDrawing, TheRendererDrawsTheQuadWhereTheMatrixPutsIt)
{
    CResourceTexture* texture = Texture("Full");
    CSpriteObject sprite(nullptr);
    CSpriteRenderer renderer;
    int draws = 0;
    static int* s_Draws = nullptr;
    // The observer is a plain function pointer, so its lambda cannot capture the local counter and
    // reaches it through this static one.
    s_Draws = &draws;
    KettleCore::Render::SetDrawIndexedTrianglesObserver(
        [](const void*, uint32_t vertexCount, uint32_t stride, const uint16_t*, uint32_t indexCount) {
            EXPECT_EQ(vertexCount, 4u);
            EXPECT_EQ(stride, 24u);
            EXPECT_EQ(indexCount, 6u);
            ++*s_Draws;
        });
    // Without a helper, then without a texture: nothing.
    sprite.SetImageSource(new ImageFromTexture(texture));
    // There is a texture but no shader helper yet, so the renderer has nothing to draw with.
    renderer.Render(&sprite, 0);
    ShaderHelperFactory factory;
    sprite.SetShaderHelperFactory(&factory);
    sprite.SetShader(Shader());
    ASSERT_NE(sprite.GetShaderHelper(), nullptr);
    // Now the helper is there and the texture is not, which has to draw nothing either.
    sprite.SetImageSource(nullptr);
    renderer.Render(&sprite, 0);
    EXPECT_EQ(draws, 0);

    // A green square over x 0..1 and y -0.5..0.5 of a square screen: pixels 32..63 by 16..47.
    sprite.SetImageSource(new ImageFromTexture(texture));
    sprite.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{0.5f, 0.0f});
    sprite.Refresh();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With blending off the texture's colour lands unchanged, so the pixels can be compared
    // exactly.
    glDisable(GL_BLEND);
    renderer.Render(&sprite, 0);
    // The observer counts into a local of this test, so it is removed before that goes out of
    // scope.
    KettleCore::Render::SetDrawIndexedTrianglesObserver(nullptr);
    EXPECT_EQ(draws, 1);
    // One pixel in the middle and one close to the lower left corner are green. The other three
    // lie to the left of, above and below the square and keep the clear colour.
    EXPECT_EQ(Pixel(48, 32), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(34, 18), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(16, 32), Rgba(0, 0, 0));
    EXPECT_EQ(Pixel(48, 52), Rgba(0, 0, 0));
    EXPECT_EQ(Pixel(48, 12), Rgba(0, 0, 0));
}
}

namespace
{
// What the tests keep of each draw call. The highest index shows whether the indices of a sprite
// were moved to follow the vertices before it.
struct Draw
{
    uint32_t vertexCount;
    uint32_t indexCount;
    uint16_t highestIndex;
};

// Sprites as children of a container, drawn by the container renderer of a renderer collection.
class SharedSpriteDrawing : public SpriteTextures
{
protected:
    void SetUp() override
    {
        // The base comes first, because the GL call at the end needs the context it sets up.
        SpriteTextures::SetUp();
        s_Draws = &m_Draws;
        KettleCore::Render::SetDrawIndexedTrianglesObserver(
            [](const void*, uint32_t vertexCount, uint32_t, const uint16_t* indices, uint32_t indexCount) {
                // The maximum is dereferenced directly, so a draw without indices must not get
                // here.
                s_Draws->push_back(
                    Draw{vertexCount, indexCount, *std::max_element(indices, indices + indexCount)});
            });
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        KettleCore::Render::SetDrawIndexedTrianglesObserver(nullptr);
        s_Draws = nullptr;
        // The sprites go with their container before the base fixture takes down the textures they
        // are bound to.
        m_Root.reset();
        SpriteTextures::TearDown();
    }

    // Adds a sprite as the last child, so the order of the calls is the drawing order. The
    // container takes the sprite over, and the returned pointer is good until m_Root is reset. The
    // values are stored directly, which is why one Refresh at the end is needed.
    CSpriteObject* Add(CResourceTexture* texture, Vector2 offset, float size, float angle = 0.0f)
    {
        auto* sprite = new CSpriteObject(nullptr);
        m_Root->AddChild(sprite);
        sprite->SetShaderHelperFactory(&m_Factory);
        sprite->SetShader(Shader());
        sprite->SetImageSource(new ImageFromTexture(texture));
        sprite->FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(offset);
        sprite->FindPropertyOf<Vector2>("Size")->SetEffectiveStored(Vector2{size, size});
        sprite->FindPropertyOf<float>("Angle")->SetEffectiveStored(angle);
        sprite->Refresh();
        return sprite;
    }
    // Goes through the collection's container renderer, as sharing happens among the children of a
    // container. Rendering a sprite by itself gives it its own draw.
    void DrawContainer()
    {
        m_Collection.Find(IObject::TypeContainer)->Render(m_Root.get(), IObjectRenderer::kMaskAll);
    }
    static std::vector<uint8_t> Screen()
    {
        // Each pixel takes four bytes, so the rows meet GL's default alignment of four and no
        // padding has to be allowed for.
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Static because the observer's lambda captures nothing. It points at the list of the running
    // test and is null between tests.
    static inline std::vector<Draw>* s_Draws = nullptr;
    std::vector<Draw> m_Draws;
    ShaderHelperFactory m_Factory;
    CObjectRendererCollection m_Collection;
    std::unique_ptr<CContainerObject> m_Root = std::make_unique<CContainerObject>(nullptr);
};

std::vector<uint32_t> VertexCounts(const std::vector<Draw>& draws)
{
    std::vector<uint32_t> counts;
    for (const Draw& draw : draws)
        counts.push_back(draw.vertexCount);
    return counts;
}
}

// Sprites of one texture share a draw until one of another texture comes between them, so each
// sprite still covers those drawn before it. A hidden sprite draws nothing and splits nothing.
TEST_F(SharedSpriteDrawing, ConsecutiveSpritesOfOneTextureShareADrawInChildOrder)
{
    CResourceTexture* green = Texture("Full");
    CResourceTexture* red = Texture("Padded");
    // A sprite of size 0.5 is 16 pixels wide. Along the middle row the second green one covers 16
    // to 31, the red one 24 to 39 and the last green one 32 to 47, so each overlaps the one before
    // it.
    Add(green, Vector2{-0.75f, 0.5f}, 0.5f);
    // Hidden and of the other texture, it stands between two green sprites. If it counted, the
    // first draw would have 4 vertices and not 8.
    Add(red, Vector2{0.75f, -0.75f}, 0.5f)->SetVisible(false);
    Add(green, Vector2{-0.25f, 0.0f}, 0.5f);
    Add(red, Vector2{0.0f, 0.0f}, 0.5f);
    Add(green, Vector2{0.25f, 0.0f}, 0.5f);
    Clear();
    DrawContainer();
    // The first two visible green sprites share 8 vertices, then red and the last green have 4
    // each. Putting all three green ones together would save a draw but leave the last one under
    // the red.
    EXPECT_EQ(VertexCounts(m_Draws), (std::vector<uint32_t>{8, 4, 4}));
    ASSERT_EQ(m_Draws.size(), 3u);
    EXPECT_EQ(m_Draws[0].indexCount, 12u);
    EXPECT_EQ(m_Draws[0].highestIndex, 7) << "the second quad's indices follow the first's vertices";
    EXPECT_EQ(Pixel(8, 48), Rgba(0, 255, 0)) << "first";
    EXPECT_EQ(Pixel(20, 32), Rgba(0, 255, 0)) << "second";
    EXPECT_EQ(Pixel(28, 32), Rgba(255, 0, 0)) << "the red one over the second";
    EXPECT_EQ(Pixel(36, 32), Rgba(0, 255, 0)) << "the last over the red one";
    EXPECT_EQ(Pixel(56, 8), Rgba(0, 0, 0)) << "hidden";
}

// The shared draw places each vertex as the shader would have with the sprite's own matrix.
TEST_F(SharedSpriteDrawing, ASharedDrawCoversThePixelsOfDrawingEachSpriteAlone)
{
    CResourceTexture* halves = Texture("Halves");
    std::vector<CSpriteObject*> sprites;
    for (int i = 0; i < 24; ++i) {
        // The steps spread 24 sprites over the screen with mixed sizes, and the angles run past a
        // full turn. Odd fractions are used so that edges fall between pixels, where a small
        // difference in a position would show.
        const Vector2 offset{-0.9f + 0.077f * float(i), 0.8f - 0.071f * float(i % 9) * 2.0f};
        sprites.push_back(Add(halves, offset, 0.13f + 0.031f * float(i % 5), 0.37f * float(i)));
        // Every fourth sprite, six in all, is mirrored, so the shared draw also has to get a
        // negative x factor right.
        if (i % 4 == 1) {
            sprites.back()->FindPropertyOf<bool>("FlipX")->SetEffectiveStored(true);
            sprites.back()->Refresh();
        }
    }
    Clear();
    // The reference picture is made first, with one draw for each sprite and its own matrix.
    CSpriteRenderer alone;
    for (CSpriteObject* sprite : sprites)
        alone.Render(sprite, IObjectRenderer::kMaskAll);
    const std::vector<uint8_t> expected = Screen();
    ASSERT_EQ(m_Draws.size(), sprites.size());
    // The list is emptied between the passes, so the count below is that of the container alone.
    m_Draws.clear();
    Clear();
    DrawContainer();
    EXPECT_EQ(m_Draws.size(), 1u);
    const std::vector<uint8_t> shared = Screen();
    // Counts pixels with red or blue in them. Without this check two black screens would be equal
    // and the comparison would prove nothing.
    size_t lit = 0;
    for (size_t i = 0; i < expected.size(); i += 4)
        lit += expected[i] || expected[i + 2] ? 1 : 0;
    EXPECT_GT(lit, 400u) << "the sprites are on screen";
    EXPECT_TRUE(expected == shared) << "the shared draw moved a pixel";
}

// A shared draw ends before it passes its vertex limit, and a sprite over the limit draws alone, its
// indices still counted from its own first vertex.
TEST_F(SharedSpriteDrawing, ASharedDrawEndsBeforeItPassesItsVertexLimit)
{
    CResourceTexture* green = Texture("Full");
    // Makes a mesh of the given size with a single triangle over its first, second and last
    // vertex. The rest lie at the origin. Using the last vertex makes the highest index count - 1,
    // which shows where the mesh begins in a shared draw. The index is 16 bits wide, so count may
    // be at most 65536.
    const auto addMesh = [&](uint32_t count) {
        std::vector<sgVertex> vertices(count,
                                       sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V2{0.0f, 0.0f}, RGBA::White));
        vertices[1].x = 0.5f;
        vertices[count - 1].y = 0.5f;
        const uint16_t indices[] = {0, 1, static_cast<uint16_t>(count - 1)};
        CSpriteObject* sprite = Add(green, Vector2{0.0f, 0.0f}, 1.0f);
        sprite->SetMesh(vertices.data(), count, indices, 3);
        sprite->Refresh();
    };
    // The division rounds down, so three such meshes never pass the limit and a fourth does.
    constexpr uint32_t kThird = CSpriteRenderer::kMaxSharedVertices / 3;
    constexpr uint32_t kOver = CSpriteRenderer::kMaxSharedVertices + 1;
    for (int i = 0; i < 4; ++i)
        addMesh(kThird);
    addMesh(kOver);
    addMesh(kThird);
    DrawContainer();
    // Three meshes fill the first draw and the fourth opens a new one. The mesh over the limit
    // closes that and goes alone, and the last mesh starts afresh. It could have fitted beside the
    // fourth, but that would change the drawing order.
    EXPECT_EQ(VertexCounts(m_Draws), (std::vector<uint32_t>{3 * kThird, kThird, kOver, kThird}));
    ASSERT_EQ(m_Draws.size(), 4u);
    // The third mesh starts at vertex 2 x kThird, so its last index becomes 2 x kThird + kThird -
    // 1.
    EXPECT_EQ(m_Draws[0].highestIndex, 3 * kThird - 1);
    EXPECT_EQ(m_Draws[1].highestIndex, kThird - 1);
    // The limit plus one vertex gives a last index equal to the limit itself, unmoved because the
    // mesh is alone in its draw.
    EXPECT_EQ(m_Draws[2].highestIndex, kOver - 1);
    EXPECT_EQ(m_Draws[3].highestIndex, kThird - 1);
}
