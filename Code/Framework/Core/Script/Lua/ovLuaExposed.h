// The base of every class exposed to Lua. An exposed class C derives publicly from LuaExposed<C>, which
// gives it a self-reference caching the object's Lua handle for C (one per state id), and declares
//     static const Orvane::LuaClassDef& GetLuaClassDef();
// defined in its binding file with Orvane::LuaClassBuilder (ovLuaBinding.h). A class derived from an
// exposed class and exposed itself derives from LuaExposed of both, declares its own GetLuaClassDef and
// so has one handle, with its own method table, per exposed class.
//
// Handles never own their objects: destroying the object detaches its handle (the handle loses its
// metatable), and collecting a handle never deletes the object.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <type_traits>

struct lua_State;

namespace Orvane
{
// A class's method table description; complete type in ovLuaBinding.h.
struct LuaClassDef;

// One address per class, to tie a LuaClassDef to the class it was built for.
template <typename C> struct LuaTypeTag
{
    static inline const char kId = 0;
};

namespace LuaDetail
{
// Every cast and push needs the description, and GetLuaClassDef is out of line in the binding file.
template <typename C> const LuaClassDef& ClassDefOf()
{
    static const LuaClassDef& def = C::GetLuaClassDef();
    return def;
}
}

// Pushes the object's handle for the current state id, creating it (and the class metatable) on first
// use; a null object pushes nil. typeTag is checked against the class the definition was built for.
void LuaPushExposed(lua_State* interpreter, void* object, LuaObject* self, const LuaClassDef& def,
                    const void* typeTag);
// Leaves the class metatable on the stack, creating and filling it when absent, and adds 1 to its "count".
void LuaRegisterMetatable(lua_State* interpreter, const LuaClassDef& def);

template <typename C> class LuaExposed
{
public:
    static void Push(lua_State* interpreter, C* object)
    {
        static_assert(std::is_base_of_v<LuaExposed<C>, C>,
                      "an exposed class derives from LuaExposed<itself>");
        LuaPushExposed(interpreter, object,
                       object ? &static_cast<LuaExposed<C>*>(object)->m_LuaSelf : nullptr,
                       LuaDetail::ClassDefOf<C>(), &LuaTypeTag<C>::kId);
    }
    static void RegisterMetatable(lua_State* interpreter)
    {
        LuaRegisterMetatable(interpreter, C::GetLuaClassDef());
    }

protected:
    LuaExposed() = default;
    // A copy is another object: it gets a handle of its own, and assignment keeps each object's handle.
    LuaExposed(const LuaExposed&) {}
    LuaExposed& operator=(const LuaExposed&) { return *this; }
    ~LuaExposed() { m_LuaSelf.ReleaseSelf(); }

private:
    LuaObject m_LuaSelf;
};
}
