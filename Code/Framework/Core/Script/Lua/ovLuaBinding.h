// The binding templates for a class's binding file: the method-table description (LuaClassDef) and its
// builder, the method and function thunks (one per signature, the callee travelling in the closure's two
// upvalues), the argument checks with their error texts, the argument readers and result pushers, and
// the casts from handles back to objects. Includes the Lua headers: include it from binding sources only.
//
// A handle is a 16-byte full userdata: word 0 the object, word 1 the owned flag. A class metatable,
// registered as "LuaExposed.<qualified class name>", holds one closure per method, one 16-byte userdata
// per property (word 0 the accessor, word 1 the member's offset), "count" (live handles using it),
// "__type" (the qualified name), "__name", and the metamethods "__index", "__newindex" and "__gc".
//
// Value types: a math type is read from and pushed as a table once it opts in (Vector2, Vector3 and RGBA
// do), e.g.
//     template <> struct Orvane::LuaValueType<Vector2> : Orvane::LuaVector2Type {};
// (fields x, y), LuaVector3Type (x, y, z) or LuaColourType (bytes r, g, b, a; type text "RGBA").
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/PlinthMath.h"

#include <lua5.3/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvane
{
// Get or set one property of an object: get pushes the value and returns 1; set reads stack index 3
// (a value of the wrong kind is ignored) and returns 0.
using LuaPropertyAccessor = int (*)(lua_State* interpreter, void* object, std::uintptr_t offset, bool set);

struct LuaClassEntry
{
    const char* name = nullptr;
    // A method or function: its thunk and the callee's representation, bit for bit.
    lua_CFunction thunk = nullptr;
    std::uint64_t words[2] = {0, 0};
    // A property (thunk null).
    LuaPropertyAccessor accessor = nullptr;
    std::uintptr_t offset = 0;
};

struct LuaClassDef
{
    std::string name;
    std::string registryKey;
    std::vector<LuaClassEntry> entries;
    // Deletes the object of an owning handle; null when the class cannot be deleted from here.
    void (*destroy)(void* object) = nullptr;
    const void* typeTag = nullptr;
    // The metatable last recognised as this class's, the metatable generation it was seen in and the
    // registry reference of the key "__type" in its state; saves the registry lookups of a cast and the
    // interning of the key while no metatable has been dropped.
    mutable const void* seenMetatable = nullptr;
    mutable std::uint32_t seenGeneration = 0;
    mutable int seenTypeKey = 0;
};

enum class LuaValueKind
{
    Vector2,
    Vector3,
    Colour
};

template <typename T> struct LuaValueType
{
    static constexpr bool kIsValue = false;
};

struct LuaVector2Type
{
    static constexpr bool kIsValue = true;
    static constexpr LuaValueKind kKind = LuaValueKind::Vector2;
    static constexpr const char* kName = "Vector2";
    static constexpr const char* kConstName = "const Vector2";
};

struct LuaVector3Type
{
    static constexpr bool kIsValue = true;
    static constexpr LuaValueKind kKind = LuaValueKind::Vector3;
    static constexpr const char* kName = "Vector3";
    static constexpr const char* kConstName = "const Vector3";
};

struct LuaColourType
{
    static constexpr bool kIsValue = true;
    static constexpr LuaValueKind kKind = LuaValueKind::Colour;
    static constexpr const char* kName = "RGBA";
    static constexpr const char* kConstName = "const RGBA";
};

// The engine's own math types travel as tables.
template <> struct LuaValueType<Vector2> : LuaVector2Type
{
};
// Three floats; w reads 0 and is not written.
template <> struct LuaValueType<Vector3> : LuaVector3Type
{
};
template <> struct LuaValueType<RGBA> : LuaColourType
{
};

namespace LuaDetail
{
template <typename> inline constexpr bool kAlwaysFalse = false;

struct Handle
{
    void* object;
    std::uint64_t owned;
};
static_assert(sizeof(Handle) == 16, "a handle is two 64-bit words");

// The object of a handle of exactly this class, or null; a value that is not a userdata with a metatable
// raises "Failed to cast table".
void* MatchHandle(lua_State* interpreter, int index, const LuaClassDef& def);
// Raises "Lua parameter mismatch: ..." for a 1-based parameter number.
int RaiseParameterMismatch(lua_State* interpreter, std::size_t number, const char* typeText);
// Raises the Lua error for a C++ exception caught at the binding boundary.
int RaiseCppException(lua_State* interpreter, const char* what);

// Raw table fields by name; a missing or non-numeric field reads 0.
void ReadFloats(lua_State* interpreter, int index, const char* const* names, float* values, int count);
void ReadBytes(lua_State* interpreter, int index, const char* const* names, std::uint8_t* values, int count);
void PushFloats(lua_State* interpreter, const char* const* names, const float* values, int count);
void PushBytes(lua_State* interpreter, const char* const* names, const std::uint8_t* values, int count);

int FloatProperty(lua_State* interpreter, void* object, std::uintptr_t offset, bool set);
int Vector2Property(lua_State* interpreter, void* object, std::uintptr_t offset, bool set);
int ColourProperty(lua_State* interpreter, void* object, std::uintptr_t offset, bool set);

inline const char* const kVectorFields[] = {"x", "y", "z"};
inline const char* const kColourFields[] = {"r", "g", "b", "a"};

template <typename F> void StoreWords(F callee, std::uint64_t (&words)[2])
{
    static_assert(sizeof(F) <= sizeof(words), "a callee fits in two words");
    words[0] = words[1] = 0;
    std::memcpy(words, &callee, sizeof(F));
}

// With kSecondWordZero the second upvalue is known to hold 0 and is not read.
template <typename F, bool kSecondWordZero = false> F LoadWords(lua_State* interpreter)
{
    std::uint64_t words[2] = {0, 0};
    for (int i = 0; i < (kSecondWordZero ? 1 : 2); ++i) {
        const lua_Number number = lua_tonumberx(interpreter, lua_upvalueindex(i + 1), nullptr);
        std::memcpy(&words[i], &number, sizeof(number));
    }
    F callee;
    std::memcpy(&callee, words, sizeof(F));
    return callee;
}
}

template <typename C> bool LuaIsType(lua_State* interpreter, int index)
{
    return LuaDetail::MatchHandle(interpreter, index, LuaDetail::ClassDefOf<std::remove_const_t<C>>()) !=
           nullptr;
}

template <typename C> C* LuaCastTable(lua_State* interpreter, int index)
{
    return static_cast<C*>(
        LuaDetail::MatchHandle(interpreter, index, LuaDetail::ClassDefOf<std::remove_const_t<C>>()));
}

// Argument checking and reading by parameter type: Check accepts the value at a stack index, Get reads
// it, TryGet does both at once (into a trivially destructible form, so that a mismatch can still be
// raised afterwards), TypeName is the type text of the mismatch message.
template <typename T, typename = void> struct LuaParameter
{
    static_assert(LuaDetail::kAlwaysFalse<T>, "unsupported parameter type for a Lua binding");
};

template <> struct LuaParameter<const char*>
{
    static bool Check(lua_State* l, int index) { return lua_isstring(l, index) != 0; }
    static const char* Get(lua_State* l, int index) { return lua_tolstring(l, index, nullptr); }
    static bool TryGet(lua_State* l, int index, const char*& out)
    {
        out = lua_tolstring(l, index, nullptr);
        return out != nullptr;
    }
    static const char* TypeName() { return "const char*"; }
};

template <> struct LuaParameter<std::string_view>
{
    static bool Check(lua_State* l, int index) { return lua_isstring(l, index) != 0; }
    static std::string_view Get(lua_State* l, int index)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(l, index, &length);
        return std::string_view(text, length);
    }
    static bool TryGet(lua_State* l, int index, std::string_view& out)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(l, index, &length);
        out = text ? std::string_view(text, length) : std::string_view();
        return text != nullptr;
    }
    static const char* TypeName() { return "std::string_view"; }
};

