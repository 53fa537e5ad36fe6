// Script resources: the kind's folder and extension, plain and ".z" sources, ExecuteOnLoad running the
// script once its load has finished on the main thread (also after a background load), and sources that
// cannot be read.
#include "Framework/Resources/Script/ovResourceScript.h"
#include "LuaScriptFixture.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Each run raises the global "runs" by one, counting nil as 0, and then calls note_thread, so a
// test can read both how often the chunk ran and on which thread. Tests also compare this text
// with GetSource(), so it has to reach the file unchanged.
const char* const kCounting = "runs = (runs or 0) + 1\nnote_thread()";

// Written by NoteThread on whichever thread runs the script. SetUp resets it to the default id,
// which belongs to no running thread, so an id left by an earlier test cannot pass for a fresh
// one.
std::thread::id g_RunThread;

int NoteThread(lua_State*)
{
    g_RunThread = std::this_thread::get_id();
    return 0;
}

class ScriptResource : public LuaScriptsOn<ResourceFiles>
{
protected:
    ScriptResource() : LuaScriptsOn("resource") {}

    void SetUp() override
    {
        // The base goes first because the lines below use its manager and its Lua state.
        LuaScriptsOn::SetUp();
        loader = new CResourceScript::CLoader();
        manager.AddLoader(loader);
        lua_register(L(), "note_thread", NoteThread);
        g_RunThread = std::thread::id();
    }
    void TearDown() override
    {
        // Scripts go before the Lua state they ran in.
        m_Owner.reset();
        LuaScriptsOn::TearDown();
    }

    lua_Integer Runs() const { return GlobalInteger("runs"); }

    // Builds the resource from an XML entry, as the loader would meet it in a list, and registers
    // it with the manager. Names have to differ within a test.
    CResourceScript* Make(const char* name, const char* fileName, const char* entry, bool explicitDir = false)
    {
        auto* script =
            static_cast<CResourceScript*>(loader->ParseParams(name, fileName, Element(entry), explicitDir));
        manager.AddResource(name, script);
        return script;
    }

    CResourceScript::CLoader* loader = nullptr;
};

TEST_F(ScriptResource, PathUsesTheScriptsFolderUnlessTheDirectoryIsExplicit)
{
    // Without an explicit directory the kind's folder goes between the root and the file name;
    // with one it is left out. ".lua" is added both times. No file is needed, since nothing is
    // loaded here.
    EXPECT_STREQ(Make("Script:A", "Init", "<Script/>", false)->GetPath().CStr(), "Root\\Scripts\\Init.lua");
    EXPECT_STREQ(Make("Script:B", "Init", "<Script/>", true)->GetPath().CStr(), "Root\\Init.lua");
    EXPECT_STREQ(manager.GetResource("Script:A")->GetTypeName().CStr(), "Script");
}

struct ExecuteCase
{
    const char* entry;
    const char* file;
    // Either 0 or 1; it doubles as the expected IsExecuted() answer.
    lua_Integer runsAfterFinish;
};

