// The Lua state: the owning-state lookup, running and compiling chunks with errors reported to the
// current state's callback or the fatal path, the current-state statics, and the stack guards.
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
class LuaStateTest : public LuaScriptFixture
{
protected:
    LuaStateTest() : LuaScriptFixture("state") {}
};

TEST_F(LuaStateTest, FromLuaStateFindsTheOwningState)
{
    EXPECT_EQ(LuaState::FromLuaState(L()), m_State.get());
    EXPECT_EQ(LuaState::GetCurrent(), m_State.get());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateTest, FromLuaStateRefusesAMeGlobalThatAScriptReplaced)
{
    struct Case
    {
        const char* script;
    } cases[] = {{"_G['.me'] = io.stdout"}, {"_G['.me'] = nil"}, {"_G['.me'] = 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(m_State->RunString("saved = _G['.me']", "save", 0), 0);
        ASSERT_EQ(m_State->RunString(c.script, "replace", 0), 0);
        EXPECT_EQ(LuaState::FromLuaState(L()), nullptr);
        ASSERT_EQ(m_State->RunString("_G['.me'] = saved", "restore", 0), 0);
        EXPECT_EQ(LuaState::FromLuaState(L()), m_State.get());
    }
}

TEST_F(LuaStateTest, RunStringReportsErrorsWithTheChunkNameAndRestoresTheStack)
{
    struct Case
    {
        const char* source;
        const char* expected;
    } cases[] = {
        {"x = = 1", "[string \"Scripts/Broken.lua\"]:1: unexpected symbol near '=' (in Scripts/Broken.lua)"},
        {"error('boom')", "[string \"Scripts/Broken.lua\"]:1: boom (in Scripts/Broken.lua)"},
        {"error({})", "(error object is a table value) (in Scripts/Broken.lua)"},
        {"error(42, 0)", "42 (in Scripts/Broken.lua)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        m_Errors.clear();
        m_ErrorFunctions.clear();
        lua_pushinteger(L(), 1);
        lua_pushinteger(L(), 2);
        EXPECT_NE(m_State->RunString(c.source, "Scripts/Broken.lua", 0), 0);
        ASSERT_EQ(m_Errors.size(), 1u);
        EXPECT_EQ(m_Errors[0], c.expected);
        EXPECT_EQ(m_ErrorFunctions[0], nullptr);
        EXPECT_EQ(lua_gettop(L()), 2);
        EXPECT_EQ(lua_tointeger(L(), 2), 2);
        lua_settop(L(), 0);
    }
}

TEST_F(LuaStateTest, RunStringKeepsExactlyTheRequestedResults)
{
    lua_pushboolean(L(), 1);
    ASSERT_EQ(m_State->RunString("return 7, 8, 9", "results", 1), 0);
    ASSERT_EQ(lua_gettop(L()), 2);
    EXPECT_EQ(lua_tointeger(L(), -1), 7);
    lua_settop(L(), 0);

    ASSERT_EQ(m_State->RunString("return 7, 8, 9", "results", LUA_MULTRET), 0);
    EXPECT_EQ(lua_gettop(L()), 3);
    lua_settop(L(), 0);

    ASSERT_EQ(m_State->RunString("return 7", "results", 0), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(LuaStateTest, CompileLeavesTheFunctionWithoutRunningIt)
{
    ASSERT_EQ(m_State->Compile("ran = (ran or 0) + 1", "compiled"), 0);
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_TRUE(lua_isfunction(L(), -1));
    EXPECT_EQ(m_State->GetGlobals()->GetInt("ran", -1), -1);
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), LUA_OK);
    EXPECT_EQ(m_State->GetGlobals()->GetInt("ran", -1), 1);

    EXPECT_NE(m_State->Compile("local = 1", "Bad.lua"), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    const std::string suffix = " (in Bad.lua)";
    ASSERT_GT(m_Errors[0].size(), suffix.size());
    EXPECT_EQ(m_Errors[0].substr(m_Errors[0].size() - suffix.size()), suffix);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStateTest, PrecompiledChunksRunWhenAllowedAndTheirSizeIsGiven)
{
    ASSERT_EQ(luaL_loadstring(L(), "answer = 42"), LUA_OK);
    std::string bytecode;
    lua_dump(
        L(),
        [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytecode, 0);
    lua_settop(L(), 0);
    // The chunk header holds a zero byte, so its text length alone would cut it short.
    ASSERT_NE(bytecode.find('\0'), std::string::npos);

    constexpr auto kPrecompiled = LuaState::ChunkMode::TextOrPrecompiled;
    EXPECT_NE(
        m_State->RunString(bytecode.c_str(), "Precompiled.luac", 0, LuaState::kTextLength, kPrecompiled), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("truncated"), std::string::npos) << m_Errors[0];
    EXPECT_EQ(m_State->GetGlobals()->GetInt("answer", 0), 0);

    EXPECT_EQ(m_State->RunString(bytecode.c_str(), "Precompiled.luac", 0, bytecode.size(), kPrecompiled), 0);
    EXPECT_EQ(m_State->GetGlobals()->GetInt("answer", 0), 42);
    EXPECT_EQ(m_State->Compile(bytecode.c_str(), "Precompiled.luac", bytecode.size(), kPrecompiled), 0);
    EXPECT_TRUE(lua_isfunction(L(), -1));
    lua_settop(L(), 0);

    // Text only unless asked: the chunk is refused before the interpreter reads it.
    m_Errors.clear();
    lua_pushinteger(L(), 1);
    EXPECT_NE(m_State->RunString(bytecode.c_str(), "Downloaded.luac", 0, bytecode.size()), 0);
    EXPECT_NE(m_State->Compile(bytecode.c_str(), "Downloaded.luac", bytecode.size()), 0);
    const std::string refused = std::string(LuaState::kPrecompiledRefused) + " (in Downloaded.luac)";
    EXPECT_EQ(m_Errors, std::vector<std::string>({refused, refused}));
    EXPECT_EQ(lua_gettop(L()), 1);
    lua_settop(L(), 0);
}

TEST_F(LuaStateTest, GlobalsReferenceTheGlobalTableWithOrWithoutLibraries)
{
    ASSERT_EQ(m_State->RunString("x = 3", "globals", 0), 0);
    EXPECT_EQ(m_State->GetGlobals()->GetInt("x", 0), 3);
    EXPECT_TRUE(m_State->GetGlobals()->GetField("print").IsValid());

    m_State.reset();
    m_State = std::make_unique<LuaState>(false);
    ASSERT_TRUE(m_State->GetGlobals()->IsValid());
    EXPECT_FALSE(m_State->GetGlobals()->GetField("print").IsValid());
    lua_pushinteger(L(), 5);
    lua_setglobal(L(), "y");
    EXPECT_EQ(m_State->GetGlobals()->GetInt("y", 0), 5);
}

std::vector<std::string>* g_Lines = nullptr;
void RecordA(const char* message, const LuaObject*)
{
    g_Lines->push_back(std::string("A:") + message);
}
void RecordB(const char* message, const LuaObject*)
{
    g_Lines->push_back(std::string("B:") + message);
}

TEST_F(LuaStateTest, CallbacksBelongToTheCurrentState)
{
    std::vector<std::string> lines;
    g_Lines = &lines;
    const FunctionFunction<void, const char*, const LuaObject*> a(&RecordA), b(&RecordB);
    LuaState::SetErrorCallback(&a);

    LuaState second(true);
    EXPECT_EQ(LuaState::GetCurrent(), &second);
    LuaState::SetErrorCallback(&b);
    EXPECT_NE(second.RunString("error('x', 0)", "second", 0), 0);

    LuaState::SetCurrent(m_State.get());
    EXPECT_NE(m_State->RunString("error('y', 0)", "first", 0), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"B:x (in second)", "A:y (in first)"}));

    std::unique_ptr<LuaState::ErrorCallback> one(LuaState::GetErrorCallback());
    std::unique_ptr<LuaState::ErrorCallback> two(LuaState::GetErrorCallback());
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    LuaState::SetErrorCallback(nullptr);
    EXPECT_EQ(LuaState::GetErrorCallback(), nullptr);
    LuaState::SetCurrent(&second);
    g_Lines = nullptr;
}

// A destroyed state is never left current: the one current before stays so, and a current state
// destroyed leaves none.
TEST_F(LuaStateTest, DestroyingAStateLeavesNoDanglingCurrentState)
{
    auto other = std::make_unique<LuaState>(true);
    LuaState::SetCurrent(m_State.get());
    other.reset();
    EXPECT_EQ(LuaState::GetCurrent(), m_State.get());

    other = std::make_unique<LuaState>(true);
    EXPECT_EQ(LuaState::GetCurrent(), other.get());
    other.reset();
    EXPECT_EQ(LuaState::GetCurrent(), nullptr);
    LuaState::SetCurrent(m_State.get());
}

TEST_F(LuaStateTest, MessageHandlerAndPrintCallbackSlotsBelongToTheCurrentState)
{
    ASSERT_NE(LuaState::GetErrorHandler(), nullptr);
    EXPECT_EQ(*LuaState::GetErrorHandler(), nullptr);
    const LuaCFunction handler = [](lua_State*) { return 1; };
    LuaState::SetMessageHandler(handler);
    EXPECT_EQ(*LuaState::GetErrorHandler(), handler);

    EXPECT_EQ(LuaState::GetPrintCallback(), nullptr);
    std::vector<std::string> printed;
    struct Printer
    {
        std::vector<std::string>* out;
        void Print(const char* line) { out->push_back(line); }
    } printer{&printed};
    const FunctionMember<void, Printer, const char*> print(&printer, &Printer::Print);
    LuaState::SetPrintCallback(&print);
    std::unique_ptr<LuaState::PrintCallback> copy(LuaState::GetPrintCallback());
    ASSERT_NE(copy, nullptr);
    copy->Call("hello\n");
    EXPECT_EQ(printed, std::vector<std::string>{"hello\n"});

    LuaState::SetCurrent(nullptr);
    EXPECT_EQ(LuaState::GetErrorHandler(), nullptr);
    EXPECT_EQ(LuaState::GetErrorCallback(), nullptr);
    LuaState::SetCurrent(m_State.get());
}

TEST_F(LuaStateTest, StackGuardTrimsGrowthAndLeavesShrinkage)
{
    struct Case
    {
        int pushed;
        int popped;
        int expectedTop;
    } cases[] = {{4, 0, 3}, {0, 1, 2}, {0, 0, 3}, {2, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "push " << c.pushed << " pop " << c.popped);
        lua_settop(L(), 0);
        for (int i = 0; i < 3; ++i)
            lua_pushinteger(L(), i);
        {
            LuaStackGuard guard(m_State.get());
            lua_pop(L(), c.popped);
            for (int i = 0; i < c.pushed; ++i)
                lua_pushnil(L());
        }
        EXPECT_EQ(lua_gettop(L()), c.expectedTop);
    }
    lua_settop(L(), 0);
}

using LuaStateDeathTest = LuaStateTest;

TEST_F(LuaStateDeathTest, ErrorWithoutCallbackIsFatal)
{
    LuaState::SetErrorCallback(nullptr);
    EXPECT_DEATH(m_State->RunString("error('no handler', 0)", "Scripts/Fatal.lua", 0),
                 "Lua nError: no handler \\(in Scripts/Fatal.lua\\)");
    EXPECT_DEATH(m_State->Compile("x = = 1", "Scripts/Syntax.lua"),
                 "Lua nError: .*unexpected symbol near '=' \\(in Scripts/Syntax.lua\\)");
}

#ifndef NDEBUG
TEST_F(LuaStateDeathTest, StackCheckCatchesAnUnbalancedStack)
{
    const int top = lua_gettop(L());
    lua_pushnil(L());
    LuaCheckStack(L(), top, 1);
    lua_settop(L(), 0);
    EXPECT_DEATH(
        {
            lua_pushnil(L());
            LuaCheckStack(L(), 0, 0);
        },
        "Lua stack unbalanced: top 1, expected 0");
}
#endif
}
