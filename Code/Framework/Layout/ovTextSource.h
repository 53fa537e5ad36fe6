// Text sources: what tells a text object which text to show. ITextSource is the interface of every
// kind: a literal text (ovPlainText.h), a dictionary phrase that follows the dictionary's language
// (ovPhraseText.h), and the render objects' own kinds. A source owns a copy of the change callback it
// is given and calls it when its text is set or its phrase named anew; a dictionary that reloads
// calls nobody, so the owner reads the text again at its next refresh.
//
// Script view "LuaExposed.Orvane::Layout::ITextSource" with GetTypeID, GetThis (the handle of the
// most derived exposed class) and GetText. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>

struct lua_State;

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class ITextSource : public LuaExposed<ITextSource>
{
public:
    enum EType : int32_t
    {
        TypePlain = 0,
        TypePhrase = 1,
        // The render objects' phrase source.
        TypeUser = 2,
    };
    using ChangeCallback = FunctionBase<void, ITextSource*>;

    virtual ~ITextSource();
    ITextSource(const ITextSource&) = delete;
    ITextSource& operator=(const ITextSource&) = delete;

    // The current text, or null. Valid until the text next changes.
    virtual const char* GetText() const = 0;
    // Keeps a copy of the callback (deleting the previous one); null removes it.
    virtual void SetChangeCallback(const ChangeCallback* callback) = 0;
    // A new source of the same kind and content, without callbacks; the caller owns it.
    virtual ITextSource* Clone() const = 0;
    // Whether the text can be read.
    virtual bool ResourcesAvailable() const = 0;
    virtual void RequestResources() = 0;
    virtual void ReleaseResources() = 0;
    // A reference to this object's handle of its most derived exposed class, in the current script
    // state; the interface gives its own handle.
    virtual LuaObject GetThis();

    int32_t GetTypeID() const { return m_TypeId; }

    static const LuaClassDef& GetLuaClassDef();

protected:
    explicit ITextSource(int32_t typeId) : m_TypeId(typeId) {}

    // The handle of the object as C in the current script state, made when it has none yet.
    template <class C> static LuaObject HandleOf(C* object)
    {
        lua_State* interpreter = CurrentInterpreter();
        LuaExposed<C>::Push(interpreter, object);
        return LuaObject(interpreter, -1, true);
    }
    // Replaces an owned callback with a copy of the new one (null removes it).
    static void StoreCallback(ChangeCallback*& slot, const ChangeCallback* callback);

private:
    // Fatal without a current script state.
    static lua_State* CurrentInterpreter();

    int32_t m_TypeId;
};
}
