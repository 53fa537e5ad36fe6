// Handles and method tables of exposed classes: creating a class metatable from its description, pushing
// the cached handle of an object, the three metamethods, the property accessors, the handle check that
// every cast goes through, and the errors raised at the binding boundary.
//
// Scripts are outside input here. A handle is accepted as an object of a class only when it is a 16-byte
// full userdata whose metatable was made here for that class and whose "__type" is the class name, so a
// script that edits a metatable it can reach with getmetatable cannot pass one object off as another; a
// property is used only when its (accessor, offset) pair is one of the class's own.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include "Framework/Core/Script/Lua/ovLua_private.h"
#include "Plinth/Plinth.h"

#include <cstdio>

namespace Orvane
{
namespace
{
// Registry key of the table that maps each class metatable made here to its class description. Its keys
// are weak, and scripts cannot reach the registry, so a table that a script builds or edits never maps.
// Under kTypeKeySlot it holds the registry reference of the string "__type", which a cast pushes from
// the registry's array instead of interning the text again on every call.
const char kMetatableClasses = 0;
constexpr lua_Integer kTypeKeySlot = 1;

// Starts at 1 so that a description that has seen nothing never matches.
std::uint32_t g_MetatableGeneration = 1;

// The description of the class whose metatable is at the top of the stack, or null; typeKey gets the
// state's reference of "__type".
const LuaClassDef* ClassOfMetatable(lua_State* l, int& typeKey)
{
    const LuaClassDef* def = nullptr;
    if (lua_rawgetp(l, LUA_REGISTRYINDEX, &kMetatableClasses) == LUA_TTABLE) {
        lua_pushvalue(l, -2);
        if (lua_rawget(l, -2) == LUA_TLIGHTUSERDATA)
            def = static_cast<const LuaClassDef*>(lua_touserdata(l, -1));
        lua_pop(l, 1);
        lua_rawgeti(l, -1, kTypeKeySlot);
        typeKey = static_cast<int>(lua_tointegerx(l, -1, nullptr));
        lua_pop(l, 1);
    }
    lua_pop(l, 1);
    return def;
}

// Whether the metatable at the top of the stack was made for this class. A table address is unique among
// the live tables of every state, so an address seen in the current generation needs no lookup.
bool IsClassMetatable(lua_State* l, const LuaClassDef& def)
{
    const void* metatable = lua_topointer(l, -1);
    if (metatable == def.seenMetatable && def.seenGeneration == g_MetatableGeneration)
        return true;
    int typeKey = 0;
    if (ClassOfMetatable(l, typeKey) != &def)
        return false;
    def.seenMetatable = metatable;
    def.seenGeneration = g_MetatableGeneration;
    def.seenTypeKey = typeKey;
    return true;
}

// Records the class of the metatable at the top of the stack.
void SetClassOfMetatable(lua_State* l, const LuaClassDef& def)
{
    if (lua_rawgetp(l, LUA_REGISTRYINDEX, &kMetatableClasses) != LUA_TTABLE) {
        lua_pop(l, 1);
        lua_createtable(l, 0, 4);
        lua_createtable(l, 0, 1);
        lua_pushstring(l, "k");
        lua_setfield(l, -2, "__mode");
        lua_setmetatable(l, -2);
        lua_pushstring(l, "__type");
        lua_pushinteger(l, luaL_ref(l, LUA_REGISTRYINDEX));
        lua_rawseti(l, -2, kTypeKeySlot);
        lua_pushvalue(l, -1);
        lua_rawsetp(l, LUA_REGISTRYINDEX, &kMetatableClasses);
    }
    lua_pushvalue(l, -2);
    lua_pushlightuserdata(l, const_cast<LuaClassDef*>(&def));
    lua_rawset(l, -3);
    lua_pop(l, 1);
}

const LuaClassDef& DefUpvalue(lua_State* l)
{
    return *static_cast<const LuaClassDef*>(lua_touserdata(l, lua_upvalueindex(1)));
}

bool IsOwnProperty(const LuaClassDef& def, const std::uint64_t* words)
{
    for (const LuaClassEntry& entry : def.entries)
        if (entry.accessor && reinterpret_cast<std::uintptr_t>(entry.accessor) == words[0] &&
            entry.offset == words[1])
            return true;
    return false;
}

// The property userdata at the top of the stack, as its two words when it is one of the class's own.
const std::uint64_t* PropertyAtTop(lua_State* l, const LuaClassDef& def)
{
    if (lua_type(l, -1) != LUA_TUSERDATA || lua_rawlen(l, -1) != 2 * sizeof(std::uint64_t))
        return nullptr;
    const auto* words = static_cast<const std::uint64_t*>(lua_touserdata(l, -1));
    return IsOwnProperty(def, words) ? words : nullptr;
}

LuaPropertyAccessor AccessorOf(const std::uint64_t* words)
{
    return reinterpret_cast<LuaPropertyAccessor>(static_cast<std::uintptr_t>(words[0]));
}

// Runs the accessor of the property at the top of the stack on the handle at index 1, with the
// stack cut to `keep` values first; 0 results when there is no such property or handle.
int CallPropertyAtTop(lua_State* l, const LuaClassDef& def, int keep, bool write)
{
    const std::uint64_t* property = PropertyAtTop(l, def);
    if (!property)
        return 0;
    const LuaPropertyAccessor accessor = AccessorOf(property);
    const std::uintptr_t offset = static_cast<std::uintptr_t>(property[1]);
    void* object = LuaDetail::MatchHandle(l, 1, def);
    if (!object)
        return 0;
    lua_settop(l, keep);
    return accessor(l, object, offset, write);
}

// __index(handle, key): methods are returned, properties read; anything else reads nil.
int IndexMeta(lua_State* l)
{
    if (!lua_getmetatable(l, 1))
        return 0;
    lua_pushvalue(l, 2);
    if (lua_rawget(l, -2) == LUA_TFUNCTION)
        return 1;
    return CallPropertyAtTop(l, DefUpvalue(l), 2, false);
}

// __newindex(handle, key, value): properties are written; any other key is ignored.
int NewIndexMeta(lua_State* l)
{
    const LuaClassDef& def = DefUpvalue(l);
    lua_settop(l, 3);
    if (!lua_getmetatable(l, 1))
        return 0;
    lua_pushvalue(l, 2);
    lua_rawget(l, -2);
    return CallPropertyAtTop(l, def, 3, true);
}

// __gc(handle): only an owning handle deletes its object; handles made by Push never own.
int GcMeta(lua_State* l)
{
    const LuaClassDef& def = DefUpvalue(l);
    void* object = LuaDetail::MatchHandle(l, 1, def);
    if (!object)
        return 0;
    auto* handle = static_cast<LuaDetail::Handle*>(lua_touserdata(l, 1));
    if (handle->owned != 0) {
        handle->owned = 0;
        if (def.destroy)
            def.destroy(object);
    }
    return 0;
}

void SetIntegerField(lua_State* l, const char* name, lua_Integer value)
{
    lua_pushstring(l, name);
    lua_pushinteger(l, value);
    lua_rawset(l, -3);
}
}

namespace LuaDetail
{
void AdvanceMetatableGeneration()
{
    ++g_MetatableGeneration;
    if (g_MetatableGeneration == 0)
        g_MetatableGeneration = 1;
}

// Every bound call casts its self here, so each step is the cheapest call that decides it.
void* MatchHandle(lua_State* l, int index, const LuaClassDef& def)
{
    const int slot = index > 0 ? index : lua_absindex(l, index);
    // Null for every value but a userdata, and for a light userdata holding null, told apart by its type.
    void* block = lua_touserdata(l, slot);
    if (!lua_getmetatable(l, slot) || (!block && lua_type(l, slot) != LUA_TLIGHTUSERDATA)) {
        luaL_error(l, "Failed to cast table");
        return nullptr;
    }
    const int top = LuaDebugTop(l) - 1;
    // A light userdata has length 0, so only a full userdata of a handle's size gets past this.
    if (lua_rawlen(l, slot) != sizeof(Handle) || !IsClassMetatable(l, def)) {
        lua_pop(l, 1);
        return nullptr;
    }
    // The debug library lets a script replace what the reference holds: without a string there the key's
    // text is used, and any other string only reads another field of this class's own metatable.
    if (lua_rawgeti(l, LUA_REGISTRYINDEX, def.seenTypeKey) != LUA_TSTRING) {
        lua_pop(l, 1);
        lua_pushstring(l, "__type");
    }
    std::size_t length = 0;
    const char* name = lua_rawget(l, -2) == LUA_TSTRING ? lua_tolstring(l, -1, &length) : nullptr;
    const bool match = name && length == def.name.size() && std::memcmp(name, def.name.data(), length) == 0;
    lua_pop(l, 2);
    LuaCheckStack(l, top, 0);
    return match ? static_cast<Handle*>(block)->object : nullptr;
}

int RaiseParameterMismatch(lua_State* l, std::size_t number, const char* typeText)
{
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Lua parameter mismatch: parameter number %zi, expected of type \"%s\"",
                  static_cast<std::ptrdiff_t>(number), typeText);
    lua_pushstring(l, message);
    return lua_error(l);
}

int RaiseCppException(lua_State* l, const char* what)
{
    return luaL_error(l, "C++ exception: %s", what);
}

void ReadFloats(lua_State* l, int index, const char* const* names, float* values, int count)
{
    const int slot = lua_absindex(l, index);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(l, names[i]);
        lua_rawget(l, slot);
        values[i] = static_cast<float>(lua_tonumberx(l, -1, nullptr));
        lua_pop(l, 1);
    }
}

