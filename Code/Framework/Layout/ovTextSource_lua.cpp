// The script side of the text sources: the interface's table with the kind id, GetThis (the handle
// of the most derived exposed class) and the text, and the two kinds' tables.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"

namespace Orvane::Layout
{
namespace
{
// What GetThis returns to the binding: the source whose virtual GetThis gives the value to push.
struct SThisHandle
{
    ITextSource* source;
};
}
}

namespace Orvane
{
template <> struct LuaResult<Layout::SThisHandle>
{
    static void Push(lua_State* l, const Layout::SThisHandle& value)
    {
        const LuaObject handle = value.source->GetThis();
        handle.Push(l);
    }
};
}

namespace Orvane::Layout
{
namespace
{
int TypeIdOf(ITextSource* source)
{
    return source->GetTypeID();
}

const char* TextOf(ITextSource* source)
{
    return source->GetText();
}

template <class C> SThisHandle ThisOf(C* source)
{
    return SThisHandle{source};
}

template <class C> ITextSource* BaseOf(C* source)
{
    return source;
}

void SetPlainText(CPlainText* source, const char* text)
{
    source->SetText(text);
}

void SetPhraseId(CPhraseText* source, const char* id)
{
    source->SetPhraseID(id);
}

const char* PhraseIdOf(CPhraseText* source)
{
    return source->GetPhraseID();
}
}

const LuaClassDef& ITextSource::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ITextSource>("Orvane::Layout::ITextSource")
                                       .Function("GetTypeID", &TypeIdOf)
                                       .Function("GetThis", &ThisOf<ITextSource>)
                                       .Function("GetText", &TextOf)
                                       .Build();
    return def;
}

const LuaClassDef& CPlainText::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CPlainText>("Orvane::Layout::CPlainText")
                                       .Function("GetThis", &ThisOf<CPlainText>)
                                       .Function("GetBaseObject", &BaseOf<CPlainText>)
                                       .Function("SetText", &SetPlainText)
                                       .Build();
    return def;
}

const LuaClassDef& CPhraseText::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CPhraseText>("Orvane::Layout::CPhraseText")
                                       .Function("GetThis", &ThisOf<CPhraseText>)
                                       .Function("GetBaseObject", &BaseOf<CPhraseText>)
                                       .Function("SetPhraseID", &SetPhraseId)
                                       .Function("GetPhraseID", &PhraseIdOf)
                                       .Build();
    return def;
}
}