template <> struct LuaParameter<bool>
{
    static bool Check(lua_State* l, int index) { return lua_isboolean(l, index); }
    static bool Get(lua_State* l, int index) { return lua_toboolean(l, index) != 0; }
    static bool TryGet(lua_State* l, int index, bool& out)
    {
        out = lua_toboolean(l, index) != 0;
        return lua_isboolean(l, index);
    }
    static const char* TypeName() { return "bool"; }
};

namespace LuaDetail
{
template <typename T> struct IntegerParameter
{
    static bool Check(lua_State* l, int index) { return lua_isnumber(l, index) != 0; }
    // Truncated to the parameter's width.
    static T Get(lua_State* l, int index) { return static_cast<T>(lua_tointegerx(l, index, nullptr)); }
    static bool TryGet(lua_State* l, int index, T& out)
    {
        int isInteger = 0;
        out = static_cast<T>(lua_tointegerx(l, index, &isInteger));
        // A number without an integer value (1.5) is accepted and reads 0, as lua_tointegerx gives.
        return isInteger != 0 || lua_isnumber(l, index) != 0;
    }
};

template <typename T> struct NumberParameter
{
    static bool Check(lua_State* l, int index) { return lua_isnumber(l, index) != 0; }
    static T Get(lua_State* l, int index) { return static_cast<T>(lua_tonumberx(l, index, nullptr)); }
    static bool TryGet(lua_State* l, int index, T& out)
    {
        int isNumber = 0;
        out = static_cast<T>(lua_tonumberx(l, index, &isNumber));
        return isNumber != 0;
    }
};
}

