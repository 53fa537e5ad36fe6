// Script environments and the script module: the constants of a fresh environment, globals isolated
// per environment, the engine's print, the resource searcher loading scripts through the virtual file
// system, the "system" setters, the error and panic paths, environment ids and switching, and the
// system scripts run by Init, and the module's error listener.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace ScriptManagerTest
{
class CProbe : public LuaExposed<CProbe>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    int GetValue() const { return 7; }
};

const LuaClassDef& CProbe::GetLuaClassDef()
{
    static const LuaClassDef def =
        LuaClassBuilder<CProbe>("ScriptManagerTest::CProbe").Method("GetValue", &CProbe::GetValue).Build();
    return def;
}
}

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using ScriptManagerTest::CProbe;

class NullParams : public CResourceParams
{
};

// A script resource as the "Script" kind has it: the load step reads the file, the finishing step makes
// the script the resource's.
class FakeScriptResource : public CResourceBase, public IScriptResource
{
public:
    FakeScriptResource(const char* path, CResourceManager* manager) : CResourceBase(path, manager) {}
    ~FakeScriptResource() override { Unload(); }

    void OnUnload() override
    {
        delete m_Script;
        m_Script = nullptr;
    }
    bool OnLoad() override
    {
        m_Pending = std::make_unique<CScript>();
        return m_Pending->LoadFromFile(GetPath().CStr());
    }
    void OnLoadFinished() override
    {
        delete m_Script;
        m_Script = m_Pending.release();
    }
    bool IsLoaded() const override { return m_Script != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    CScript* GetScript() override { return m_Script; }

private:
    NullParams m_Params;
    std::unique_ptr<CScript> m_Pending;
    CScript* m_Script = nullptr;
};

// A resource of some other kind.
class PlainResource : public CResourceBase
{
public:
    explicit PlainResource(CResourceManager* manager) : CResourceBase("Plain.bin", manager) {}
    ~PlainResource() override { Unload(); }
    void OnUnload() override {}
    bool OnLoad() override { return true; }
    void OnLoadFinished() override {}
    bool IsLoaded() const override { return true; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

private:
    NullParams m_Params;
};

struct Sink
{
    std::vector<std::string> lines;
    void Add(const char* line) { lines.push_back(line); }
    void AddError(const char* message, const LuaObject*) { lines.push_back(message); }
};

class ScriptEnvironments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VFS::Mount(&m_Volume, VFS::kMountFront);
        CScriptManager::SetResourceManager(&m_Resources);
        m_Module = std::make_unique<CScriptModule>();
        CatchErrorsAndPrints();
    }

    void TearDown() override
    {
        m_Module.reset();
        CScriptManager::SetResourceManager(nullptr);
        VFS::Unmount(&m_Volume);
    }

    // Installs the recording callbacks in the current environment.
    void CatchErrorsAndPrints()
    {
        const FunctionMember<void, Sink, const char*, const LuaObject*> onError(&m_Errors, &Sink::AddError);
        LuaState::SetErrorCallback(&onError);
        const FunctionMember<void, Sink, const char*> onPrint(&m_Prints, &Sink::Add);
        LuaState::SetPrintCallback(&onPrint);
    }

    CScriptManager* Current() const { return m_Module->GetScriptManager(); }
    lua_State* L() const { return Current()->m_State.m_Interpreter; }

    // Runs a chunk in the current environment; false when it failed (the error is in m_Errors).
    bool Run(const std::string& chunk) { return Current()->m_State.RunString(chunk.c_str(), "test", 0) == 0; }

    // tostring of an expression evaluated in the current environment; "<error>" when it fails.
    std::string Eval(const std::string& expression)
    {
        const std::string chunk = "return tostring(" + expression + ")";
        if (Current()->m_State.RunString(chunk.c_str(), "eval", 1) != 0)
            return "<error>";
        const std::string value = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return value;
    }

    // Writes a script file and registers it, loaded, as a script resource.
    FakeScriptResource* AddScript(const char* fullName, const char* path, const std::string& text,
                                  bool load = true)
    {
        m_Dir.WriteFile(path, text);
        auto* resource = new FakeScriptResource(path, &m_Resources);
        m_Resources.AddResource(fullName, resource);
        if (load) {
            EXPECT_TRUE(resource->Load());
            resource->FinishLoad();
        }
        return resource;
    }

