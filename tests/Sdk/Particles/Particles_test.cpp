// The particle kit: effect files, the folder tree, the time line with its events, and the vertices
// of one render pass.
#include "Sdk/Particles/Particles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One particle every 100 ms flying right at 100 units per second, no randomness in its path.
const char* const kLine = R"(ptk 1
texture Spark.png Art
texture Smoke.png
folder Bursts
  folder Inner
    emitter Deep
      duration 100
      layer
      end
    end
  end
  emitter Line   # a comment
    duration 300
    marker 150
    layer
      rate 10
      life 1000 1000
      speed 100 100
      direction 0 0
      size 10 10
      colour ff000080 0000ff00
      texture 1
      blend add
      wrap repeat
    end
  end
end
emitter Spray
  duration 1000
  loop 1
  seed 7
  layer
    rate 50
    life 200 900
    speed 10 300
    direction 90 180
    size 4 30
  end
end
)";

// One vertex as the kit writes it through the strides given in Render: position, four colour
// bytes, texture coordinates.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates leave no padding, which also lets
// the tests compare whole vertex arrays with memcmp.
static_assert(sizeof(Vertex) == 24, "the engine's vertex layout");

// What one render pass produced, copied out so that two passes can be compared after the emitters
// have moved on.
struct Pass
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Ptk::DrawGroup> groups;
};

// Runs a whole pass in the order the kit needs: BeginRender gives the sizes, the arrays are handed
// over, FillRender writes into them, and the draw groups are read until none is left.
Pass Render(Ptk::HEmitter emitter)
{
    Pass pass;
    Ptk::RenderInfo info;
    const int32_t count = Ptk::BeginRender(emitter, &info);
    EXPECT_EQ(count, info.vertexCount);
    // Both vectors get their full size before their addresses are passed on; resizing them later
    // could move the memory the kit writes to.
    pass.vertices.resize(size_t(count));
    pass.indices.resize(size_t(info.indexCount));
    // With nothing to draw there is no first vertex to point at, so the arrays are not set.
    if (count == 0)
        return pass;
    Vertex* base = pass.vertices.data();
    // The three vertex arrays start at different fields of the first vertex and share the stride
    // of 24 bytes, so the kit fills interleaved vertices. The index array is tightly packed, with
    // a stride of 2.
    Ptk::SetRenderArray(emitter, Ptk::ArrayPosition, &base->x, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayColour, base->rgba, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayTexCoord, &base->u, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayIndex, pass.indices.data(), 2);
    EXPECT_TRUE(Ptk::FillRender(emitter));
    Ptk::DrawGroup group;
    while (Ptk::NextDrawGroup(emitter, &group))
        pass.groups.push_back(group);
    return pass;
}

// Takes events off the emitter until none is left, so a second call returns just what happened
// since. GetNextEvent answers -1 when it has delivered an event.
std::vector<Ptk::Event> DrainEvents(Ptk::HEmitter emitter)
{
    std::vector<Ptk::Event> events;
    Ptk::Event event;
    while (Ptk::GetNextEvent(emitter, &event) == -1)
        events.push_back(event);
    return events;
}

// Opens the sample file for each test and keeps the handles of the emitters loaded from it, so
// that TearDown can destroy them before it closes the file.
class ParticleKit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_File = Ptk::OpenFile(kLine, std::strlen(kLine));
        // Handle 0 means the file was refused. The ASSERT keeps the test body from running without
        // a file.
        ASSERT_NE(m_File, 0) << Ptk::GetLastError();
    }
    void TearDown() override
    {
        for (Ptk::HEmitter emitter : m_Emitters)
            Ptk::DestroyEmitter(emitter);
        Ptk::CloseFile(m_File);
    }
    Ptk::HEmitter Load(const char* folder, const char* name)
    {
        // The current folder is kept in the file between calls, so each load starts again from the
        // root. A null folder means the emitter lies in the root itself.
        EXPECT_TRUE(Ptk::SetCurrentFolder(m_File, "/"));
        if (folder) {
            EXPECT_TRUE(Ptk::SetCurrentFolder(m_File, folder));
        }
        const Ptk::HEmitter emitter = Ptk::LoadEmitter(m_File, name);
        if (emitter)
            m_Emitters.push_back(emitter);
        return emitter;
    }

    Ptk::HFile m_File = 0;
    std::vector<Ptk::HEmitter> m_Emitters;
};