TEST_F(ScriptResource, ExecuteOnLoadRunsTheScriptOnceWhenItsLoadFinishes)
{
    Write("Scripts/Count.lua", kCounting);
    Write("Scripts/Packed.lua.z", ZFile(kCounting));
    // Only the exact "True" switches execution on; "true" and "1" count as absent. Zipped makes
    // the resource look for "Packed.lua.z" instead of "Packed.lua".
    const ExecuteCase cases[] = {
        {R"(<Script ExecuteOnLoad="True"/>)", "Count", 1},
        {R"(<Script ExecuteOnLoad="True" Zipped="True"/>)", "Packed", 1},
        {R"(<Script ExecuteOnLoad="true"/>)", "Count", 0},
        {R"(<Script ExecuteOnLoad="1"/>)", "Count", 0},
        {R"(<Script/>)", "Count", 0},
    };
    int index = 0;
    for (const ExecuteCase& c : cases) {
        SCOPED_TRACE(c.entry);
        // The cases share one Lua state, so without this reset the second case would count up from
        // 1 and end at 2.
        lua_pushnil(L());
        lua_setglobal(L(), "runs");
        const std::string name = "Script:Case" + std::to_string(index++);
        CResourceScript* script = Make(name.c_str(), c.file, c.entry);
        EXPECT_TRUE(script->Load());
        // Load only fetches the source. Even with ExecuteOnLoad set, the run waits for FinishLoad.
        EXPECT_EQ(Runs(), 0);
        EXPECT_FALSE(script->IsLoaded());
        script->FinishLoad();
        ASSERT_TRUE(script->IsLoaded());
        EXPECT_EQ(Runs(), c.runsAfterFinish);
        ASSERT_NE(script->GetScript(), nullptr);
        EXPECT_STREQ(script->GetScript()->GetSource(), kCounting);
        // The size is that of the unpacked text plus its terminating zero, for the zipped case
        // too.
        EXPECT_EQ(script->GetMemorySize(), std::strlen(kCounting) + 1);
        EXPECT_EQ(script->GetScript()->IsExecuted(), c.runsAfterFinish == 1);
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ScriptResource, ExecuteOnLoadRunsOnTheMainThreadAfterABackgroundLoad)
{
    Write("Scripts/Count.lua", kCounting);
    CResourceScript* script = Make("Script:Count", "Count", R"(<Script ExecuteOnLoad="True"/>)");
    manager.RequestResource(script, false, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(ResourceTest::UpdateUntilLoaded(manager));
    ASSERT_TRUE(script->IsLoaded());
    EXPECT_EQ(Runs(), 1);
    // The id was recorded inside the script, so this checks where it ran and not where its file
    // was read. The count above rules out a script that never ran.
    EXPECT_EQ(g_RunThread, std::this_thread::get_id());
}

TEST_F(ScriptResource, EachLoadMakesANewScriptThatRunsAgain)
{
    Write("Scripts/Count.lua", kCounting);
    CResourceScript* script = Make("Script:Count", "Count", R"(<Script ExecuteOnLoad="True"/>)");
    script->Load();
    script->FinishLoad();
    EXPECT_EQ(Runs(), 1);
    script->Unload();
    EXPECT_FALSE(script->IsLoaded());
    EXPECT_EQ(script->GetScript(), nullptr);
    EXPECT_EQ(script->GetMemorySize(), 0u);
    script->Load();
    script->FinishLoad();
    // The counter lives in the Lua state and not in the resource, so it survives Unload and the
    // second run takes it from 1 to 2.
    EXPECT_EQ(Runs(), 2);
    // A finishing step without a new load runs nothing.
    script->FinishLoad();
    EXPECT_EQ(Runs(), 2);
}

TEST_F(ScriptResource, SourcesThatCannotBeReadLoadNothing)
{
    Write("Scripts/Plain.lua", kCounting);
    Write("Scripts/Garbage.lua.z", GarbageZFile());
    const struct
    {
        const char* file;
        const char* entry;
        // "Plain" exists only as "Plain.lua", and a zipped entry does not fall back to it.
        // "Garbage" is found but cannot be unpacked, hence the different message.
        const char* message;
    } cases[] = {
        {"Missing", R"(<Script ExecuteOnLoad="True"/>)", "Script: No such file: Root\\Scripts\\Missing.lua"},
        {"Plain", R"(<Script Zipped="True"/>)", "Script: No such file: Root\\Scripts\\Plain.lua.z"},
        {"Garbage", R"(<Script Zipped="True"/>)", "\"Root\\Scripts\\Garbage.lua.z\" is not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CResourceScript* script = Make((std::string("Script:") + c.file).c_str(), c.file, c.entry);
        CaptureLog();
        EXPECT_FALSE(script->Load());
        // Finishing after a failed load has to leave the resource unloaded and run nothing.
        script->FinishLoad();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(script->IsLoaded());
        EXPECT_EQ(script->GetScript(), nullptr);
        EXPECT_EQ(script->GetMemorySize(), 0u);
    }
    EXPECT_EQ(Runs(), 0);
}

TEST_F(ScriptResource, ScriptErrorsGoToTheScriptLayerAndTheResourceStaysLoaded)
{
    Write("Scripts/Bad.lua", "error('boom')");
    CResourceScript* script = Make("Script:Bad", "Bad", R"(<Script ExecuteOnLoad="True"/>)");
    script->Load();
    script->FinishLoad();
    EXPECT_TRUE(script->IsLoaded());
    // The failing script adds one error to the script layer's list, while the load itself still
    // counts as done.
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("boom"), std::string::npos) << m_Errors[0];
}
}