template <> struct LuaParameter<int> : LuaDetail::IntegerParameter<int>
{
    static const char* TypeName() { return "int"; }
};
template <> struct LuaParameter<unsigned int> : LuaDetail::IntegerParameter<unsigned int>
{
    static const char* TypeName() { return "unsigned int"; }
};
template <> struct LuaParameter<unsigned char> : LuaDetail::IntegerParameter<unsigned char>
{
    static const char* TypeName() { return "byte"; }
};
template <> struct LuaParameter<long long> : LuaDetail::IntegerParameter<long long>
{
    static const char* TypeName() { return "long long"; }
};
template <> struct LuaParameter<unsigned long long> : LuaDetail::IntegerParameter<unsigned long long>
{
    static const char* TypeName() { return "unsigned long long"; }
};
template <> struct LuaParameter<float> : LuaDetail::NumberParameter<float>
{
    static const char* TypeName() { return "float"; }
};
template <> struct LuaParameter<double> : LuaDetail::NumberParameter<double>
{
    static const char* TypeName() { return "double"; }
};

// Any Lua value, referenced from its slot (which stays on the stack).
template <> struct LuaParameter<LuaObject>
{
    static bool Check(lua_State*, int) { return true; }
    static LuaObject Get(lua_State* l, int index) { return LuaObject(l, index, false); }
    // Keeps the slot; the reference is made once every argument has been checked, and the object only
    // once no error can be raised any more.
    static bool TryGet(lua_State* l, int index, int& slot)
    {
        slot = lua_absindex(l, index);
        return true;
    }
    static const char* TypeName() { return "LuaObject"; }
};

// A pointer to an exposed class: a handle of exactly that class. A value that is no handle at all raises
// "Failed to cast table" during the check.
template <typename C> struct LuaParameter<C*, std::enable_if_t<std::is_class_v<C>>>
{
    static bool Check(lua_State* l, int index) { return LuaIsType<C>(l, index); }
    static C* Get(lua_State* l, int index) { return LuaCastTable<C>(l, index); }
    static bool TryGet(lua_State* l, int index, C*& out)
    {
        out = LuaCastTable<C>(l, index);
        return out != nullptr;
    }
    static const char* TypeName() { return std::remove_const_t<C>::GetLuaClassDef().name.c_str(); }
};

template <typename T> struct LuaParameter<T, std::enable_if_t<LuaValueType<T>::kIsValue>>
{
    static bool Check(lua_State* l, int index) { return lua_istable(l, index); }
    static T Get(lua_State* l, int index)
    {
        T value{};
        if constexpr (LuaValueType<T>::kKind == LuaValueKind::Colour) {
            std::uint8_t bytes[4];
            LuaDetail::ReadBytes(l, index, LuaDetail::kColourFields, bytes, 4);
            value.r = bytes[0];
            value.g = bytes[1];
            value.b = bytes[2];
            value.a = bytes[3];
        } else if constexpr (LuaValueType<T>::kKind == LuaValueKind::Vector2) {
            float floats[2];
            LuaDetail::ReadFloats(l, index, LuaDetail::kVectorFields, floats, 2);
            value.x = floats[0];
            value.y = floats[1];
        } else {
            float floats[3];
            LuaDetail::ReadFloats(l, index, LuaDetail::kVectorFields, floats, 3);
            value.x = floats[0];
            value.y = floats[1];
            value.z = floats[2];
        }
        return value;
    }
    static bool TryGet(lua_State* l, int index, T& out)
    {
        if (!lua_istable(l, index))
            return false;
        out = Get(l, index);
        return true;
    }
    static const char* TypeName() { return LuaValueType<T>::kName; }
};

