// The effect resource: loading through the particle kit, sharing identical files, numbering
// textures across files, and the emitter wrapper playing, stopping and drawing.
#include "EffectFixture.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Particles/ovEffectFile.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "support/ZFile.h"

#include <cstring>
#include <vector>

namespace
{
using namespace EffectTest;
using Orvane::MagicParticles::EffectFile;

// The effect files name their textures with ".png", and this setting makes the loader look for
// ".bmp" instead: "A0.png" is read from "Fx/A0.bmp".
const char* const kBmpCompanion = "<Effect><TextureType>Bmp</TextureType></Effect>";

std::string Textures(int count, const char* prefix)
{
    std::string text = "ptk 1\n";
    for (int i = 0; i < count; ++i)
        text += std::string("texture ") + prefix + std::to_string(i) + ".png\n";
    return text + "emitter E\nduration 10\nlayer\nend\nend\n";
}

// Puts the effect "Line" and its companion in place before each test. Tests that need other
// settings write over these files before they load.
class EffectResource : public EffectResources
{
protected:
    void SetUp() override
    {
        EffectResources::SetUp();
        Write("Fx/Line.ptc", kLineEffect);
        Write("Fx/Line.xml", kBmpCompanion);
    }
    // Asks for "line" although the emitter is named "Line", so the lookup by name ignores case.
    // The result is null when the load failed, and a failed EXPECT does not end the test, so
    // callers assert on the pointer.
    CEffectEmitter* Acquire(CResourceEffect* resource)
    {
        EXPECT_TRUE(Load(resource));
        return resource->GetEffectFile() ? resource->GetEffectFile()->AcquireInstance("line") : nullptr;
    }
};

TEST_F(EffectResource, LoadsTheFileWithItsEmittersTexturesAndCompanionSettings)
{
    // Replaces the companion from SetUp with one that also gives a reference size.
    Write("Fx/Line.xml", "<Effect><TextureType>Bmp</TextureType><ReferenceWidth>960</ReferenceWidth>"
                         "<ReferenceHeight>1600</ReferenceHeight></Effect>");
    CResourceEffect* effect = Add("Line", "Line", "GenerateMipmap=\"true\"");
    EXPECT_EQ(effect->GetPath(), "Fx/Line.ptc");
    // The path "Fx/Line" becomes "Fx.Line" in the file list's name, so lists of effects in
    // different folders share one directory.
    EXPECT_STREQ(effect->GetFileListPath(), "AssetFiles/Effect-Fx.Line.filelist");
    EXPECT_FALSE(effect->IsLoaded());
    ASSERT_TRUE(Load(effect));
    EffectFile* file = effect->GetEffectFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetEmitterCount(), 1u);
    EXPECT_EQ(file->GetReferenceWidth(), 960);
    EXPECT_EQ(file->GetReferenceHeight(), 1600);
    // Elements 0 and 5 scale x and y. Both use 2 / 1600 = 0.00125, and not 2 / 960 for x, so a
    // reference pixel stays square; the minus sign turns y downwards.
    EXPECT_FLOAT_EQ(file->GetEffectMatrix().m[0], 2.0f / 1600.0f);
    EXPECT_FLOAT_EQ(file->GetEffectMatrix().m[5], -2.0f / 1600.0f);
    ASSERT_EQ(file->GetTextureCount(), 1);
    EXPECT_EQ(file->GetTexturePath(0), "Fx/Spark.bmp");
    EXPECT_NE(file->GetTexture(0), nullptr);
    // "true" is not "True": no mipmaps, so no extra third.
    EXPECT_EQ(effect->GetMemorySize(), 2u * 2u * 4u);
    EXPECT_EQ(file->AcquireInstance("Missing"), nullptr);
}

