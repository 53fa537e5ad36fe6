// Script objects: sources from the virtual file system, ".z" files, native files and precompiled
// chunks (run only from installed data); running once unless forced; errors reported under the chunk
// name; loads that fail keeping the previous source; compiling without running.
#include "Framework/Core/Script/ovScript.h"
#include "LuaScriptFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <zlib.h>

#include <memory>
#include <ostream>
#include <string>

using TestSupport::Deflate;
using TestSupport::SizeField;
using TestSupport::ZFile;

using namespace Orvane;

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

int AppendChunk(lua_State*, const void* data, size_t size, void* out)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The precompiled form of a source, made by an interpreter of its own.
std::string Precompile(const std::string& source)
{
    lua_State* l = luaL_newstate();
    EXPECT_EQ(luaL_loadstring(l, source.c_str()), LUA_OK);
    std::string chunk;
    lua_dump(l, AppendChunk, &chunk, 0);
    lua_close(l);
    return chunk;
}

const char* const kCounting = "runs = (runs or 0) + 1";

class Script : public LuaScriptFixture
{
protected:
    Script() : LuaScriptFixture("script") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        VFS::Mount(&m_Volume, VFS::kMountFront);
        CScript::AddInstalledVolume(&m_Volume);
    }

    void TearDown() override
    {
        CScript::RemoveInstalledVolume(&m_Volume);
        VFS::Unmount(&m_Volume);
        LuaScriptFixture::TearDown();
    }

    // The global "runs" that counting scripts increase; 0 while unset.
    lua_Integer Runs() const { return GlobalInteger("runs"); }

    // The installed data.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

enum class Source
{
    Plain,
    Compressed,
    Native
};

struct LoadCase
{
    const char* label;
    Source source;
    bool precompiled;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.label;
}

class ScriptLoad : public Script, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(ScriptLoad, LoadsTheWholeSourceTerminatedAndRunsIt)
{
    const LoadCase& c = GetParam();
    const std::string text = std::string(kCounting) + "\nloadedAs = '" + c.label + "'";
    const std::string bytes = c.precompiled ? Precompile(text) : text;
    CScript script;
    bool loaded = false;
    std::string expectedName;
    std::string expectedPath;
    switch (c.source) {
    case Source::Plain:
        m_Dir.WriteFile("Scripts/Main.lua", bytes);
        loaded = script.LoadFromFile("Scripts/Main.lua");
        expectedName = "Scripts/Main.lua";
        break;
    case Source::Compressed:
        m_Dir.WriteFile("Scripts/Main.lua.z", ZFile(bytes));
        loaded = script.LoadFromCompressedFile("Scripts/Main.lua");
        expectedName = "Scripts/Main.lua";
        break;
    case Source::Native:
        expectedPath = m_Dir.WriteFile("native/Main.lua", bytes);
        loaded = script.LoadFromNativeFile(expectedPath.c_str());
        break;
    }
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(script.GetName().CStr(), expectedName.c_str());
    EXPECT_STREQ(script.GetPath().CStr(), expectedPath.c_str());
    EXPECT_STREQ(script.GetChunkName(), expectedPath.empty() ? expectedName.c_str() : expectedPath.c_str());
    ASSERT_EQ(script.GetSourceSize(), bytes.size() + 1);
    EXPECT_EQ(std::string(script.GetSource(), bytes.size()), bytes);
    EXPECT_EQ(script.GetSource()[bytes.size()], '\0');
    EXPECT_FALSE(script.IsExecuted());
    EXPECT_EQ(script.IsInstalledData(), c.source != Source::Native);

