// The script side of the settings object: the method table of the "SaveHelper" table's object. The
// cache methods take no self of their own, so scripts may call them with "." or ":".
#include "Src/Saves/sh_SavesHelper.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Skyhaul
{
namespace
{
// A text result, pushed with its length; it points into HeldText until the thunk has pushed it.
struct LuaText
{
    // Valid until the next Hold, which overwrites the one held text.
    const char* data;
    // Carried apart from the data so that a text with NUL bytes inside reaches the script whole.
    size_t size;
};

// A 64-bit integer result, which the binding layer pushes only through a type of its own.
struct LuaInt64
{
    long long value;
};
}
}

// The specialisation has to stand outside namespace Skyhaul and before GetLuaClassDef, whose
// bindings use it; hence the break in the unnamed namespace.
template <> struct Orvane::LuaResult<Skyhaul::LuaText>
{
    // Lua makes its own copy here, so the held text may change afterwards.
    static void Push(lua_State* l, Skyhaul::LuaText text) { lua_pushlstring(l, text.data, text.size); }
};

template <> struct Orvane::LuaResult<Skyhaul::LuaInt64>
{
    static void Push(lua_State* l, Skyhaul::LuaInt64 number) { lua_pushinteger(l, number.value); }
};

namespace Skyhaul
{
namespace
{
// The helper's getters return strings by value, which would be gone before the binding layer
// pushes the result; this one string keeps the latest alive.
std::string& HeldText()
{
    static std::string text;
    return text;
}

LuaText Hold(std::string text)
{
    std::string& held = HeldText();
    held = std::move(text);
    // Taken after the move, since the move may change where the characters lie.
    return {held.data(), held.size()};
}

// The helper takes std::string references, and a view does not convert to one by itself.
std::string Text(std::string_view text)
{
    return std::string(text);
}

void ScriptSetForcedTip(SavesHelper* self, int location, std::string_view tipId, std::string_view addonTipId)
{
    self->SetForcedTip(location, Text(tipId), Text(addonTipId));
}

LuaText ScriptGetForcedTipID(SavesHelper* self)
{
    return Hold(self->GetForcedTipID());
}

LuaText ScriptGetForcedAddonTipID(SavesHelper* self)
{
    return Hold(self->GetForcedAddonTipID());
}

bool ScriptCheckCache(std::string_view key)
{
    return SavesHelper::CheckCache(Text(key));
}

void ScriptSaveCacheString(std::string_view key, std::string_view value)
{
    SavesHelper::SaveCacheString(Text(key), Text(value));
}

void ScriptSaveCacheInt(std::string_view key, int value)
{
    SavesHelper::SaveCacheInt(Text(key), value);
}

void ScriptSaveCacheInt64(std::string_view key, long long value)
{
    SavesHelper::SaveCacheInt64(Text(key), value);
}

void ScriptSaveCacheFloat(std::string_view key, float value)
{
    SavesHelper::SaveCacheFloat(Text(key), value);
}

LuaText ScriptGetCacheString(std::string_view key)
{
    return Hold(SavesHelper::GetCacheString(Text(key)));
}

int ScriptGetCacheInt(std::string_view key)
{
    return SavesHelper::GetCacheInt(Text(key));
}

LuaInt64 ScriptGetCacheInt64(std::string_view key)
{
    // The braces build a LuaInt64, whose LuaResult above does the push.
    return {SavesHelper::GetCacheInt64(Text(key))};
}

float ScriptGetCacheFloat(std::string_view key)
{
    return SavesHelper::GetCacheFloat(Text(key));
}
}

// Built on the first call and kept for the life of the process. Method binds members directly,
// SelfFunction binds free functions that take the object first, and Function binds those without
// one. Methods with text go through the wrappers, whose string_view and LuaText types stand in for
// the helper's std::string. The quoted names are what scripts call, so a rename here must go with
// one in the scripts.
const Orvane::LuaClassDef& SavesHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<SavesHelper>("Skyhaul::SavesHelper")
            .Method("GetTipOccurrenceCount", &SavesHelper::GetTipOccurrenceCount)
            .Method("SetTipOccurrenceCount", &SavesHelper::SetTipOccurrenceCount)
            .SelfFunction("SetForcedTip", &ScriptSetForcedTip)
            .Method("GetForcedTipLocNr", &SavesHelper::GetForcedTipLocNr)
            .SelfFunction("GetForcedTipID", &ScriptGetForcedTipID)
            .SelfFunction("GetForcedAddonTipID", &ScriptGetForcedAddonTipID)
            .Function("GetSessionID", &SavesHelper::GetSessionID)
            .Function("CheckCache", &ScriptCheckCache)
            .Function("SaveCacheString", &ScriptSaveCacheString)
            .Function("SaveCacheInt", &ScriptSaveCacheInt)
            .Function("SaveCacheInt64", &ScriptSaveCacheInt64)
            .Function("SaveCacheFloat", &ScriptSaveCacheFloat)
            .Function("GetCacheString", &ScriptGetCacheString)
            .Function("GetCacheInt", &ScriptGetCacheInt)
            .Function("GetCacheInt64", &ScriptGetCacheInt64)
            .Function("GetCacheFloat", &ScriptGetCacheFloat)
            .Build();
    return def;
}
}
