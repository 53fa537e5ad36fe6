// Calls the script methods of the application configuration from Lua with argument lists built from the
// fuzzer's input: numbers, integers, strings, nil, booleans, tables, light userdata, plain userdata,
// handles of another exposed class and the configuration's own handle, in any position (self included).
// Every call is protected; a wrong argument must end as a Lua error. A crash, a leak, a sanitizer report
// or a successful AddVolume/AddLanguage on the configuration that added no entry is a finding.
//
// Input layout, repeated until the bytes run out:
//     u8 method index (modulo the method count)
//     u8 self kind (values below as for arguments; kinds >= kValueKinds mean the configuration itself)
//     u8 argument count (modulo 5)
//     per argument: u8 value kind, then its payload (8 bytes for a number or integer, u8 length and the
//     bytes for a string, u8 field count for a table); a payload cut short reads as zeros.
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include <lua5.3/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Another exposed class: its handles must never reach the configuration's methods.
class CDecoy : public Orvane::LuaExposed<CDecoy>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef()
    {
        static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<CDecoy>("Fuzz::CDecoy").Build();
        return def;
    }
    double m_Payload[4] = {0, 0, 0, 0};
};

const char* const kMethods[] = {
    "SetRootPath",
    "GetRootPath",
    "SetFPSLimit",
    "GetFPSLimit",
    "SetCustomFps",
    "GetCustomFps",
    "SetFullscreen",
    "GetFullscreen",
    "SetSystemPointerFlag",
    "GetSystemPointerFlag",
    "SetAspectRatioMin",
    "GetAspectRatioMin",
    "SetAspectRatioMax",
    "GetAspectRatioMax",
    "SetAspectRatioUnlimitedFlag",
    "GetAspectRatioUnlimitedFlag",
    "ClearVolumes",
    "AddVolume",
    "ClearLanguages",
    "AddLanguage",
};
constexpr size_t kMethodCount = sizeof(kMethods) / sizeof(kMethods[0]);
constexpr int kValueKinds = 11;
constexpr int kMaxArguments = 5;

Orvane::LuaState* g_State = nullptr;
Orvane::CAppConfig* g_Config = nullptr;
CDecoy* g_Decoy = nullptr;

void Setup()
{
    Orvane::LuaState::SetCurrentId(1);
    g_State = new Orvane::LuaState(true);
    g_Config = new Orvane::CAppConfig();
    g_Decoy = new CDecoy();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class CReader
{
public:
    CReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_Offset >= m_Size; }
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    void Bytes(void* out, size_t count)
    {
        uint8_t* bytes = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = Byte();
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

void PushValue(lua_State* l, CReader& in, int kind)
{
    switch (kind) {
    case 0: {
        double number = 0;
        in.Bytes(&number, sizeof(number));
        lua_pushnumber(l, number);
        break;
    }
    case 1: {
        int64_t integer = 0;
        in.Bytes(&integer, sizeof(integer));
        lua_pushinteger(l, static_cast<lua_Integer>(integer));
        break;
    }
    case 2: {
        char text[256];
        const size_t length = in.Byte();
        in.Bytes(text, length);
        lua_pushlstring(l, text, length);
        break;
    }
    case 3:
        lua_pushnil(l);
        break;
    case 4:
        lua_pushboolean(l, in.Byte() & 1);
        break;
    case 5: {
        // A table shaped like a handle or a value type: numbered and named fields.
        const int fields = in.Byte() % 8;
        lua_createtable(l, fields, 2);
        for (int i = 1; i <= fields; ++i) {
            lua_pushinteger(l, i);
            lua_rawseti(l, -2, i);
        }
        lua_pushnumber(l, 1.5);
        lua_setfield(l, -2, "x");
        break;
    }
    case 6:
        lua_pushlightuserdata(l, g_Config);
        break;
    case 7:
        // A bare 16-byte userdata with no metatable: the size of a handle, not one.
        std::memset(lua_newuserdata(l, 16), 0xA5, 16);
        break;
    case 8:
        Orvane::LuaExposed<CDecoy>::Push(l, g_Decoy);
        break;
    case 9: {
        // A userdata carrying the configuration's own metatable but not its object.
        void* fake = lua_newuserdata(l, 16);
        std::memset(fake, 0, 16);
        Orvane::LuaExposed<Orvane::CAppConfig>::Push(l, g_Config);
        lua_getmetatable(l, -1);
        lua_setmetatable(l, -3);
        lua_pop(l, 1);
        break;
    }
    default:
        Orvane::LuaExposed<Orvane::CAppConfig>::Push(l, g_Config);
        break;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    lua_State* l = g_State->m_Interpreter;
    g_Config->ClearVolumes();
    g_Config->ClearLanguages();
    size_t volumes = 0;
    size_t languages = 0;

    CReader in(data, size);
    while (!in.AtEnd()) {
        const size_t method = in.Byte() % kMethodCount;
        const int selfKind = in.Byte() % (kValueKinds + 4);
        const int arguments = in.Byte() % kMaxArguments;

        Orvane::LuaExposed<Orvane::CAppConfig>::Push(l, g_Config);
        lua_getfield(l, -1, kMethods[method]);
        lua_remove(l, -2);
        Check(lua_isfunction(l, -1));
        PushValue(l, in, selfKind);
        for (int i = 0; i < arguments; ++i)
            PushValue(l, in, in.Byte() % kValueKinds);

        const int status = lua_pcall(l, arguments + 1, LUA_MULTRET, 0);
        const bool onConfig = selfKind >= kValueKinds - 1;
        if (status == LUA_OK && onConfig) {
            if (std::strcmp(kMethods[method], "AddVolume") == 0)
                ++volumes;
            else if (std::strcmp(kMethods[method], "ClearVolumes") == 0)
                volumes = 0;
            else if (std::strcmp(kMethods[method], "AddLanguage") == 0)
                ++languages;
            else if (std::strcmp(kMethods[method], "ClearLanguages") == 0)
                languages = 0;
        }
        Check(status == LUA_OK || lua_type(l, -1) == LUA_TSTRING);
        lua_settop(l, 0);
        Check(g_Config->GetVolumes().size() == volumes);
        Check(g_Config->GetLanguages().size() == languages);
    }
    lua_gc(l, LUA_GCCOLLECT, 0);
    return 0;
}