// Result pushing by result type.
template <typename T, typename = void> struct LuaResult
{
    static_assert(LuaDetail::kAlwaysFalse<T>, "unsupported result type for a Lua binding");
};

template <> struct LuaResult<bool>
{
    static void Push(lua_State* l, bool value) { lua_pushboolean(l, value ? 1 : 0); }
};
template <> struct LuaResult<int>
{
    static void Push(lua_State* l, int value) { lua_pushinteger(l, value); }
};
template <> struct LuaResult<unsigned int>
{
    static void Push(lua_State* l, unsigned int value)
    {
        lua_pushinteger(l, static_cast<lua_Integer>(value));
    }
};
template <> struct LuaResult<float>
{
    static void Push(lua_State* l, float value) { lua_pushnumber(l, value); }
};
template <> struct LuaResult<const char*>
{
    static void Push(lua_State* l, const char* value)
    {
        if (value)
            lua_pushstring(l, value);
        else
            lua_pushnil(l);
    }
};
// A Lua value that its holder keeps, returned by where it is held: pushed as the value itself (nil for
// none), so that a script gets the very table the object holds.
struct LuaValueRef
{
    const LuaObject* value;
};
template <> struct LuaResult<LuaValueRef>
{
    static void Push(lua_State* l, LuaValueRef ref)
    {
        if (ref.value)
            ref.value->Push(l);
        else
            lua_pushnil(l);
    }
};
template <typename C> struct LuaResult<C*, std::enable_if_t<std::is_class_v<C>>>
{
    static void Push(lua_State* l, C* value)
    {
        using Exposed = std::remove_const_t<C>;
        LuaExposed<Exposed>::Push(l, const_cast<Exposed*>(value));
    }
};
template <typename T> struct LuaResult<T, std::enable_if_t<LuaValueType<T>::kIsValue>>
{
    static void Push(lua_State* l, const T& value)
    {
        if constexpr (LuaValueType<T>::kKind == LuaValueKind::Colour) {
            const std::uint8_t bytes[4] = {value.r, value.g, value.b, value.a};
            LuaDetail::PushBytes(l, LuaDetail::kColourFields, bytes, 4);
        } else if constexpr (LuaValueType<T>::kKind == LuaValueKind::Vector2) {
            const float floats[2] = {value.x, value.y};
            LuaDetail::PushFloats(l, LuaDetail::kVectorFields, floats, 2);
        } else {
            const float floats[3] = {value.x, value.y, value.z};
            LuaDetail::PushFloats(l, LuaDetail::kVectorFields, floats, 3);
        }
    }
};