TEST_F(EffectResource, IdenticalBytesShareOneFileUntilTheLastUnload)
{
    // The copy has the same bytes under another name. Sharing goes by content, not by path, so the
    // cache holds one entry for both resources.
    Write("Fx/Copy.ptc", kLineEffect);
    Write("Fx/Copy.xml", kBmpCompanion);
    CResourceEffect* first = Add("Line", "Line");
    CResourceEffect* second = Add("Copy", "Copy");
    ASSERT_TRUE(Load(first));
    ASSERT_TRUE(Load(second));
    EXPECT_EQ(first->GetEffectFile(), second->GetEffectFile());
    EXPECT_EQ(m_Effects->GetDataCache().Size(), 1u);
    ASSERT_EQ(m_Effects->GetFileList().Files().size(), 1u);

    // The first unload gives up one user of the shared file. The data has to stay, because the
    // second resource still points to it, and goes with the last user.
    first->Unload();
    EXPECT_FALSE(first->IsLoaded());
    ASSERT_TRUE(second->IsLoaded());
    EXPECT_EQ(second->GetEffectFile()->GetEmitterCount(), 1u);
    second->Unload();
    EXPECT_EQ(m_Effects->GetDataCache().Size(), 0u);
    EXPECT_TRUE(m_Effects->GetFileList().Files().empty());
}

TEST_F(EffectResource, TextureBasesFollowTheLoadedFilesInLoadOrder)
{
    Write("Fx/A.ptc", Textures(3, "A"));
    Write("Fx/B.ptc", Textures(2, "B"));
    for (const char* name : {"Fx/A.xml", "Fx/B.xml"})
        Write(name, kBmpCompanion);
    for (const char* name : {"Fx/A0.bmp", "Fx/A1.bmp", "Fx/A2.bmp", "Fx/B0.bmp", "Fx/B1.bmp"})
        WriteTexture(name);
    CResourceEffect* a = Add("A", "A");
    CResourceEffect* b = Add("B", "B");
    ASSERT_TRUE(Load(a));
    ASSERT_TRUE(Load(b));
    EffectFile* fileB = b->GetEffectFile();
    // A was loaded first and has the numbers 0 to 2, so B starts at 3 and has 3 and 4.
    EXPECT_EQ(fileB->GetTextureBase(), 3);
    // Kit numbers outside the file's own clamp to its first or last texture.
    EXPECT_EQ(fileB->GetTexture(7), fileB->GetTexture(4));
    EXPECT_EQ(fileB->GetTexture(0), fileB->GetTexture(3));
    EXPECT_NE(fileB->GetTexture(3), fileB->GetTexture(4));
    a->Unload();
    // With A gone B moves down to 0. The base changes during a file's lifetime, so it must be
    // asked for anew and not stored.
    EXPECT_EQ(fileB->GetTextureBase(), 0);
}

TEST_F(EffectResource, ZippedEffectsAreReadFromThePathWithZ)
{
    // The effect and its companion are both written in compressed form only. The ".bmp" path
    // checked at the end shows that the companion was read that way too.
    Write("Fx/Packed.ptc.z", TestSupport::ZFile(kLineEffect));
    Write("Fx/Packed.xml.z", TestSupport::ZFile(kBmpCompanion));
    CResourceEffect* effect = Add("Packed", "Packed", "Zipped=\"True\"");
    ASSERT_TRUE(Load(effect));
    EXPECT_EQ(effect->GetEffectFile()->GetTexturePath(0), "Fx/Spark.bmp");
}

TEST_F(EffectResource, MissingAndMalformedFilesLeaveTheResourceUnloaded)
{
    const struct
    {
        const char* file;
        const char* bytes;
        const char* log;
    } cases[] = {
        {"Absent", nullptr, "Effect: No such file: Fx/Absent.ptc"},
        {"Garbage", "\x89PNG\r\n\x1a\n", "is not an effect file: line 1: not a version 1"},
        {"Open", "ptk 1\nemitter E\nduration 5\n", "is not an effect file: line 4: emitter not closed"},
        {"Escape", "ptk 1\ntexture ../../secret.png\nemitter E\nduration 5\nlayer\nend\nend\n",
         "leaves the effect's directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.bytes)
            Write(std::string("Fx/") + c.file + ".ptc", c.bytes);
        CResourceEffect* effect = Add(c.file, c.file);
        CaptureLog();
        const bool loaded = Load(effect);
        EXPECT_NE(TakeLog().find(c.log), std::string::npos);
        // A texture that would leave the directory is skipped; the effect itself still plays.
        EXPECT_EQ(loaded, std::string(c.file) == "Escape");
    }
    // The one entry belongs to "Escape", which did load. The three failed files left nothing in
    // the cache.
    EXPECT_EQ(m_Effects->GetDataCache().Size(), 1u);
}

TEST_F(EffectResource, PrototypeFirstThenCopiesAndReleasedPrototypeIsReused)
{
    CResourceEffect* effect = Add("Line", "Line");
    CEffectEmitter* prototype = Acquire(effect);
    ASSERT_NE(prototype, nullptr);
    EffectFile* file = effect->GetEffectFile();
    // The prototype is in use, so a second request gets a copy. The name is matched without regard
    // to case, and the copy keeps the spelling of the file, "Line".
    CEffectEmitter* copy = file->AcquireInstance("LINE");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, prototype);
    EXPECT_STREQ(copy->GetName(), "Line");
    file->ReleaseInstance(copy);
    file->ReleaseInstance(prototype);
    // Once released, the prototype is the one handed out again.
    EXPECT_EQ(file->AcquireInstance("Line"), prototype);
    file->ReleaseInstance(prototype);
}