TEST_F(ParticleKit, FolderTreeListsEntriesInFileOrderAndFindsEmittersOnlyInTheCurrentFolder)
{
    // The two entries are Bursts and Spray. The textures are not counted, nor is what lies inside
    // Bursts.
    ASSERT_EQ(Ptk::GetFolderEntryCount(m_File), 2);
    Ptk::FolderEntry entry;
    ASSERT_TRUE(Ptk::GetFolderEntry(m_File, 0, &entry));
    EXPECT_STREQ(entry.name, "Bursts");
    EXPECT_EQ(entry.kind, Ptk::EntryFolder);
    ASSERT_TRUE(Ptk::GetFolderEntry(m_File, 1, &entry));
    EXPECT_STREQ(entry.name, "Spray");
    EXPECT_EQ(entry.kind, Ptk::EntryEmitter);
    EXPECT_FALSE(Ptk::GetFolderEntry(m_File, 2, &entry));

    // Line exists, but inside Bursts, and the current folder is still the root. Going up from the
    // root fails too.
    EXPECT_EQ(Ptk::LoadEmitter(m_File, "Line"), 0);
    EXPECT_FALSE(Ptk::SetCurrentFolder(m_File, ".."));
    ASSERT_TRUE(Ptk::SetCurrentFolder(m_File, "Bursts"));
    ASSERT_TRUE(Ptk::SetCurrentFolder(m_File, "Inner"));
    ASSERT_EQ(Ptk::GetFolderEntryCount(m_File), 1);
    ASSERT_TRUE(Ptk::SetCurrentFolder(m_File, ".."));
    // Back in Bursts, the folder Inner has index 0 and Line index 1, as they stand in the file.
    ASSERT_TRUE(Ptk::GetFolderEntry(m_File, 1, &entry));
    EXPECT_STREQ(entry.name, "Line");
    const Ptk::HEmitter line = Ptk::LoadEmitter(m_File, "Line");
    ASSERT_NE(line, 0);
    // Loaded without the fixture's Load, so it has to be added by hand for TearDown to destroy it.
    m_Emitters.push_back(line);
    EXPECT_STREQ(Ptk::GetEmitterName(line), "Line");

    Ptk::TextureInfo texture;
    ASSERT_EQ(Ptk::GetTextureCount(m_File), 2);
    ASSERT_TRUE(Ptk::GetTextureInfo(m_File, 0, &texture));
    EXPECT_STREQ(texture.file, "Spark.png");
    EXPECT_STREQ(texture.folder, "Art");
    ASSERT_TRUE(Ptk::GetTextureInfo(m_File, 1, &texture));
    // A texture line without a folder gives an empty text, not a null pointer.
    EXPECT_STREQ(texture.folder, "");
}