    bool HasError(const std::string& part) const
    {
        for (const std::string& line : m_Errors.lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CResourceManager m_Resources;
    std::unique_ptr<CScriptModule> m_Module;
    Sink m_Errors;
    Sink m_Prints;
};

class ScriptManager : public ScriptEnvironments
{
};

TEST_F(ScriptManager, FreshEnvironmentsHoldTheEngineConstants)
{
    struct Case
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"system.SCR_CENTER", "2048"},
        {"system.SCR_LEFT", "1792"},
        {"system.SCR_RIGHT", "2304"},
        {"system.SCR_TOP", "1792"},
        {"system.SCR_BOTTOM", "2304"},
        {"system.SCR_WD", "512"},
        {"system.SCR_HT", "512"},
        {"system.FPS_LIMIT_HIGH", "0"},
        {"system.FPS_LIMIT_LOW", "1"},
        {"system.FPS_LIMIT_CUSTOM", "2"},
        {"system.FPS_LIMIT_NONE", "3"},
        {"system.MOUNT_DIR", "0"},
        {"system.MOUNT_PKF", "1"},
        {"system.MOUNT_PKF_ASYNC", "2"},
        {"system.LANG_US", "0"},
        {"system.LANG_UK", "1"},
        {"system.LANG_DE", "2"},
        {"system.LANG_FR", "3"},
        {"system.LANG_CA", "4"},
        {"system.LANG_ES", "5"},
        {"system.LANG_LA", "6"},
        {"system.LANG_IT", "7"},
        {"system.LANG_NL", "8"},
        {"system.LANG_RU", "9"},
        {"system.LANG_JP", "10"},
        {"system.LANG_PL", "11"},
        {"system.LANG_CZ", "12"},
        {"system.LANG_SE", "13"},
        {"system.LANG_TR", "14"},
        {"system.LANG_PT", "15"},
        {"system.LANG_BR", "16"},
        {"system.LANG_MS", "17"},
        {"system.LANG_ZH_HANS", "18"},
        {"system.LANG_ZH_HANT", "19"},
        {"system.LANG_ID", "20"},
        {"system.LANG_KO", "21"},
        {"system.LANG_LT", "22"},
        {"system.StartStateFlag.None", "0"},
        {"system.StartStateFlag.UnmountVolumes", "1"},
        {"system.StartStateFlag.PreloadResources", "2"},
        {"system.StartStateFlag.WaitForSave", "4"},
        {"system.StartStateFlag.CleanSaveIfNeeded", "8"},
        {"system.StartStateFlag.ApplyProjectSettings", "16"},
        {"system.LayoutObjectType.Dummy", "0"},
        {"system.LayoutObjectType.Sprite", "1"},
        {"system.LayoutObjectType.AnimatedSprite", "2"},
        {"system.LayoutObjectType.Scene", "3"},
        {"system.LayoutObjectType.Text", "4"},
        {"system.LayoutObjectType.Graph", "5"},
        {"system.LayoutObjectType.Effect", "6"},
        {"system.LayoutObjectType.Sound", "7"},
        {"system.LayoutObjectType.Mask", "8"},
        {"system.LayoutObjectType.SpineAnimation", "9"},
        {"system.LayoutObjectType.Script", "10"},
        {"system.LayoutObjectType.Xml", "11"},
        {"system.LayoutObjectType.Reserved_1", "12"},
        {"system.LayoutObjectType.Reserved_2", "13"},
        {"system.LayoutObjectType.Reserved_3", "14"},
        {"system.LayoutObjectType.Container", "15"},
        {"system.LayoutObjectType.UserObject", "16"},
        {"system.TextSourceType.Plain", "0"},
        {"system.TextSourceType.Phrase", "1"},
        {"system.TextSourceType.User", "2"},
        {"system.Environment.AppName", "Skyhaul"},
        {"system.Environment.Platform", "iOS"},
    };
    // Every number is a Lua integer, and each environment gets its own copy.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(Eval(c.expression), c.value);
            if (c.value[0] >= '0' && c.value[0] <= '9') {
                EXPECT_EQ(Eval(std::string("math.type(") + c.expression + ")"), "integer");
            }
        }
        ASSERT_TRUE(
            Run("system.SCR_CENTER = 1; system.StartStateFlag.None = 99; system.Environment.Platform = 'x'"));
        m_Module->CreateScriptManager();
        CatchErrorsAndPrints();
    }
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, GlobalsAreIsolatedPerEnvironment)
{
    CScriptManager* first = Current();
    ASSERT_TRUE(Run("shared = 'first'; system.mark = 1"));
    first->SetGlobal("level", 3);

    CScriptManager* second = m_Module->CreateScriptManager();
    CatchErrorsAndPrints();
    EXPECT_EQ(Current(), second);
    EXPECT_EQ(Eval("shared"), "nil");
    EXPECT_EQ(Eval("system.mark"), "nil");
    EXPECT_EQ(Eval("system.level"), "nil");
    ASSERT_TRUE(Run("shared = 'second'"));

    // A setter reaches its own environment whichever one is current, and leaves the current one alone.
    first->SetGlobal("late", true);
    EXPECT_EQ(Current(), second);
    EXPECT_EQ(LuaState::GetCurrent(), &second->m_State);
    EXPECT_EQ(LuaState::GetCurrentId(), second->GetId());
    EXPECT_EQ(Eval("system.late"), "nil");

    m_Module->SetScriptMan(first);
    EXPECT_EQ(Eval("shared"), "first");
    EXPECT_EQ(Eval("system.mark"), "1");
    EXPECT_EQ(Eval("system.level"), "3");
    EXPECT_EQ(Eval("system.late"), "true");
    m_Module->SetScriptMan(second);
    EXPECT_EQ(Eval("shared"), "second");
}