namespace LuaDetail
{
// How a bound parameter is held while the callee runs: by value, or the pointer itself.
template <typename P> using Stored = std::conditional_t<std::is_pointer_v<P>, P, std::decay_t<P>>;
// How it is held between the checks and the call: a Lua value as its slot and then as its registry
// reference, everything else as stored.
template <typename P>
using PreStored = std::conditional_t<std::is_same_v<Stored<P>, LuaObject>, int, Stored<P>>;

// Turns the slot of a Lua value into a registry reference. Making one can raise (memory), so it happens
// while the arguments are plain integers; a reference made before such an error stays in the registry.
template <typename P> void Anchor(lua_State* l, PreStored<P>& pre)
{
    if constexpr (std::is_same_v<Stored<P>, LuaObject>) {
        lua_pushvalue(l, pre);
        pre = luaL_ref(l, LUA_REGISTRYINDEX);
    } else {
        (void)l;
        (void)pre;
    }
}

// Builds the argument; raises nothing.
template <typename P> Stored<P> Finish(PreStored<P>& pre)
{
    if constexpr (std::is_same_v<Stored<P>, LuaObject>)
        return LuaObject::FromReference(pre);
    else
        return pre;
}

template <typename P> void CheckParameterKind()
{
    static_assert(!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "bound parameters are taken by value or by constant reference");
}

template <typename P> const char* ParameterText()
{
    using T = Stored<P>;
    if constexpr (std::is_reference_v<P> && LuaValueType<T>::kIsValue)
        return LuaValueType<T>::kConstName;
    else
        return LuaParameter<T>::TypeName();
}

template <typename... P, std::size_t... I> bool CheckParameters(lua_State* l, std::index_sequence<I...>)
{
    constexpr int count = static_cast<int>(sizeof...(P));
    std::size_t failed = 0;
    const char* typeText = nullptr;
    // Left to right, stopping at the first failure; argument i sits at index -(count - i + 1).
    (void)((LuaParameter<Stored<P>>::Check(l, static_cast<int>(I) - count)
                ? true
                : (failed = I + 1, typeText = ParameterText<P>(), false)) &&
           ...);
    if (failed != 0)
        RaiseParameterMismatch(l, failed, typeText);
    return true;
}
}

// Checks the n arguments of a bound callee, read from the top of the stack; raises the mismatch error.
template <typename... P> bool LuaCheckParameter(lua_State* interpreter)
{
    (LuaDetail::CheckParameterKind<P>(), ...);
    return LuaDetail::CheckParameters<P...>(interpreter, std::index_sequence_for<P...>{});
}