    EXPECT_EQ(script.Execute(false), 0);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
    EXPECT_EQ(Runs(), 1);
    lua_getglobal(L(), "loadedAs");
    EXPECT_STREQ(lua_tostring(L(), -1), c.label);
    lua_pop(L(), 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, ScriptLoad,
                         ::testing::Values(LoadCase{"plain", Source::Plain, false},
                                           LoadCase{"compressed", Source::Compressed, false},
                                           LoadCase{"native", Source::Native, false},
                                           LoadCase{"precompiled", Source::Plain, true},
                                           LoadCase{"precompiledCompressed", Source::Compressed, true}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.label; });

TEST_F(Script, ExecutesOnceUnlessForced)
{
    m_Dir.WriteFile("Count.lua", kCounting);
    CScript script;
    ASSERT_TRUE(script.LoadFromFile("Count.lua"));
    EXPECT_EQ(script.Execute(false), 0);
    EXPECT_TRUE(script.IsExecuted());
    EXPECT_EQ(script.Execute(false), 0);
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(script.Execute(true), 0);
    EXPECT_EQ(Runs(), 2);
}

TEST_F(Script, LoadingANewSourceMakesTheScriptRunnableAgain)
{
    m_Dir.WriteFile("Count.lua", kCounting);
    m_Dir.WriteFile("Count.lua.z", ZFile(kCounting));
    CScript script;
    ASSERT_TRUE(script.LoadFromFile("Count.lua"));
    script.Execute(false);
    ASSERT_TRUE(script.IsExecuted());

    ASSERT_TRUE(script.LoadFromCompressedFile("Count.lua"));
    EXPECT_FALSE(script.IsExecuted());
    script.Execute(false);
    ASSERT_TRUE(script.LoadFromNativeFile((m_Dir.Path() + "Count.lua").c_str()));
    EXPECT_FALSE(script.IsExecuted());
    script.Execute(false);
    EXPECT_EQ(Runs(), 3);
}

TEST_F(Script, ErrorsAreReportedUnderTheChunkNameAndStillCountAsExecuted)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"error('broken', 0)", "broken"},
        {"local t = nil\nreturn t.field", ":2: attempt to index a nil value"},
        {"x = = 1", ":1: unexpected symbol near '='"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_Dir.WriteFile("Scripts/Bad.lua", c.text);
        const std::string nativePath = m_Dir.Path() + "Scripts/Bad.lua";

        CScript fromVfs;
        ASSERT_TRUE(fromVfs.LoadFromFile("Scripts/Bad.lua"));
        CScript fromDevice;
        ASSERT_TRUE(fromDevice.LoadFromNativeFile(nativePath.c_str()));

        for (CScript* script : {&fromVfs, &fromDevice}) {
            m_Errors.clear();
            lua_pushinteger(L(), 5);
            EXPECT_NE(script->Execute(false), 0);
            EXPECT_EQ(lua_gettop(L()), 1);
            lua_settop(L(), 0);
            EXPECT_TRUE(script->IsExecuted());
            ASSERT_EQ(m_Errors.size(), 1u);
            const std::string chunk = script == &fromVfs ? "Scripts/Bad.lua" : nativePath;
            const std::string suffix = " (in " + chunk + ")";
            EXPECT_NE(m_Errors[0].find(c.expected), std::string::npos) << m_Errors[0];
            ASSERT_GE(m_Errors[0].size(), suffix.size());
            EXPECT_EQ(m_Errors[0].substr(m_Errors[0].size() - suffix.size()), suffix);

            EXPECT_EQ(script->Execute(false), 0);
            EXPECT_EQ(m_Errors.size(), 1u);
        }
    }
}