TEST_F(ScriptManager, SetGlobalStoresEachKindInSystem)
{
    CProbe probe;
    CScriptManager* manager = Current();
    const int top = lua_gettop(L());
    manager->SetGlobal("count", static_cast<int32_t>(-12));
    manager->SetGlobal("enabled", false);
    manager->SetGlobal("scale", 0.5f);
    manager->SetGlobal("Probe", &probe);
    manager->SetGlobal("Gone", static_cast<CProbe*>(nullptr));
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(Eval("math.type(system.count) .. ' ' .. system.count"), "integer -12");
    EXPECT_EQ(Eval("type(system.enabled) .. ' ' .. tostring(system.enabled)"), "boolean false");
    EXPECT_EQ(Eval("math.type(system.scale) .. ' ' .. system.scale"), "float 0.5");
    EXPECT_EQ(Eval("system.Probe:GetValue()"), "7");
    EXPECT_EQ(Eval("system.Gone"), "nil");

    manager->SetGlobal("Probe", nullptr);
    manager->SetGlobal("count", nullptr);
    EXPECT_EQ(Eval("system.Probe"), "nil");
    EXPECT_EQ(Eval("system.count"), "nil");
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, SetGlobalIgnoresMetamethodsScriptsGaveSystem)
{
    ASSERT_TRUE(Run("setmetatable(system, { __newindex = function() error('no writes') end })"));
    Current()->SetGlobal("stored", 5);
    EXPECT_EQ(Eval("rawget(system, 'stored')"), "5");
    // A script that replaced the global still leaves the engine's table in place for the engine.
    ASSERT_TRUE(Run("saved = system; system = nil"));
    Current()->SetGlobal("again", 6);
    EXPECT_EQ(Eval("saved.again"), "6");
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, PrintJoinsItsArgumentsWithTabsIntoOneLine)
{
    struct Case
    {
        const char* chunk;
        const char* line;
    } cases[] = {
        {"print(1, nil, 'a')", "1\tnil\ta\n"},
        {"print()", "\n"},
        {"print(1.5, true)", "1.5\ttrue\n"},
        {"print(setmetatable({}, { __tostring = function() return 'custom' end }))", "custom\n"},
        {"print(string.rep('x', 3000))", nullptr},
        {"local saved = tostring; tostring = function(v) return '<' .. saved(v) .. '>' end; print(1, 2); "
         "tostring = saved",
         "<1>\t<2>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        m_Prints.lines.clear();
        ASSERT_TRUE(Run(c.chunk));
        ASSERT_EQ(m_Prints.lines.size(), 1u);
        const std::string expected = c.line ? c.line : std::string(3000, 'x') + "\n";
        EXPECT_EQ(m_Prints.lines[0], expected);
    }
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, PrintFailuresAreScriptErrors)
{
    struct Case
    {
        const char* chunk;
        const char* error;
    } cases[] = {
        {"local saved = tostring; tostring = function() return {} end; local ok, e = pcall(print, 1); "
         "tostring = saved; error(e, 0)",
         "'tostring' must return a string to 'print'"},
        {"print(setmetatable({}, { __tostring = function() error('inner', 0) end }))", "inner"},
        {"local saved = tostring; tostring = nil; local ok, e = pcall(print, 1); tostring = saved; "
         "error(e, 0)",
         "attempt to call a nil value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        m_Errors.lines.clear();
        m_Prints.lines.clear();
        EXPECT_FALSE(Run(c.chunk));
        EXPECT_TRUE(HasError(c.error)) << (m_Errors.lines.empty() ? "" : m_Errors.lines[0]);
        EXPECT_TRUE(m_Prints.lines.empty());
        EXPECT_EQ(lua_gettop(L()), 0);
    }
}

TEST_F(ScriptManager, PrintGoesToTheCurrentStatesCallbackOrNowhere)
{
    ASSERT_TRUE(Run("print('first')"));
    CScriptManager* second = m_Module->CreateScriptManager();
    ASSERT_TRUE(second->m_State.RunString("print('dropped')", "second", 0) == 0);
    ASSERT_EQ(m_Prints.lines.size(), 1u);
    EXPECT_EQ(m_Prints.lines[0], "first\n");
}

TEST_F(ScriptManager, RequireLoadsAScriptResourceThroughTheFileSystem)
{
    AddScript("Script:CommonScripts.TextHelper", "Scripts/TextHelper.lua",
              "loads = (loads or 0) + 1\nTextHelper = { answer = 42 }\nprint('helper loaded')");
    ASSERT_TRUE(Run("require 'Script:CommonScripts.TextHelper'"));
    ASSERT_TRUE(Run("require 'script:commonscripts.texthelper'"));
    ASSERT_TRUE(Run("require 'Script:CommonScripts.TextHelper'"));
    EXPECT_EQ(Eval("TextHelper.answer"), "42");
    // Each spelling is a module of its own for require, yet the script runs once.
    EXPECT_EQ(Eval("loads"), "1");
    ASSERT_EQ(m_Prints.lines.size(), 1u);
    EXPECT_EQ(m_Prints.lines[0], "helper loaded\n");
    EXPECT_TRUE(m_Errors.lines.empty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptManager, TheSearcherStandsInPackageLoaders)
{
    AddScript("Script:Common.Known", "Scripts/Known.lua", "known = true");
    EXPECT_EQ(Eval("#package.loaders"), "1");
    EXPECT_EQ(Eval("type(package.loaders[1]('Script:Common.Known'))"), "function");
    EXPECT_EQ(Eval("package.loaders[1]('Script:Common.Unknown')"), "\nFailed to load resource.");
    EXPECT_EQ(Eval("package.loaders[1](12)"), "\nFailed to load resource.");
    ASSERT_TRUE(Run("package.loaders[1]('Script:Common.Known')('Script:Common.Known')"));
    EXPECT_EQ(Eval("known"), "true");
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, RequireOfWhatIsNoLoadedScriptFailsAsAScriptError)
{
    AddScript("Script:Common.Unloaded", "Scripts/Unloaded.lua", "unloaded = true", false);
    m_Resources.AddResource("Plain:Common.Data", new PlainResource(&m_Resources));
    struct Case
    {
        const char* name;
        const char* error;
    } cases[] = {
        {"Script:Common.Missing", "Failed to load resource."},
        {"Script:Common.Unloaded", "\"Script:Common.Unloaded\" is not a loaded script resource"},
        {"Plain:Common.Data", "\"Plain:Common.Data\" is not a loaded script resource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Errors.lines.clear();
        EXPECT_FALSE(Run(std::string("require '") + c.name + "'"));
        EXPECT_TRUE(HasError(c.error)) << (m_Errors.lines.empty() ? "" : m_Errors.lines[0]);
        // Only the preload table and the resources are searched, never files outside the file system.
        EXPECT_FALSE(HasError("no file")) << m_Errors.lines[0];
        EXPECT_EQ(lua_gettop(L()), 0);
    }
    EXPECT_EQ(Eval("unloaded"), "nil");
}

TEST_F(ScriptManager, AScriptThatRequiresItselfRunsOnce)
{
    AddScript("Script:Common.Loop", "Scripts/Loop.lua",
              "loops = (loops or 0) + 1\nrequire 'Script:Common.Loop'");
    ASSERT_TRUE(Run("require 'Script:Common.Loop'"));
    EXPECT_EQ(Eval("loops"), "1");
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptManager, ErrorsInsideARequiredScriptReachTheCallbackWithItsName)
{
    AddScript("Script:Common.Broken", "Scripts/Broken.lua", "local x = nil\nx.y = 1");
    ASSERT_TRUE(Run("require 'Script:Common.Broken'; after = true"));
    ASSERT_EQ(m_Errors.lines.size(), 1u);
    EXPECT_NE(m_Errors.lines[0].find("[string \"Scripts/Broken.lua\"]:2:"), std::string::npos)
        << m_Errors.lines[0];
    EXPECT_NE(m_Errors.lines[0].find("(in Scripts/Broken.lua)"), std::string::npos) << m_Errors.lines[0];
    EXPECT_EQ(Eval("after"), "true");
}

// Whatever a script loads by itself is no installed data: load, loadfile and dofile take text only,
// so a damaged precompiled chunk cannot reach the interpreter that way.
TEST_F(ScriptManager, LoadLoadfileAndDofileAcceptTextOnly)
{
    const std::string chunkFile = m_Dir.Path() + "chunk.luac";
    const std::string textFile = m_Dir.WriteFile("text.lua", "return 6 * 7");
    ASSERT_TRUE(Run("local chunk = string.dump(function() return 1 end)\n"
                    "local f = io.open('" +
                    chunkFile +
                    "', 'wb')\n"
                    "f:write(chunk) f:close()\n"
                    "dumped = chunk"));
    struct Case
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"select(2, load(dumped))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, load(dumped, 'x', 'bt'))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, load(dumped:sub(1, 91)))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, loadfile(CHUNK))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, loadfile(CHUNK, 'b'))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, pcall(dofile, CHUNK))", "attempt to load a binary chunk (mode is 't')"},
        // Text still loads, and an env given to load still applies while an absent one stays absent.
        {"load('return 1 + 1')()", "2"},
        {"load('return x', 'env', 'b', { x = 5 })()", "5"},
        {"load('return type(print)')()", "function"},
        {"loadfile(TEXT)()", "42"},
        {"dofile(TEXT)", "42"},
    };
    ASSERT_TRUE(Run("CHUNK = '" + chunkFile + "'\nTEXT = '" + textFile + "'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const std::string value = Eval(c.expression);
        EXPECT_NE(value.find(c.expected), std::string::npos) << value;
    }
    EXPECT_TRUE(m_Errors.lines.empty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptManager, GetScriptFindsOnlyLoadedScriptResources)
{
    FakeScriptResource* loaded = AddScript("Script:System.Scripts.Utils", "Utils.lua", "utils = 1");
    AddScript("Script:Common.Later", "Later.lua", "", false);
    m_Resources.AddResource("Plain:Common.Data", new PlainResource(&m_Resources));
    EXPECT_EQ(Current()->GetScript("script:system.scripts.utils"), loaded->GetScript());
    EXPECT_EQ(Current()->GetScript("Script:Common.Later"), nullptr);
    EXPECT_EQ(Current()->GetScript("Plain:Common.Data"), nullptr);
    EXPECT_EQ(Current()->GetScript("Script:Common.Unknown"), nullptr);
    CScriptManager::SetResourceManager(nullptr);
    EXPECT_EQ(Current()->GetScript("Script:System.Scripts.Utils"), nullptr);
    EXPECT_EQ(Eval("package.loaders[1]('Script:System.Scripts.Utils')"), "\nFailed to load resource.");
}

class ScriptModule : public ScriptEnvironments
{
};

TEST_F(ScriptModule, IsTheScriptModuleWithIdFourAndPriorityFive)
{
    EXPECT_STREQ(m_Module->GetName(), "ScriptModule");
    EXPECT_EQ(m_Module->GetId(), 4);
    EXPECT_EQ(m_Module->GetPriority(), 5);
    EXPECT_FALSE(m_Module->IsInitialised());
    EXPECT_TRUE(m_Module->IsEnabled());
    EXPECT_EQ(CScriptModule::GetInstance(), m_Module.get());
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetId(), 1);
    EXPECT_EQ(LuaState::GetCurrentId(), 1);
    EXPECT_EQ(LuaState::GetCurrent(), &Current()->m_State);
}

TEST_F(ScriptModule, IdsCountUpAndAreNeverReused)
{
    CScriptManager* first = Current();
    CScriptManager* second = m_Module->CreateScriptManager();
    EXPECT_EQ(second->GetId(), 2);
    EXPECT_EQ(LuaState::GetCurrentId(), 2);
    EXPECT_EQ(Current(), second);
    m_Module->DeleteScriptManager(first);
    EXPECT_EQ(Current(), second);
    EXPECT_EQ(LuaState::GetCurrent(), &second->m_State);
    EXPECT_EQ(LuaState::GetCurrentId(), 2);
    CScriptManager* third = m_Module->CreateScriptManager();
    EXPECT_EQ(third->GetId(), 3);
    EXPECT_EQ(LuaState::GetCurrentId(), 3);
}

TEST_F(ScriptModule, SetScriptManSelectsTheEnvironmentItsIdAndItsState)
{
    CScriptManager* first = Current();
    ASSERT_TRUE(Run("name = 'one'"));
    CScriptManager* second = m_Module->CreateScriptManager();
    m_Module->SetScriptMan(first);
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(LuaState::GetCurrentId(), 1);
    EXPECT_EQ(LuaState::GetCurrent(), &first->m_State);
    m_Module->SetScriptMan(second);
    EXPECT_EQ(LuaState::GetCurrentId(), 2);
    EXPECT_EQ(LuaState::GetCurrent(), &second->m_State);
}

TEST_F(ScriptModule, DeletingTheCurrentEnvironmentLeavesNoneCurrent)
{
    CScriptManager* first = Current();
    CScriptManager* second = m_Module->CreateScriptManager();
    m_Module->DeleteScriptManager(second);
    EXPECT_EQ(m_Module->GetScriptManager(), nullptr);
    EXPECT_EQ(LuaState::GetCurrent(), nullptr);
    // A script has nowhere to run, and says so.
    CScript script;
    EXPECT_EQ(script.Execute(true), -1);
    // Not one of the module's (any more): nothing happens.
    m_Module->DeleteScriptManager(second);
    m_Module->DeleteScriptManager(nullptr);
    m_Module->SetScriptMan(first);
    EXPECT_EQ(Eval("system.SCR_CENTER"), "2048");
}

TEST_F(ScriptModule, InitRunsTheSystemScriptsOnEveryCall)
{
    AddScript("Script:System.Scripts.Utils", "System/Scripts/Utils.lua", "order = (order or '') .. 'U'");
    AddScript("Script:System.Scripts.Math", "System/Scripts/Math.lua", "order = (order or '') .. 'M'");
    EXPECT_TRUE(m_Module->Init());
    EXPECT_TRUE(m_Module->IsInitialised());
    EXPECT_EQ(Eval("order"), "UM");
    EXPECT_FALSE(m_Module->Init());
    EXPECT_EQ(Eval("order"), "UMUM");
    EXPECT_TRUE(m_Module->Shutdown());
    EXPECT_FALSE(m_Module->Shutdown());
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptModule, MissingSystemScriptsAreSkipped)
{
    AddScript("Script:System.Scripts.Math", "System/Scripts/Math.lua", "math.loaded = true");
    EXPECT_TRUE(m_Module->Init());
    EXPECT_EQ(Eval("math.loaded"), "true");
    CScriptManager::SetResourceManager(nullptr);
    m_Module->RunSystemScripts(Current());
    m_Module->RunSystemScripts(nullptr);
    EXPECT_TRUE(m_Errors.lines.empty());
}

TEST_F(ScriptModule, DestructionLeavesNoStateCurrent)
{
    m_Module->CreateScriptManager();
    lua_newtable(L());
    auto kept = std::make_unique<LuaObject>(&Current()->m_State, -1, true);
    m_Module.reset();
    EXPECT_EQ(LuaState::GetCurrent(), nullptr);
    EXPECT_EQ(CScriptModule::GetInstance(), nullptr);
    // A reference that outlives every environment lets go without touching a closed interpreter.
    kept.reset();
}

// Records what reaches the module's listener; with leave set it removes itself while it runs.
struct Listener
{
    CScriptModule* module = nullptr;
    bool leave = false;
    std::vector<std::string> messages;
    std::vector<const LuaObject*> functions;

    void Hear(const char* message, const LuaObject* function)
    {
        messages.push_back(message);
        functions.push_back(function);
        if (leave)
            module->SetErrorListener(nullptr);
    }
};

TEST_F(ScriptModule, TheErrorListenerTakesFailedCallsInEveryEnvironmentInPlaceOfTheErrorCallback)
{
    Listener listener;
    listener.module = m_Module.get();
    const FunctionMember<void, Listener, const char*, const LuaObject*> hear(&listener, &Listener::Hear);
    m_Module->SetErrorListener(&hear);
    const auto callFail = [&](const char* argument) {
        ASSERT_TRUE(Run("function fail(n) error('failed ' .. n, 0) end"));
        const LuaObject fail = Current()->m_State.GetGlobals()->GetField("fail");
        fail.Push();
        lua_pushstring(L(), argument);
        EXPECT_NE(fail.Call(1, 0), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
    };

    callFail("first");
    m_Module->CreateScriptManager();
    CatchErrorsAndPrints();
    callFail("second");
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"failed first", "failed second"}));
    EXPECT_EQ(listener.functions, (std::vector<const LuaObject*>{nullptr, nullptr}));
    EXPECT_TRUE(m_Errors.lines.empty());
    // Chunks keep reporting to the state's callback.
    EXPECT_FALSE(Run("error('chunk', 0)"));
    EXPECT_EQ(m_Errors.lines, std::vector<std::string>{"chunk (in test)"});

    // A listener may remove itself while it hears an error; the next error goes to the callback.
    listener.leave = true;
    callFail("third");
    EXPECT_EQ(m_Module->GetErrorListener(), nullptr);
    callFail("fourth");
    EXPECT_EQ(listener.messages.back(), "failed third");
    EXPECT_EQ(m_Errors.lines.back(), "failed fourth");
}

using ScriptModuleDeathTest = ScriptModule;

TEST_F(ScriptModuleDeathTest, SwitchingToAnUnknownEnvironmentIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CScriptManager* second = m_Module->CreateScriptManager();
    m_Module->DeleteScriptManager(second);
    EXPECT_DEATH(m_Module->SetScriptMan(second),
                 "Orvane::CScriptModule::SetScriptMan no such script manager found");
}

TEST_F(ScriptModuleDeathTest, ScriptErrorsAreFatalUntilTheOwnerInstallsACallback)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Module->CreateScriptManager();
    EXPECT_DEATH(Run("error('boom', 0)"), "Script error: boom \\(in test\\)");
}

TEST_F(ScriptModuleDeathTest, ErrorsOutsideProtectedCallsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            lua_pushstring(L(), "unprotected");
            lua_error(L());
        },
        "Lua panic, error happend outside protected environment. Error: \"unprotected\"");
}
}