TEST_F(ParticleKit, VerticesOfAFixedPathAreExact)
{
    const Ptk::HEmitter line = Load("Bursts", "Line");
    ASSERT_NE(line, 0);
    Ptk::Restart(line);
    ASSERT_TRUE(Ptk::Update(line, 100.0));
    ASSERT_TRUE(Ptk::Update(line, 50.0));
    const Pass pass = Render(line);
    // One birth in the first step, now 50 ms old and 5 units on; the second step's half is not born yet.
    ASSERT_EQ(pass.vertices.size(), 4u);
    // The particle's centre is at (5, 0) and its side is 10, so the quad reaches from 0 to 10
    // across and from -5 to 5 down.
    const float corners[4][2] = {{0.0f, -5.0f}, {10.0f, -5.0f}, {10.0f, 5.0f}, {0.0f, 5.0f}};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pass.vertices[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(pass.vertices[i].y, corners[i][1]);
        EXPECT_FLOAT_EQ(pass.vertices[i].u, uv[i][0]);
        EXPECT_FLOAT_EQ(pass.vertices[i].v, uv[i][1]);
        // 5 % of the way from ff000080 to 0000ff00.
        EXPECT_EQ(pass.vertices[i].rgba[0], 242);
        EXPECT_EQ(pass.vertices[i].rgba[1], 0);
        EXPECT_EQ(pass.vertices[i].rgba[2], 13);
        EXPECT_EQ(pass.vertices[i].rgba[3], 122);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(pass.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(pass.groups.size(), 1u);
    const Ptk::DrawGroup& group = pass.groups[0];
    EXPECT_EQ(group.firstIndex, 0);
    EXPECT_EQ(group.indexCount, 6);
    ASSERT_EQ(group.stateCount, 6);
    EXPECT_EQ(group.states[0].kind, Ptk::StateBlend);
    EXPECT_EQ(group.states[0].value, Ptk::BlendAdd);
    EXPECT_EQ(group.states[1].kind, Ptk::StateTexture);
    EXPECT_EQ(group.states[1].value, 1);
    EXPECT_EQ(group.states[2].kind, Ptk::StateWrapU);
    EXPECT_EQ(group.states[2].value, 0);
}

// Scale, rotation and movement are checked on the same particle as in the exact-path test, so the
// differences come from the settings alone.
TEST_F(ParticleKit, ScaleRotationAxisAndStickyMovesShapeTheQuads)
{
    const Ptk::HEmitter line = Load("Bursts", "Line");
    Ptk::SetScale(line, 2.0f);
    Ptk::SetRotateDirection(line, 0);
    Ptk::SetRotation(line, 90.0);
    Ptk::Restart(line);
    ASSERT_TRUE(Ptk::Update(line, 100.0));
    ASSERT_TRUE(Ptk::Update(line, 50.0));
    // In this mode a move takes the living particles along; the particle was born before the move
    // and still ends up 100 further down.
    Ptk::SetMoveMode(line, 1);
    Ptk::Move(line, 0.0f, 100.0f);
    Pass pass = Render(line);
    ASSERT_EQ(pass.vertices.size(), 4u);
    // Speed doubled (10 units on), dragged 100 down, side 20 turned a quarter clockwise.
    EXPECT_FLOAT_EQ(pass.vertices[0].x, 20.0f);
    EXPECT_FLOAT_EQ(pass.vertices[0].y, 90.0f);
    EXPECT_FLOAT_EQ(pass.vertices[2].x, 0.0f);
    EXPECT_FLOAT_EQ(pass.vertices[2].y, 110.0f);

    // Back in the other mode, moving the emitter to the origin leaves the particle where it is, so
    // corner 0 is still at 90 before the axis is flipped.
    Ptk::SetMoveMode(line, 0);
    Ptk::Move(line, 0.0f, 0.0f);
    Ptk::SetAxis(1);
    pass = Render(line);
    // The axis belongs to no single emitter, so it is put back straight after the pass, before
    // anything else is rendered with it.
    Ptk::SetAxis(0);
    EXPECT_FLOAT_EQ(pass.vertices[0].y, -90.0f);
}

TEST_F(ParticleKit, PlaysForItsDurationThenFinishesOnceItsLastParticleDies)
{
    const Ptk::HEmitter line = Load("Bursts", "Line");
    EXPECT_DOUBLE_EQ(Ptk::GetDuration(line), 300.0);
    // Loading does not start an emitter; Update refuses to run until Restart.
    EXPECT_FALSE(Ptk::Update(line, 100.0)) << "a loaded emitter is stopped";
    Ptk::Restart(line);
    int updates = 0;
    // The limit of 100 ends the loop if the emitter does not finish. The update that returns false
    // is not counted, hence the + 1 below.
    while (Ptk::Update(line, 100.0) && updates < 100)
        ++updates;
    // Births at 100, 200 and 300 ms, each living 1000 ms: the last dies in the 13th update.
    EXPECT_EQ(updates + 1, 13);
    EXPECT_FALSE(Ptk::HasSomethingToDraw(line));
    const std::vector<Ptk::Event> events = DrainEvents(line);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Ptk::EventStarted);
    EXPECT_EQ(events[1].kind, Ptk::EventMarker);
    // The marker reports its own place on the time line, although the step that passed it ran from
    // 100 to 200 ms.
    EXPECT_DOUBLE_EQ(events[1].time, 150.0);
    EXPECT_EQ(events[2].kind, Ptk::EventFinished);
}

TEST_F(ParticleKit, InterruptStopsBirthsAndLoopingWrapsTheTimeLine)
{
    const Ptk::HEmitter line = Load("Bursts", "Line");
    Ptk::SetLoopMode(line, 1);
    Ptk::Restart(line);
    Ptk::Interrupt(line, 1);
    // The time line runs on to 200 while interrupted, which is why the marker at 150 still appears
    // among the events; just the births are held back.
    ASSERT_TRUE(Ptk::Update(line, 200.0));
    EXPECT_FALSE(Ptk::HasSomethingToDraw(line));
    Ptk::Interrupt(line, 0);
    // 100 ms of the step fall inside the interval: one birth, then the time line wraps.
    ASSERT_TRUE(Ptk::Update(line, 150.0));
    EXPECT_TRUE(Ptk::HasSomethingToDraw(line));
    // From 200 the step of 150 reaches the end at 300 after 100 ms and carries the remaining 50
    // over to the start.
    EXPECT_DOUBLE_EQ(Ptk::GetPosition(line), 50.0);
    std::vector<int32_t> kinds;
    for (const Ptk::Event& event : DrainEvents(line))
        kinds.push_back(event.kind);
    // There is one marker event: after the wrap the time line stands at 50, short of the marker at
    // 150.
    EXPECT_EQ(kinds, (std::vector<int32_t>{Ptk::EventStarted, Ptk::EventInterrupted, Ptk::EventMarker,
                                           Ptk::EventResumed, Ptk::EventLooped}));
    // A position beyond the end is cut to the duration of 300, even in loop mode, where it could
    // have wrapped.
    Ptk::SetPosition(line, 5000.0);
    EXPECT_DOUBLE_EQ(Ptk::GetPosition(line), 300.0);
    Ptk::Stop(line);
    EXPECT_FALSE(Ptk::HasSomethingToDraw(line));
    EXPECT_FALSE(Ptk::Update(line, 10.0));
}

TEST_F(ParticleKit, ASeedGivesTheSameParticlesEveryTimeAndCopiesFollowTheSameCourse)
{
    // The random mode is set before Restart so that it holds from the first birth. Ten steps of 33
    // ms leave the emitter at 330 ms with particles alive.
    auto run = [this](int32_t randomMode) {
        const Ptk::HEmitter spray = Load(nullptr, "Spray");
        EXPECT_EQ(Ptk::SetRandomMode(spray, randomMode), 0);
        Ptk::Restart(spray);
        for (int i = 0; i < 10; ++i)
            Ptk::Update(spray, 33.0);
        return spray;
    };
    const Ptk::HEmitter first = run(0);
    const Ptk::HEmitter second = run(0);
    const Ptk::HEmitter reseeded = run(1);
    // Copied in the middle of its course. After the same step of 20 ms both must still agree, so
    // the copy needs the living particles as well as the state of the random numbers.
    const Ptk::HEmitter copy = Ptk::CopyEmitter(first);
    m_Emitters.push_back(copy);
    Ptk::Update(first, 20.0);
    Ptk::Update(copy, 20.0);
    const Pass a = Render(first);
    const Pass c = Render(copy);
    ASSERT_GT(a.vertices.size(), 20u);
    ASSERT_EQ(a.vertices.size(), c.vertices.size());
    // The comparison is byte for byte, without tolerance: the same seed and the same steps have to
    // give identical floats.
    EXPECT_EQ(std::memcmp(a.vertices.data(), c.vertices.data(), a.vertices.size() * sizeof(Vertex)), 0);
    Ptk::Update(second, 20.0);
    const Pass b = Render(second);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)), 0);
    Ptk::Update(reseeded, 20.0);
    const Pass r = Render(reseeded);
    // Different sizes are already a difference, and testing them first keeps memcmp from reading
    // past the end of the shorter array.
    EXPECT_TRUE(r.vertices.size() != a.vertices.size() ||
                std::memcmp(a.vertices.data(), r.vertices.data(), a.vertices.size() * sizeof(Vertex)) != 0);
    // An unknown mode and the null handle are answered with the same -2.
    EXPECT_EQ(Ptk::SetRandomMode(first, 5), -2);
    EXPECT_EQ(Ptk::SetRandomMode(0, 0), -2);
}

