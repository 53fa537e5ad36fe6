// Textures made in memory on layout sprites, on Mesa: the used part of a padded texture through
// repeated geometry updates, the texture taken once when the source is made, and unloading that
// releases the texture only from a group the resource was given.
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Framework/Layout/SpriteTextureFixture.h"
#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Layout/ovSpriteObject.h"

#include <gtest/gtest.h>

namespace ImageFromMemoryTests
{
using KettleCore::Render::ImageFromMemory;
using KettleCore::Render::ResourceTextureFromMemory;
namespace VM = Plinth::VideoMemory;

using ImageFromMemoryTest = LayoutTest::SpriteTextures;

// The default quad's corners take u in {0, 1} and v in {0, 1}; a padded texture (100 x 50 of 128 x
// 64) shrinks them to its used part however often the sprite recomputes its geometry.
TEST_F(ImageFromMemoryTest, ASpriteShowsTheUsedPartOfTheTextureThroughRepeatedUpdates)
{
    const struct
    {
        const char* name;
        const char* file;
        float su, sv;
    } cases[] = {
        {"padded", "Padded", 100.0f / 128.0f, 50.0f / 64.0f},
        {"filling its allocation", "Full", 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VM::CTextureBase* texture = Texture(c.file)->GetTexture();
        ASSERT_NE(texture, nullptr);
        ResourceTextureFromMemory resource(texture, m_Manager.get());
        Orvane::Layout::CSpriteObject sprite(nullptr);
        sprite.SetBaseSize({2.0f, 1.0f});
        auto* source = new ImageFromMemory(&resource);
        EXPECT_EQ(source->GetTypeID(), Orvane::Layout::ImageSource::TypeMemory);
        sprite.SetImageSource(source);
        for (int update = 0; update < 3; ++update) {
            SCOPED_TRACE(update);
            sprite.UpdateGeometry();
            const Orvane::Layout::SpriteGeometry& geometry = sprite.GetGeometry();
            EXPECT_EQ(geometry.texture, texture);
            const float u[4] = {0.0f, 0.0f, c.su, c.su}, v[4] = {c.sv, 0.0f, 0.0f, c.sv};
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(geometry.vertices[i].u, u[i]) << "vertex " << i;
                EXPECT_FLOAT_EQ(geometry.vertices[i].v, v[i]) << "vertex " << i;
            }
        }
    }
}

TEST_F(ImageFromMemoryTest, ASourceMadeBeforeTheTextureKeepsShowingNone)
{
    ResourceTextureFromMemory resource(nullptr, m_Manager.get());
    EXPECT_FALSE(resource.IsLoaded());
    ImageFromMemory early(&resource);
    resource.SetTexture(Texture("Full")->GetTexture());
    EXPECT_TRUE(resource.IsLoaded());

    Orvane::Layout::SpriteGeometry geometry;
    geometry.texture = resource.GetTexture();
    early.ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, nullptr);
    EXPECT_TRUE(early.ResourcesAvailable());

    std::unique_ptr<Orvane::Layout::ImageSource> copy(early.Clone());
    copy->ApplyToGeometry(geometry);
    EXPECT_EQ(geometry.texture, resource.GetTexture());
}

// Only a resource told the texture's group gives the texture up; group 0 leaves it to its maker.
TEST_F(ImageFromMemoryTest, UnloadingReleasesTheTextureOnlyFromAGivenGroup)
{
    const uint32_t group = VM::AllocGroup();
    const uint32_t cachedBefore = VM::GetCachedTextureCount();
    VM::CTextureBase* target = VM::AcquireRenderTarget(group, "RenderTargetBlur", 32, 16, false, false);
    ASSERT_NE(target, nullptr);
    const uint32_t cachedWithTarget = VM::GetCachedTextureCount();

    ResourceTextureFromMemory kept(target, m_Manager.get());
    kept.Unload();
    EXPECT_TRUE(kept.IsLoaded());
    EXPECT_EQ(kept.GetTexture(), target);
    EXPECT_EQ(target->GetOwnerCount(), 1u);
    EXPECT_EQ(VM::GetCachedTextureCount(), cachedWithTarget);

    {
        ResourceTextureFromMemory owning(target, m_Manager.get());
        owning.SetGroup(static_cast<int32_t>(group));
        owning.Unload();
        EXPECT_FALSE(owning.IsLoaded());
        EXPECT_EQ(owning.GetTexture(), nullptr);
        EXPECT_EQ(VM::GetCachedTextureCount(), cachedBefore);
    }
    VM::ReleaseGroup(group);
}
}
