// The loaded effect file as a library of emitters: the pool of each name (the prototype first, then
// copies), names without regard to case, the companion's reference size taken only whole, the
// authoring space, texture memory with mipmaps, and a file the kit refuses.
#include "EffectFixture.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Particles/ovEffectFile.h"

#include <memory>
#include <string>

namespace
{
using namespace EffectTest;
using Orvane::MagicParticles::EffectFile;

class EffectLibrary : public EffectResources
{
protected:
    // Fx/<name>.ptc with the given companion, opened as a library of its own.
    std::unique_ptr<EffectFile> Open(const std::string& name, const std::string& bytes,
                                     const std::string& companion, bool mipmaps = false)
    {
        Write("Fx/" + name + ".xml", companion);
        const std::string path = "Fx/" + name + ".ptc";
        return std::make_unique<EffectFile>(path.c_str(), "Fx/",
                                            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                            m_Group, mipmaps, false, true, &manager);
    }
};

TEST_F(EffectLibrary, ANameGivesItsPrototypeFirstThenCopiesWhichGoBackWhenReleased)
{
    const auto library = Open("Line", kLineEffect, "<Effect><TextureType>Bmp</TextureType></Effect>");
    CEffectEmitter* prototype = library->AcquireInstance("Line");
    CEffectEmitter* copy = library->AcquireInstance("LINE");
    CEffectEmitter* another = library->AcquireInstance("line");
    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(another, nullptr);
    EXPECT_NE(copy, prototype);
    EXPECT_NE(another, copy);
    copy->Start();
    EXPECT_FALSE(prototype->IsActive()) << "a copy plays on its own";

    library->ReleaseInstance(copy);
    library->ReleaseInstance(nullptr);
    CEffectEmitter* third = library->AcquireInstance("Line");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, prototype) << "the prototype is still in use";
    library->ReleaseInstance(prototype);
    EXPECT_EQ(library->AcquireInstance("lInE"), prototype) << "a released prototype is handed out again";
    EXPECT_EQ(library->AcquireInstance("Lines"), nullptr);
    for (CEffectEmitter* emitter : {third, another, prototype})
        library->ReleaseInstance(emitter);
}

TEST_F(EffectLibrary, TheCompanionsReferenceSizeIsTakenOnlyWhole)
{
    const struct
    {
        const char* what;
        const char* settings;
        int32_t width;
        int32_t height;
        int32_t vertices;
    } cases[] = {
        {"no settings", "", 1600, 960, 1024},
        {"width alone", "<ReferenceWidth>800</ReferenceWidth>", 1600, 960, 1024},
        {"height alone", "<ReferenceHeight>480</ReferenceHeight>", 1600, 960, 1024},
        {"both", "<ReferenceWidth>800</ReferenceWidth><ReferenceHeight>480</ReferenceHeight>", 800, 480,
         1024},
        {"vertex buffer", "<VertexBufferSize>4096</VertexBufferSize>", 1600, 960, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto library =
            Open("Sized", kLineEffect,
                 std::string("<Effect><TextureType>Bmp</TextureType>") + c.settings + "</Effect>");
        EXPECT_EQ(library->GetReferenceWidth(), c.width);
        EXPECT_EQ(library->GetReferenceHeight(), c.height);
        EXPECT_EQ(library->GetVertexBufferSize(), c.vertices);
        EXPECT_FLOAT_EQ(library->GetEffectMatrix().m[5], -2.0f / float(c.height));
        const Vector2 at = library->ToEffectSpace(Vector2{0.5f, 0.25f});
        EXPECT_FLOAT_EQ(at.x, 0.5f * float(c.height) / 2.0f);
        EXPECT_FLOAT_EQ(at.y, -0.25f * float(c.height) / 2.0f);
    }
    const auto missing = Open("Bare", kLineEffect, "");
    EXPECT_EQ(missing->GetReferenceHeight(), 960) << "a companion that does not parse changes nothing";
    ASSERT_EQ(missing->GetTextureCount(), 1);
    EXPECT_EQ(missing->GetTexturePath(0), "Fx/Spark.mpt") << "the default texture type";
}

TEST_F(EffectLibrary, TextureMemoryAddsAThirdForMipmaps)
{
    std::string mipEffect = kLineEffect;
    mipEffect.replace(mipEffect.find("Spark"), 5, "Mip");
    WriteTexture("Fx/Mip.bmp");
    const auto plain = Open("Line", kLineEffect, "<Effect><TextureType>Bmp</TextureType></Effect>");
    const auto mipmapped = Open("Mip", mipEffect, "<Effect><TextureType>Bmp</TextureType></Effect>", true);
    ASSERT_EQ(mipmapped->GetTexturePath(0), "Fx/Mip.bmp");
    EXPECT_EQ(plain->GetMemorySize(), 2u * 2u * 4u);
    EXPECT_EQ(mipmapped->GetMemorySize(), 16u + 16u / 3u);
}

TEST_F(EffectLibrary, AFileTheKitRefusesHasNoEmittersTexturesOrMemory)
{
    CaptureLog();
    const auto refused = Open("Broken", "not an effect", "<Effect><TextureType>Bmp</TextureType></Effect>");
    EXPECT_NE(TakeLog().find("\"Fx/Broken.ptc\" is not an effect file"), std::string::npos);
    EXPECT_FALSE(refused->IsOpen());
    EXPECT_EQ(refused->GetEmitterCount(), 0u);
    EXPECT_EQ(refused->GetTextureCount(), 0);
    EXPECT_EQ(refused->GetTexture(0), nullptr);
    EXPECT_EQ(refused->GetMemorySize(), 0u);
    EXPECT_EQ(refused->AcquireInstance("Line"), nullptr);
}
}