TEST_F(EffectResource, EmitterStatesFollowStartStopPauseAndKill)
{
    CEffectEmitter* emitter = Acquire(Add("Line", "Line"));
    ASSERT_NE(emitter, nullptr);
    emitter->Stop();
    EXPECT_FALSE(emitter->IsActive()) << "stop on an inactive emitter changes nothing";
    emitter->Start();
    EXPECT_EQ(emitter->GetState(), CEffectEmitter::StateActive);
    emitter->Update(0.1f);
    emitter->Pause();
    emitter->Update(0.1f);
    // The first update covers 0.1 s of the 0.3 s duration, one third. The second came during the
    // pause and adds nothing.
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 100.0f / 300.0f) << "a paused emitter does not advance";
    emitter->Stop();
    EXPECT_TRUE(emitter->IsStopping());
    emitter->Stop();
    EXPECT_TRUE(emitter->IsStopping());
    // From the stopping state Start resumes at the progress reached. Going back to the beginning
    // takes Restart.
    emitter->Start();
    EXPECT_EQ(emitter->GetState(), CEffectEmitter::StateActive);
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 100.0f / 300.0f) << "start from stopping does not restart";
    emitter->Restart();
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 0.0f);
    emitter->Kill();
    EXPECT_FALSE(emitter->IsActive());
    EXPECT_EQ(emitter->Render(), 0);
    EXPECT_FLOAT_EQ(emitter->GetDuration(), 0.3f);
    // The argument is a fraction of the duration, not a time in seconds, and it is accepted on an
    // emitter that has been killed.
    emitter->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 0.5f);
}

TEST_F(EffectResource, PlaysForItsDurationDeliversItsEventsAndStops)
{
    CEffectEmitter* emitter = Acquire(Add("Line", "Line"));
    ASSERT_NE(emitter, nullptr);
    // The callbacks write to this vector by reference, so it has to live as long as the emitter is
    // being updated.
    std::vector<std::pair<int32_t, uint64_t>> seen;
    // One callback per event kind, with the data 40 + kind. The expected 43 and 42 then show that
    // each event came with the data registered for its own kind.
    for (int32_t kind : {Ptk::EventMarker, Ptk::EventFinished})
        emitter->SetCallback(
            kind,
            [&seen](CEffectEmitter* source, const Ptk::Event& event, uint64_t data) {
                EXPECT_NE(source, nullptr);
                seen.emplace_back(event.kind, data);
            },
            uint64_t(40 + kind));
    emitter->Start();
    int updates = 0;
    // The limit of 100 ends the loop if the emitter never becomes inactive, so that the test fails
    // rather than hangs.
    while (emitter->IsActive() && updates < 100) {
        emitter->Update(0.1f);
        ++updates;
    }
    // Births at 100, 200 and 300 ms live 1 s each.
    EXPECT_EQ(updates, 13);
    // Each event arrives once, and the marker comes before the finish.
    EXPECT_EQ(seen,
              (std::vector<std::pair<int32_t, uint64_t>>{{Ptk::EventMarker, 43}, {Ptk::EventFinished, 42}}));
    EXPECT_EQ(emitter->Render(), 0);
}