void ReadBytes(lua_State* l, int index, const char* const* names, std::uint8_t* values, int count)
{
    const int slot = lua_absindex(l, index);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(l, names[i]);
        lua_rawget(l, slot);
        values[i] = static_cast<std::uint8_t>(lua_tointegerx(l, -1, nullptr));
        lua_pop(l, 1);
    }
}

void PushFloats(lua_State* l, const char* const* names, const float* values, int count)
{
    lua_createtable(l, 0, count);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(l, values[i]);
        lua_setfield(l, -2, names[i]);
    }
}

void PushBytes(lua_State* l, const char* const* names, const std::uint8_t* values, int count)
{
    lua_createtable(l, 0, count);
    for (int i = 0; i < count; ++i) {
        lua_pushinteger(l, values[i]);
        lua_setfield(l, -2, names[i]);
    }
}

int FloatProperty(lua_State* l, void* object, std::uintptr_t offset, bool set)
{
    char* field = static_cast<char*>(object) + offset;
    float value = 0;
    if (!set) {
        std::memcpy(&value, field, sizeof(value));
        lua_pushnumber(l, value);
        return 1;
    }
    if (lua_isnumber(l, 3)) {
        value = static_cast<float>(lua_tonumberx(l, 3, nullptr));
        std::memcpy(field, &value, sizeof(value));
    }
    return 0;
}

