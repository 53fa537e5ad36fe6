// A Lua state whose errors are collected, for tests that drive exposed classes from scripts. It lays
// over any fixture (LuaScriptsOn<ResourceFiles>), or over a plain test as LuaScriptFixture. Subclasses
// publish their objects in SetUp after this one's and drop them in TearDown before it.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

template <class Base> class LuaScriptsOn : public Base
{
public:
    // Chunk name the scripts run under; it shows in error positions as [string "name"].
    explicit LuaScriptsOn(const char* chunkName) : m_ChunkName(chunkName) {}

    void OnError(const char* message, const Orvane::LuaObject* function)
    {
        m_Errors.push_back(message);
        m_ErrorFunctions.push_back(function);
    }

protected:
    void SetUp() override
    {
        Base::SetUp();
        Orvane::LuaState::SetCurrentId(1);
        m_State = std::make_unique<Orvane::LuaState>(true);
        const Orvane::FunctionMember<void, LuaScriptsOn, const char*, const Orvane::LuaObject*> callback(
            this, &LuaScriptsOn::OnError);
        Orvane::LuaState::SetErrorCallback(&callback);
    }

    void TearDown() override
    {
        m_State.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        Orvane::LuaState::SetCurrentId(0);
        Base::TearDown();
    }

    lua_State* L() const { return m_State->m_Interpreter; }

    template <typename C> void SetGlobal(const char* name, C* object)
    {
        Orvane::LuaExposed<C>::Push(L(), object);
        lua_setglobal(L(), name);
    }

    // Runs a script that must succeed; its asserts are the checks.
    void Run(const char* script)
    {
        const size_t before = m_Errors.size();
        EXPECT_EQ(m_State->RunString(script, m_ChunkName.c_str(), 0), 0);
        for (size_t i = before; i < m_Errors.size(); ++i)
            ADD_FAILURE() << m_Errors[i];
        EXPECT_EQ(lua_gettop(L()), 0);
    }

    // Runs a script that must fail and returns its message without the chunk suffix.
    std::string Fail(const char* script)
    {
        const size_t before = m_Errors.size();
        EXPECT_NE(m_State->RunString(script, m_ChunkName.c_str(), 0), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
        if (m_Errors.size() != before + 1)
            return "<no single error>";
        const std::string suffix = " (in " + m_ChunkName + ")";
        std::string message = m_Errors.back();
        if (message.size() >= suffix.size() &&
            message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0)
            message.resize(message.size() - suffix.size());
        return message;
    }

    // A Lua value from an expression, e.g. Eval("{1, 2}"); the stack is left as it was.
    Orvane::LuaObject Eval(const std::string& expression)
    {
        const int top = lua_gettop(L());
        EXPECT_EQ(m_State->RunString(("return " + expression).c_str(), "eval", 1), 0);
        Orvane::LuaObject value(m_State.get(), -1, true);
        EXPECT_EQ(lua_gettop(L()), top);
        return value;
    }

    // An integer global; 0 while unset.
    lua_Integer GlobalInteger(const char* name) const
    {
        lua_getglobal(L(), name);
        const lua_Integer value = lua_tointegerx(L(), -1, nullptr);
        lua_pop(L(), 1);
        return value;
    }

    std::unique_ptr<Orvane::LuaState> m_State;
    std::vector<std::string> m_Errors;
    // The function each error came from, where the call had one, in the order of m_Errors.
    std::vector<const Orvane::LuaObject*> m_ErrorFunctions;

private:
    std::string m_ChunkName;
};

using LuaScriptFixture = LuaScriptsOn<::testing::Test>;