namespace LuaDetail
{
// Checks and reads the arguments in order, stopping at the first mismatch, which is raised (nothing with
// a destructor is live yet); argument i sits at index -(count - i + 1).
template <typename... A, std::size_t... I>
void ReadParameters(lua_State* l, std::tuple<PreStored<A>...>& values, std::index_sequence<I...>)
{
    (CheckParameterKind<A>(), ...);
    static_assert(std::is_trivially_destructible_v<std::tuple<PreStored<A>...>>,
                  "arguments are held in a trivially destructible form until the call");
    constexpr int count = static_cast<int>(sizeof...(A));
    std::size_t failed = 0;
    const char* typeText = nullptr;
    (void)((LuaParameter<Stored<A>>::TryGet(l, static_cast<int>(I) - count, std::get<I>(values))
                ? true
                : (failed = I + 1, typeText = ParameterText<A>(), false)) &&
           ...);
    if (failed != 0)
        RaiseParameterMismatch(l, failed, typeText);
}

template <typename... A, std::size_t... I>
void AnchorParameters(lua_State* l, std::tuple<PreStored<A>...>& pre, std::index_sequence<I...>)
{
    (Anchor<A>(l, std::get<I>(pre)), ...);
    (void)l;
    (void)pre;
}

// Calls with the arguments read and anchored before and hands back the result; the argument values are
// gone before the result is pushed, so nothing with a destructor is live while pushing (which may raise).
template <typename R, typename... A, typename Invoke, std::size_t... I>
std::conditional_t<std::is_void_v<R>, void, std::decay_t<R>>
ApplyParameters(std::tuple<PreStored<A>...>& pre, Invoke&& invoke, std::index_sequence<I...>)
{
    std::tuple<Stored<A>...> values{Finish<A>(std::get<I>(pre))...};
    (void)values;
    return invoke(std::move(std::get<I>(values))...);
}

template <typename P, typename = void> struct MayBeLeftOut : std::false_type
{
};
// A parameter type that declares kMayBeLeftOut reads nil when the call stops before it.
template <typename P>
struct MayBeLeftOut<P, std::void_t<decltype(LuaParameter<P>::kMayBeLeftOut)>>
    : std::bool_constant<LuaParameter<P>::kMayBeLeftOut>
{
};

template <typename... A> constexpr bool LastMayBeLeftOut()
{
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return MayBeLeftOut<Stored<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>>::value;
}

template <typename F> struct Callable;

#define ORVANE_LUA_MEMBER_CALLABLE(QUALIFIERS)                                                               \
    template <typename R, typename C, typename... A> struct Callable<R (C::*)(A...) QUALIFIERS>              \
    {                                                                                                        \
        using Result = R;                                                                                    \
        using Class = C;                                                                                     \
        static constexpr bool kMember = true;                                                                \
        static constexpr int kArity = static_cast<int>(sizeof...(A));                                        \
        static constexpr bool kLastMayBeLeftOut = LastMayBeLeftOut<A...>();                                  \
        using Arguments = std::tuple<PreStored<A>...>;                                                       \
        static void Read(lua_State* l, Arguments& pre)                                                       \
        {                                                                                                    \
            ReadParameters<A...>(l, pre, std::index_sequence_for<A...>{});                                   \
        }                                                                                                    \
        static void Anchor(lua_State* l, Arguments& pre)                                                     \
        {                                                                                                    \
            AnchorParameters<A...>(l, pre, std::index_sequence_for<A...>{});                                 \
        }                                                                                                    \
        template <typename Invoke> static decltype(auto) Apply(Arguments& pre, Invoke&& invoke)              \
        {                                                                                                    \
            return ApplyParameters<R, A...>(pre, std::forward<Invoke>(invoke),                               \
                                            std::index_sequence_for<A...>{});                                \
        }                                                                                                    \
    };

#define ORVANE_LUA_FREE_CALLABLE(QUALIFIERS)                                                                 \
    template <typename R, typename... A> struct Callable<R (*)(A...) QUALIFIERS>                             \
    {                                                                                                        \
        using Result = R;                                                                                    \
        static constexpr bool kMember = false;                                                               \
        static constexpr int kArity = static_cast<int>(sizeof...(A));                                        \
        static constexpr bool kLastMayBeLeftOut = LastMayBeLeftOut<A...>();                                  \
        using Arguments = std::tuple<PreStored<A>...>;                                                       \
        static void Read(lua_State* l, Arguments& pre)                                                       \
        {                                                                                                    \
            ReadParameters<A...>(l, pre, std::index_sequence_for<A...>{});                                   \
        }                                                                                                    \
        static void Anchor(lua_State* l, Arguments& pre)                                                     \
        {                                                                                                    \
            AnchorParameters<A...>(l, pre, std::index_sequence_for<A...>{});                                 \
        }                                                                                                    \
        template <typename Invoke> static decltype(auto) Apply(Arguments& pre, Invoke&& invoke)              \
        {                                                                                                    \
            return ApplyParameters<R, A...>(pre, std::forward<Invoke>(invoke),                               \
                                            std::index_sequence_for<A...>{});                                \
        }                                                                                                    \
    };

ORVANE_LUA_MEMBER_CALLABLE()
ORVANE_LUA_MEMBER_CALLABLE(const)
ORVANE_LUA_MEMBER_CALLABLE(noexcept)
ORVANE_LUA_MEMBER_CALLABLE(const noexcept)
ORVANE_LUA_FREE_CALLABLE()
ORVANE_LUA_FREE_CALLABLE(noexcept)

#undef ORVANE_LUA_MEMBER_CALLABLE
#undef ORVANE_LUA_FREE_CALLABLE

constexpr std::size_t kExceptionTextSize = 256;

// The one place where C++ exceptions stop: the body runs inside try, and the Lua error is raised after
// the catch block has ended, since lua_error longjmps. The body itself must not raise a Lua error.
template <typename Body> int Protected(lua_State* l, Body&& body)
{
    char what[kExceptionTextSize];
    bool failed = false;
    int results = 0;
    try {
        results = body();
    } catch (const std::exception& exception) {
        std::strncpy(what, exception.what(), sizeof(what) - 1);
        what[sizeof(what) - 1] = '\0';
        failed = true;
    } catch (...) {
        std::strncpy(what, "unknown exception", sizeof(what));
        failed = true;
    }
    if (failed)
        return RaiseCppException(l, what);
    return results;
}

// Anchors the arguments, calls inside the exception boundary, then pushes the result. The callee must
// leave the stack as it found it. Anchoring and pushing can raise (memory), so both happen outside the
// boundary with only trivially destructible values live, and the stack checks are plain calls after them.
template <typename T, typename Invoke>
int CallAndPush(lua_State* l, typename T::Arguments& pre, Invoke&& invoke)
{
    using R = typename T::Result;
    T::Anchor(l, pre);
    const int top = LuaDebugTop(l);
    if constexpr (std::is_void_v<R>) {
        Protected(l, [&pre, &invoke]() {
            T::Apply(pre, std::forward<Invoke>(invoke));
            return 0;
        });
        LuaCheckStack(l, top, 0);
        return 0;
    } else {
        using Value = std::decay_t<R>;
        static_assert(std::is_trivially_destructible_v<Value>, "a bound result is pushed with nothing live");
        std::optional<Value> result;
        Protected(l, [&pre, &invoke, &result]() {
            result.emplace(T::Apply(pre, std::forward<Invoke>(invoke)));
            return 0;
        });
        LuaCheckStack(l, top, 0);
        LuaResult<Value>::Push(l, *result);
        LuaCheckStack(l, top, 1);
        return 1;
    }
}

// The arguments are the last values on the stack, so with one too few the first one is read from self's
// slot (h:SetOffset(1) fails on parameter 1, m:Keep() keeps m). Only a call that brought fewer values
// than the callee reads gets nils below them, so that no index reaches outside the call's frame. A
// callee whose last parameter may be left out is read from just after self instead, nils filling the end.
template <typename T> void EnsureSlots(lua_State* l, int selfSlots)
{
    if constexpr (T::kLastMayBeLeftOut) {
        if (lua_gettop(l) < T::kArity + selfSlots)
            lua_settop(l, T::kArity + selfSlots);
    } else {
        const int missing = T::kArity - lua_gettop(l);
        if (missing > 0) {
            lua_settop(l, T::kArity);
            lua_rotate(l, 1, missing);
        }
    }
}

// Order of a call: check and read the arguments, rebuild the member pointer, cast self (a handle of
// another class ends the call with no results), then call inside the exception boundary.
template <typename C, typename F, bool kSecondWordZero> int MethodThunk(lua_State* l)
{
    using T = Callable<F>;
    static_assert(T::kArity <= 16, "too many parameters for a Lua binding");
    EnsureSlots<T>(l, 1);
    typename T::Arguments pre{};
    if constexpr (T::kArity > 0)
        T::Read(l, pre);
    const F method = LoadWords<F, kSecondWordZero>(l);
    C* handleObject = LuaCastTable<C>(l, 1);
    if (!handleObject)
        return 0;
    // Called on the class that declares the member, so a base's member keeps its own pointer type.
    typename T::Class* self = handleObject;
    return CallAndPush<T>(l, pre, [self, method](auto&&... args) -> decltype(auto) {
        return (self->*method)(std::forward<decltype(args)>(args)...);
    });
}

template <typename F> int FunctionThunk(lua_State* l)
{
    using T = Callable<F>;
    static_assert(T::kArity <= 16, "too many parameters for a Lua binding");
    EnsureSlots<T>(l, 0);
    typename T::Arguments pre{};
    if constexpr (T::kArity > 0)
        T::Read(l, pre);
    const F function = LoadWords<F>(l);
    return CallAndPush<T>(l, pre, [function](auto&&... args) -> decltype(auto) {
        return function(std::forward<decltype(args)>(args)...);
    });
}

template <typename F> struct SelfCallable;
template <typename R, typename S, typename... A> struct SelfCallable<R (*)(S*, A...)>
{
    using Self = S;
    using Rest = Callable<R (*)(A...)>;
};

// A free function standing for a method: its first parameter is self, cast as a method's self is (a
// handle of another class ends the call with no results); the others are read as a method's arguments.
template <typename C, typename F> int SelfFunctionThunk(lua_State* l)
{
    using T = typename SelfCallable<F>::Rest;
    static_assert(T::kArity <= 16, "too many parameters for a Lua binding");
    EnsureSlots<T>(l, 1);
    typename T::Arguments pre{};
    if constexpr (T::kArity > 0)
        T::Read(l, pre);
    const F function = LoadWords<F>(l);
    C* handleObject = LuaCastTable<C>(l, 1);
    if (!handleObject)
        return 0;
    typename SelfCallable<F>::Self* self = handleObject;
    return CallAndPush<T>(l, pre, [self, function](auto&&... args) -> decltype(auto) {
        return function(self, std::forward<decltype(args)>(args)...);
    });
}

template <typename C> void DeleteObject(void* object)
{
    delete static_cast<C*>(object);
}
}