// The number in a draw group counts through the textures of all open files in opening order, not
// just those of the emitter's own file.
TEST(ParticleKitFiles, TextureNumbersCountTheTexturesOfFilesOpenedBefore)
{
    const char* const a =
        "ptk 1\ntexture A0\ntexture A1\ntexture A2\nemitter A\nduration 10\nlayer\nend\nend\n";
    const char* const b =
        "ptk 1\ntexture B0\ntexture B1\nemitter B\nduration 10\nlayer\nrate 1000\ntexture 1\n"
        "end\nend\n";
    const Ptk::HFile fileA = Ptk::OpenFile(a, std::strlen(a));
    const Ptk::HFile fileB = Ptk::OpenFile(b, std::strlen(b));
    ASSERT_NE(fileA, 0);
    ASSERT_NE(fileB, 0);
    const Ptk::HEmitter emitter = Ptk::LoadEmitter(fileB, "B");
    Ptk::Restart(emitter);
    Ptk::Update(emitter, 5.0);
    // File A has three textures, so number 1 of file B becomes 3 + 1 = 4.
    EXPECT_EQ(Render(emitter).groups.at(0).states[1].value, 4);
    Ptk::CloseFile(fileA);
    // Closing A moves B's textures to the front. The emitter was not loaded again, so the number
    // has to be worked out at render time.
    EXPECT_EQ(Render(emitter).groups.at(0).states[1].value, 1);
    Ptk::DestroyEmitter(emitter);
    Ptk::CloseFile(fileB);
    // The handle of a destroyed emitter is recognised as such and gives a null name.
    EXPECT_EQ(Ptk::GetEmitterName(emitter), nullptr);
}