int Vector2Property(lua_State* l, void* object, std::uintptr_t offset, bool set)
{
    char* field = static_cast<char*>(object) + offset;
    float values[2];
    const int top = lua_gettop(l);
    if (!set) {
        std::memcpy(values, field, sizeof(values));
        PushFloats(l, kVectorFields, values, 2);
        LuaCheckStack(l, top, 1);
        return 1;
    }
    if (lua_istable(l, 3)) {
        ReadFloats(l, 3, kVectorFields, values, 2);
        LuaCheckStack(l, top, 0);
        std::memcpy(field, values, sizeof(values));
    }
    return 0;
}

int ColourProperty(lua_State* l, void* object, std::uintptr_t offset, bool set)
{
    char* field = static_cast<char*>(object) + offset;
    std::uint8_t bytes[4];
    const int top = lua_gettop(l);
    if (!set) {
        std::memcpy(bytes, field, sizeof(bytes));
        PushBytes(l, kColourFields, bytes, 4);
        LuaCheckStack(l, top, 1);
        return 1;
    }
    if (lua_istable(l, 3)) {
        ReadBytes(l, 3, kColourFields, bytes, 4);
        LuaCheckStack(l, top, 0);
        std::memcpy(field, bytes, sizeof(bytes));
    }
    return 0;
}
}

// Nearly every step allocates and so can raise; the stack checks are plain calls at the ends.
void LuaRegisterMetatable(lua_State* l, const LuaClassDef& def)
{
    const int top = lua_gettop(l);
    if (!luaL_newmetatable(l, def.registryKey.c_str())) {
        lua_pushstring(l, "count");
        lua_rawget(l, -2);
        const lua_Integer count = lua_tointegerx(l, -1, nullptr);
        lua_pop(l, 1);
        SetIntegerField(l, "count", count + 1);
        LuaCheckStack(l, top, 1);
        return;
    }
    for (const LuaClassEntry& entry : def.entries) {
        if (entry.thunk) {
            for (const std::uint64_t word : entry.words) {
                lua_Number number;
                std::memcpy(&number, &word, sizeof(number));
                lua_pushnumber(l, number);
            }
            lua_pushcclosure(l, entry.thunk, 2);
        } else {
            auto* words = static_cast<std::uint64_t*>(lua_newuserdata(l, 2 * sizeof(std::uint64_t)));
            words[0] = reinterpret_cast<std::uintptr_t>(entry.accessor);
            words[1] = entry.offset;
        }
        lua_setfield(l, -2, entry.name);
    }
    SetIntegerField(l, "count", 1);
    lua_pushstring(l, def.name.c_str());
    lua_setfield(l, -2, "__type");
    const lua_CFunction metamethods[] = {IndexMeta, NewIndexMeta, GcMeta};
    const char* const names[] = {"__index", "__newindex", "__gc"};
    for (int i = 0; i < 3; ++i) {
        lua_pushlightuserdata(l, const_cast<LuaClassDef*>(&def));
        lua_pushcclosure(l, metamethods[i], 1);
        lua_setfield(l, -2, names[i]);
    }
    SetClassOfMetatable(l, def);
    LuaCheckStack(l, top, 1);
}

void LuaPushExposed(lua_State* l, void* object, LuaObject* self, const LuaClassDef& def, const void* typeTag)
{
    if (def.typeTag != typeTag)
        PLINTH_FATAL("Method table \"%s\" was built for another class", def.name.c_str());
    if (!object) {
        lua_pushnil(l);
        return;
    }
    if (self->IsValid()) {
        self->Push(l);
        return;
    }
    const int top = lua_gettop(l);
    auto* handle = static_cast<LuaDetail::Handle*>(lua_newuserdata(l, sizeof(LuaDetail::Handle)));
    handle->object = object;
    handle->owned = 0;
    LuaRegisterMetatable(l, def);
    lua_setmetatable(l, -2);
    // The temporary comes into being only once its reference is made, which can raise.
    *self = LuaObject(l, -1, true);
    self->Push(l);
    LuaCheckStack(l, top, 1);
}
}
