// The script side of the text sources: the interface's table with the kind id, GetThis (the handle
// of the most derived exposed class) and the text, and the two kinds' tables.
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSourceScripts.h"

namespace Orvane::Layout
{
namespace
{
// Exposes text sources to scripts through three method tables: one for the interface, one for
// plain texts and one for phrases. Small free functions take the source as their first argument
// and pass the call to its ordinary methods, so a script sets a text or phrase id through the same
// setters as C++ code. The text and the kind id are registered on the interface's table alone; the
// other two tables add GetBaseObject as the link to the interface, along with their own functions.
// Each table is built when first asked for and then kept.
const char* TextOf(ITextSource* source)
{
    return source->GetText();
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
                                       .SelfFunction("GetTypeID", &TypeIdOf<ITextSource>)
                                       .SelfFunction("GetThis", &ThisOf<ITextSource, ITextSource>)
                                       .SelfFunction("GetText", &TextOf)
                                       .Build();
    return def;
}

const LuaClassDef& CPlainText::GetLuaClassDef()
{
    // There is no text getter here: a script holding the plain text's handle reads the text
    // through the interface that GetBaseObject gives.
    static const LuaClassDef def = LuaClassBuilder<CPlainText>("Orvane::Layout::CPlainText")
                                       .SelfFunction("GetBaseObject", &BaseOf<ITextSource, CPlainText>)
                                       .SelfFunction("GetThis", &ThisOf<ITextSource, CPlainText>)
                                       .SelfFunction("SetText", &SetPlainText)
                                       .Build();
    return def;
}

const LuaClassDef& CPhraseText::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CPhraseText>("Orvane::Layout::CPhraseText")
                                       .SelfFunction("GetBaseObject", &BaseOf<ITextSource, CPhraseText>)
                                       .SelfFunction("GetThis", &ThisOf<ITextSource, CPhraseText>)
                                       .SelfFunction("SetPhraseID", &SetPhraseId)
                                       .SelfFunction("GetPhraseID", &PhraseIdOf)
                                       .Build();
    return def;
}
}