// Builds a class's method table description, in the order the entries are added.
template <typename C> class LuaClassBuilder
{
public:
    explicit LuaClassBuilder(const char* qualifiedName)
    {
        m_Def.name = qualifiedName;
        m_Def.registryKey = std::string("LuaExposed.") + qualifiedName;
        m_Def.typeTag = &LuaTypeTag<C>::kId;
        if constexpr (std::is_destructible_v<C>)
            m_Def.destroy = &LuaDetail::DeleteObject<C>;
    }

    // A member function of C or of one of its bases.
    template <typename F> LuaClassBuilder& Method(const char* name, F method)
    {
        using T = LuaDetail::Callable<F>;
        static_assert(T::kMember, "Method takes a member function; use Function for the others");
        static_assert(std::is_base_of_v<typename T::Class, C>, "the method belongs to another class");
        LuaClassEntry entry;
        entry.name = name;
        LuaDetail::StoreWords<F>(method, entry.words);
        // Most member pointers need no second word (no this-adjustment); their thunk skips reading it.
        entry.thunk =
            entry.words[1] == 0 ? &LuaDetail::MethodThunk<C, F, true> : &LuaDetail::MethodThunk<C, F, false>;
        m_Def.entries.push_back(entry);
        return *this;
    }

    // A static or free function: no self, the arguments are read from the top of the stack.
    template <typename F> LuaClassBuilder& Function(const char* name, F function)
    {
        using T = LuaDetail::Callable<F>;
        static_assert(!T::kMember, "Function takes a plain function; use Method for members");
        LuaClassEntry entry;
        entry.name = name;
        entry.thunk = &LuaDetail::FunctionThunk<F>;
        LuaDetail::StoreWords<F>(function, entry.words);
        m_Def.entries.push_back(entry);
        return *this;
    }

    // A free function taking self (C or one of its bases) first, called as a method.
    template <typename F> LuaClassBuilder& SelfFunction(const char* name, F function)
    {
        using Self = typename LuaDetail::SelfCallable<F>::Self;
        static_assert(std::is_base_of_v<Self, C>, "self belongs to another class");
        LuaClassEntry entry;
        entry.name = name;
        entry.thunk = &LuaDetail::SelfFunctionThunk<C, F>;
        LuaDetail::StoreWords<F>(function, entry.words);
        m_Def.entries.push_back(entry);
        return *this;
    }

    // A float, Vector2 or colour data member of C or of one of its bases.
    template <typename M, typename B> LuaClassBuilder& Property(const char* name, M B::*member)
    {
        static_assert(std::is_base_of_v<B, C>, "the member belongs to another class");
        M C::*own = member;
        std::ptrdiff_t offset = 0;
        static_assert(sizeof(own) == sizeof(offset), "a data member pointer is its offset");
        std::memcpy(&offset, &own, sizeof(offset));

        LuaClassEntry entry;
        entry.name = name;
        entry.offset = static_cast<std::uintptr_t>(offset);
        if constexpr (std::is_same_v<M, float>) {
            entry.accessor = &LuaDetail::FloatProperty;
        } else if constexpr (LuaValueType<M>::kIsValue && LuaValueType<M>::kKind == LuaValueKind::Vector2) {
            static_assert(sizeof(M) == 2 * sizeof(float), "a Vector2 property is two floats");
            entry.accessor = &LuaDetail::Vector2Property;
        } else if constexpr (LuaValueType<M>::kIsValue && LuaValueType<M>::kKind == LuaValueKind::Colour) {
            static_assert(sizeof(M) == 4, "a colour property is four bytes r, g, b, a");
            entry.accessor = &LuaDetail::ColourProperty;
        } else {
            static_assert(LuaDetail::kAlwaysFalse<M>, "properties are float, Vector2 or colour members");
        }
        m_Def.entries.push_back(entry);
        return *this;
    }

    LuaClassDef Build() { return std::move(m_Def); }

private:
    LuaClassDef m_Def;
};
}