TEST(ParticleKitFiles, MalformedFilesAreRefusedWithTheLine)
{
    // A complete, valid emitter, for the cases where the fault lies around it.
    const std::string emitter = "emitter E\nduration 10\nlayer\nend\nend\n";
    struct Case
    {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"ptk 2\n", "line 1: not a version 1"},
        {"hello\n", "line 1: not a version 1"},
        {"ptk 1\nemitter E\nduration 10\nlayer\n", "line 5: layer not closed"},
        {"ptk 1\nemitter E\nduration 10\n", "emitter not closed"},
        {"ptk 1\nfolder F\n" + emitter, "folder not closed"},
        {"ptk 1\nend\n", "line 2: end without folder"},
        {"ptk 1\nemitter E\nlayer\nend\nend\n", "line 5: emitter without duration"},
        {"ptk 1\nemitter E\nduration 10\nend\n", "emitter without layer"},
        {"ptk 1\nemitter E\nduration ten\n", "line 3: not a number"},
        {"ptk 1\nemitter E\nduration 1e999\n", "not a number"},
        {"ptk 1\nemitter E\nduration nan\n", "not a number"},
        {"ptk 1\nemitter E\nduration -5\n", "out of range"},
        {"ptk 1\nemitter E\nduration 10\ninterval 0 20\nlayer\nend\nend\n", "interval beyond the duration"},
        {"ptk 1\nemitter E\nduration 10\nlayer\ncolour ff00ff 00000000\n", "eight hex digits"},
        {"ptk 1\nemitter E\nduration 10\nlayer\nblend multiply\n", "blend is alpha, add or none"},
        {"ptk 1\nemitter E\nduration 10\nlayer\nmax 5000\n", "out of range"},
        {"ptk 1\nemitter E\nduration 10\nlayer\nlife 500 100\n", "out of range"},
        {"ptk 1\nemitter E\nduration 10\nlayer\nwobble 1\n", "unknown layer statement"},
        {"ptk 1\ntexture T\nemitter E\nduration 10\nlayer\ntexture 1\nend\nend\n",
         "texture the file does not have"},
        {"ptk 1\n" + emitter + "texture T\n", "textures come before"},
        {"ptk 1\n" + emitter + emitter, "emitter name used twice"},
        {"ptk 1\nemitter E extra\n", "wrong number of values"},
        {"ptk 1\nemitter " + std::string(64, 'n') + "\n", "name too long"},
        {"ptk 1\n# " + std::string(300, 'x') + "\n", "line 2: line too long"},
        {std::string("ptk 1\nemit\0ter E\n", 17), "control character"},
        {"ptk 1\nfolder a\nfolder b\nfolder c\nfolder d\nfolder e\nfolder f\nfolder g\nfolder h\nfolder i\n",
         "line 10: folders nest too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Ptk::OpenFile(c.text.data(), c.text.size()), 0);
        EXPECT_NE(Ptk::GetLastError().find(c.error), std::string::npos) << Ptk::GetLastError();
    }
    std::string many = "ptk 1\n";
    // Every emitter gets its own name and is valid by itself, so neither a repeated name nor a
    // missing part can be the reason for the refusal.
    for (int i = 0; i < 257; ++i)
        many += "emitter E" + std::to_string(i) + "\nduration 1\nlayer\nend\nend\n";
    EXPECT_EQ(Ptk::OpenFile(many.data(), many.size()), 0);
    EXPECT_NE(Ptk::GetLastError().find("too many emitters"), std::string::npos);
}

TEST(ParticleKitFiles, TheFileIsReadOnlyUpToItsSize)
{
    // The bytes after the given size would close the emitter: they must not be seen.
    const char text[] = "ptk 1\nemitter E\nduration 10\nlayer\nend\nend\n";
    // The array's size includes the closing zero. Taking off 5 removes that and the last "end"
    // with its line break, so the layer is closed but the emitter is not; taking off 1 gives the
    // whole text.
    EXPECT_EQ(Ptk::OpenFile(text, sizeof(text) - 5), 0);
    EXPECT_NE(Ptk::GetLastError().find("emitter not closed"), std::string::npos);
    const Ptk::HFile file = Ptk::OpenFile(text, sizeof(text) - 1);
    EXPECT_NE(file, 0);
    // A successful open clears the error left by the failed one.
    EXPECT_EQ(Ptk::GetLastError(), "");
    Ptk::CloseFile(file);
}
}