TEST_F(Script, FailedLoadsKeepThePreviousSource)
{
    m_Dir.WriteFile("Keep.lua", kCounting);
    m_Dir.WriteFile("Truncated.lua.z", ZFile(std::string(200, 'x')).substr(0, 12));
    m_Dir.WriteFile("Corrupt.lua.z", SizeField(5) + "this is not a zlib stream");
    m_Dir.WriteFile("Longer.lua.z", SizeField(3) + Deflate("runs = 1"));
    m_Dir.WriteFile("Shorter.lua.z", SizeField(30) + Deflate("runs = 1"));
    m_Dir.WriteFile("Oversized.lua.z", SizeField(0xFFFFFFFF) + Deflate("runs = 1"));
    m_Dir.WriteFile("NoHeader.lua.z", "ab");
    struct Case
    {
        const char* label;
        bool (*load)(CScript&, const std::string& dir);
    } cases[] = {
        {"missing vfs file", [](CScript& s, const std::string&) { return s.LoadFromFile("Absent.lua"); }},
        {"missing .z file",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Keep.lua"); }},
        {"missing native file",
         [](CScript& s, const std::string& dir) {
             return s.LoadFromNativeFile((dir + "Absent.lua").c_str());
         }},
        {"native directory",
         [](CScript& s, const std::string& dir) { return s.LoadFromNativeFile(dir.c_str()); }},
        {"truncated stream",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Truncated.lua"); }},
        {"corrupt stream",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Corrupt.lua"); }},
        {"stream longer than its size",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Longer.lua"); }},
        {"stream shorter than its size",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Shorter.lua"); }},
        {"impossible size",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("Oversized.lua"); }},
        {"no size field",
         [](CScript& s, const std::string&) { return s.LoadFromCompressedFile("NoHeader.lua"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScript script;
        ASSERT_TRUE(script.LoadFromFile("Keep.lua"));
        script.Execute(false);
        const char* source = script.GetSource();
        EXPECT_FALSE(c.load(script, m_Dir.Path()));
        EXPECT_EQ(script.GetSource(), source);
        EXPECT_STREQ(script.GetSource(), kCounting);
        EXPECT_EQ(script.GetSourceSize(), std::string(kCounting).size() + 1);
        EXPECT_STREQ(script.GetName().CStr(), "Keep.lua");
        EXPECT_TRUE(script.GetPath().IsEmpty());
        EXPECT_TRUE(script.IsExecuted());
    }
}

TEST_F(Script, SizeFieldGivesTheSourceLength)
{
    m_Dir.WriteFile("Ten.lua.z", ZFile("x = 123456"));
    m_Dir.WriteFile("Empty.lua.z", ZFile(""));
    CScript script;
    ASSERT_TRUE(script.LoadFromCompressedFile("Ten.lua"));
    EXPECT_EQ(script.GetSourceSize(), 11u);
    EXPECT_EQ(std::string(script.GetSource(), 11), std::string("x = 123456\0", 11));
    ASSERT_TRUE(script.LoadFromCompressedFile("Empty.lua"));
    EXPECT_EQ(script.GetSourceSize(), 1u);
    EXPECT_STREQ(script.GetSource(), "");
    EXPECT_EQ(script.Execute(false), 0);
}

TEST_F(Script, ADamagedPrecompiledChunkIsAnErrorNotACrash)
{
    const std::string chunk = Precompile(std::string(kCounting) + "\nreturn 'done'");
    struct Case
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"truncated", chunk.substr(0, chunk.size() / 2)},
        {"header only", chunk.substr(0, 4)},
        {"wrong version", chunk.substr(0, 4) + std::string(1, '\x51') + chunk.substr(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_Errors.clear();
        m_Dir.WriteFile("Damaged.luac", c.bytes);
        CScript script;
        ASSERT_TRUE(script.LoadFromFile("Damaged.luac"));
        EXPECT_NE(script.Execute(false), 0);
        ASSERT_EQ(m_Errors.size(), 1u);
        EXPECT_NE(m_Errors[0].find("(in Damaged.luac)"), std::string::npos) << m_Errors[0];
        EXPECT_EQ(lua_gettop(L()), 0);
    }
    EXPECT_EQ(Runs(), 0);
}

// A precompiled chunk that does not come from installed data (another volume, such as a downloaded
// package, or a native file such as the command-line script) is refused before the interpreter reads
// it: damaged ones would crash it.
TEST_F(Script, PrecompiledChunksFromAnywhereButInstalledDataAreRefused)
{
    TestSupport::TempDir downloads;
    CVolumeDir_Ios downloaded(downloads.Path().c_str());
    VFS::Mount(&downloaded, VFS::kMountFront);
    const std::string good = Precompile(std::string(kCounting) + "\nreturn 'done'");
    // Header intact, code garbled: what the interpreter does not verify.
    std::string garbled = good.substr(0, 91);
    for (size_t i = 40; i < garbled.size(); ++i)
        garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    const std::string& damaged = garbled;
    const std::string refused = std::string(LuaState::kPrecompiledRefused) + " (in ";
    for (const std::string* bytes : {&good, &damaged}) {
        SCOPED_TRACE(bytes == &good ? "good chunk" : "damaged chunk");
        downloads.WriteFile("Package.luac", *bytes);
        downloads.WriteFile("Zipped.luac.z", ZFile(*bytes));
        const std::string nativePath = downloads.Path() + "Package.luac";
        CScript plain;
        ASSERT_TRUE(plain.LoadFromFile("Package.luac"));
        CScript zipped;
        ASSERT_TRUE(zipped.LoadFromCompressedFile("Zipped.luac"));
        CScript native;
        ASSERT_TRUE(native.LoadFromNativeFile(nativePath.c_str()));
        for (CScript* script : {&plain, &zipped, &native}) {
            SCOPED_TRACE(script->GetChunkName());
            EXPECT_FALSE(script->IsInstalledData());
            m_Errors.clear();
            EXPECT_FALSE(script->Compile().IsValid());
            EXPECT_NE(script->Execute(false), 0);
            EXPECT_TRUE(script->IsExecuted());
            ASSERT_EQ(m_Errors.size(), 2u);
            for (const std::string& error : m_Errors)
                EXPECT_EQ(error, refused + script->GetChunkName() + ")");
            EXPECT_EQ(lua_gettop(L()), 0);
        }
    }
    EXPECT_EQ(Runs(), 0);
    VFS::Unmount(&downloaded);

    // The same file, once its volume counts as installed, runs.
    CScript::AddInstalledVolume(&downloaded);
    VFS::Mount(&downloaded, VFS::kMountFront);
    downloads.WriteFile("Package.luac", good);
    CScript installed;
    ASSERT_TRUE(installed.LoadFromFile("Package.luac"));
    EXPECT_TRUE(installed.IsInstalledData());
    EXPECT_EQ(installed.Execute(false), 0);
    EXPECT_EQ(Runs(), 1);
    VFS::Unmount(&downloaded);
    CScript::RemoveInstalledVolume(&downloaded);
    EXPECT_FALSE(CScript::IsInstalledVolume(&downloaded));
    EXPECT_TRUE(CScript::IsInstalledVolume(&m_Volume));
}

TEST_F(Script, CompileReferencesTheFunctionWithoutRunningIt)
{
    m_Dir.WriteFile("Good.lua", std::string(kCounting) + "\nreturn runs * 10");
    m_Dir.WriteFile("Bad.lua", "return = 1");
    CScript good;
    ASSERT_TRUE(good.LoadFromFile("Good.lua"));
    LuaObject function = good.Compile();
    ASSERT_TRUE(function.IsValid());
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_EQ(Runs(), 0);
    EXPECT_FALSE(good.IsExecuted());

    function.Push();
    ASSERT_EQ(function.Call(0, 1), 0);
    EXPECT_EQ(lua_tointeger(L(), -1), 10);
    lua_pop(L(), 1);

    CScript bad;
    ASSERT_TRUE(bad.LoadFromFile("Bad.lua"));
    lua_pushnil(L());
    const LuaObject none = bad.Compile();
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(lua_gettop(L()), 1);
    lua_settop(L(), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("(in Bad.lua)"), std::string::npos) << m_Errors[0];
}

TEST_F(Script, NothingRunsWithoutSourceOrEnvironment)
{
    CScript empty;
    EXPECT_EQ(empty.GetSource(), nullptr);
    EXPECT_EQ(empty.GetSourceSize(), 0u);
    EXPECT_EQ(empty.Execute(true), -1);
    EXPECT_FALSE(empty.IsExecuted());
    EXPECT_FALSE(empty.Compile().IsValid());

    m_Dir.WriteFile("Count.lua", kCounting);
    CScript script;
    ASSERT_TRUE(script.LoadFromFile("Count.lua"));
    LuaState::SetCurrent(nullptr);
    EXPECT_EQ(script.Execute(false), -1);
    EXPECT_FALSE(script.IsExecuted());
    LuaState::SetCurrent(m_State.get());
    EXPECT_EQ(script.Execute(false), 0);
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(Script, AScriptMayDeleteItselfWhileItRuns)
{
    m_Dir.WriteFile("Self.lua", std::string(kCounting) + "\ndeleteMe()\nafter = true");
    static CScript* s_Victim = nullptr;
    s_Victim = new CScript;
    ASSERT_TRUE(s_Victim->LoadFromFile("Self.lua"));
    lua_pushcfunction(L(), [](lua_State*) -> int {
        delete s_Victim;
        s_Victim = nullptr;
        return 0;
    });
    lua_setglobal(L(), "deleteMe");
    EXPECT_EQ(s_Victim->Execute(false), 0);
    EXPECT_EQ(s_Victim, nullptr);
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(m_Errors.empty());
}
}
