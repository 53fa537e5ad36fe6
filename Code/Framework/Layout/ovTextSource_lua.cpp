// The script side of the text sources: the interface's table with the kind id, GetThis (the handle
// of the most derived exposed class) and the text, and the two kinds' tables.
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSourceScripts.h"

namespace Orvane::Layout
{
namespace
{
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
                                       .Function("GetTypeID", &TypeIdOf<ITextSource>)
                                       .Function("GetThis", &ThisOf<ITextSource, ITextSource>)
                                       .Function("GetText", &TextOf)
                                       .Build();
    return def;
}

const LuaClassDef& CPlainText::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CPlainText>("Orvane::Layout::CPlainText")
                                       .Function("GetThis", &ThisOf<ITextSource, CPlainText>)
                                       .Function("GetBaseObject", &BaseOf<ITextSource, CPlainText>)
                                       .Function("SetText", &SetPlainText)
                                       .Build();
    return def;
}

const LuaClassDef& CPhraseText::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CPhraseText>("Orvane::Layout::CPhraseText")
                                       .Function("GetThis", &ThisOf<ITextSource, CPhraseText>)
                                       .Function("GetBaseObject", &BaseOf<ITextSource, CPhraseText>)
                                       .Function("SetPhraseID", &SetPhraseId)
                                       .Function("GetPhraseID", &PhraseIdOf)
                                       .Build();
    return def;
}
}