TEST_F(EffectResource, RenderTintsAndFlipsTheKitVerticesAndDraws)
{
    CEffectEmitter* emitter = Acquire(Add("Line", "Line"));
    ASSERT_NE(emitter, nullptr);
    emitter->SetTint(0.5f, 1.0f, 1.0f, 0.5f);
    emitter->Start();
    emitter->Update(0.1f);
    // At 150 ms only the particle born at 100 ms exists, so there is one quad of 4 vertices, and
    // it is 50 ms old.
    emitter->Update(0.05f);
    ASSERT_EQ(emitter->Render(), 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const auto& buffer = emitter->GetVertexBuffer();
    ASSERT_EQ(buffer.GetSize(), 4 * 24);
    // Mirrors the layout in the vertex buffer: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates make the stride of 24. A change to the buffer's layout has to be repeated here,
    // as the bytes are copied over as they are.
    struct Vertex
    {
        float x, y, z;
        uint8_t rgba[4];
        float u, v;
    };
    std::vector<Vertex> vertices(4);
    // GetData is not a const method, hence the cast; the vertices are only read.
    std::memcpy(vertices.data(), const_cast<MagicParticles::VertexBuffer&>(buffer).GetData(24), 4 * 24);
    // The columns are x, y, u and v. The quad is 10 wide and centred on (5, 0), and v is 1 at y =
    // -5 and 0 at y = 5, which is the flip.
    const float expected[4][4] = {{0, -5, 0, 1}, {10, -5, 1, 1}, {10, 5, 1, 0}, {0, 5, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(vertices[i].z, 0.0f);
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i][3]);
        // The kit's (242, 0, 13, 122) times the tint, cut to whole bytes.
        EXPECT_EQ(vertices[i].rgba[0], 121);
        EXPECT_EQ(vertices[i].rgba[1], 0);
        EXPECT_EQ(vertices[i].rgba[2], 13);
        EXPECT_EQ(vertices[i].rgba[3], 61);
    }
    // Four vertices form two triangles, which take six indices.
    EXPECT_EQ(emitter->GetIndexBuffer().GetSize(), 6);
}

TEST_F(EffectResource, PositionsAreLayoutPointsInReferencePixels)
{
    CEffectEmitter* emitter = Acquire(Add("Line", "Line"));
    ASSERT_NE(emitter, nullptr);
    emitter->Start();
    emitter->SetPosition(0.5f, 0.25f, false);
    // The particle is born at the end of this update, so it has not moved yet and its quad is
    // centred on the emitter's position.
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->Render(), 4);
    float xy[2];
    std::memcpy(xy, const_cast<MagicParticles::VertexBuffer&>(emitter->GetVertexBuffer()).GetData(24),
                sizeof(xy));
    // 960 reference pixels span the screen height of 2 units; y turns down.
    EXPECT_FLOAT_EQ(xy[0], 240.0f - 5.0f);
    EXPECT_FLOAT_EQ(xy[1], -120.0f - 5.0f);
}
}

// The system volume's sample effect, as the build packs it.
TEST_F(EffectResources, TheShippedSparkleLoadsAndDraws)
{
    CVolumePkf_Ios archive(SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData");
    Plinth::VirtualFileSystem::Mount(&archive, Plinth::VirtualFileSystem::kMountFront);
    // The name and path are given by hand with the explicit flag set and a null element, so no
    // entry from a resource list is needed.
    CResourceBase* resource =
        m_Effects->ParseParams("Effect:System.Effects.Sparkle", "System\\Effects\\Sparkle", nullptr, true);
    manager.AddResource("Effect:System.Effects.Sparkle", resource);
    auto* effect = static_cast<CResourceEffect*>(resource);
    ASSERT_TRUE(Load(effect));
    ASSERT_EQ(effect->GetEffectFile()->GetTextureCount(), 1);
    EXPECT_NE(effect->GetEffectFile()->GetTexture(0), nullptr);
    CEffectEmitter* emitter = effect->GetEffectFile()->AcquireInstance("Sparkle");
    ASSERT_NE(emitter, nullptr);
    emitter->Start();
    for (int i = 0; i < 10; ++i)
        emitter->Update(0.05f);
    // Ten updates make half a second. The exact count is left open because it depends on the
    // packed effect and would change with it.
    EXPECT_GT(emitter->Render(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Taken down in the reverse order of use: the emitter goes back to its file, then the file is
    // unloaded, and the volume is unmounted before the local archive is destroyed.
    effect->GetEffectFile()->ReleaseInstance(emitter);
    effect->Unload();
    Plinth::VirtualFileSystem::Unmount(&archive);
}
