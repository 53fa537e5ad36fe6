// A fixture with one Lua state whose errors are collected, for tests that drive exposed classes from
// scripts. Subclasses publish their objects in SetUp after this one's and drop them in TearDown
// before it.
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

class LuaScriptFixture : public ::testing::Test
{
public:
    // Chunk name the scripts run under; it shows in error positions as [string "name"].
    explicit LuaScriptFixture(const char* chunkName) : m_ChunkName(chunkName) {}

    void OnError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }

protected:
    void SetUp() override
    {
        Orvane::LuaState::SetCurrentId(1);
        m_State = std::make_unique<Orvane::LuaState>(true);
        const Orvane::FunctionMember<void, LuaScriptFixture, const char*, const Orvane::LuaObject*> callback(
            this, &LuaScriptFixture::OnError);
        Orvane::LuaState::SetErrorCallback(&callback);
    }

    void TearDown() override
    {
        m_State.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        Orvane::LuaState::SetCurrentId(0);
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

    std::unique_ptr<Orvane::LuaState> m_State;
    std::vector<std::string> m_Errors;

private:
    std::string m_ChunkName;
};
