// The script side of the substitutable phrase source: its handle, the interface's handle back, and
// the phrase id.
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Layout/ovSourceScripts.h"

namespace KettleCore
{
namespace Utilities
{
namespace
{
void PhraseTextSetId(PhraseText* source, const char* id)
{
    source->SetPhraseID(id);
}

// The pointer leads into the source's own id string, so it holds only until the id is set again or
// the source is deleted.
const char* PhraseTextIdOf(PhraseText* source)
{
    return source->GetPhraseID();
}
}

const Orvane::LuaClassDef& PhraseText::GetLuaClassDef()
{
    using Orvane::Layout::BaseOf;
    using Orvane::Layout::ITextSource;
    using Orvane::Layout::ThisOf;
    // Built on the first call and kept until the program ends, so every caller gets a reference to
    // the same definition and may hold on to it.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<PhraseText>("KettleCore::Utilities::PhraseText")
            .SelfFunction("GetBaseObject", &BaseOf<ITextSource, PhraseText>)
            .SelfFunction("GetThis", &ThisOf<ITextSource, PhraseText>)
            .SelfFunction("SetPhraseID", &PhraseTextSetId)
            .SelfFunction("GetPhraseID", &PhraseTextIdOf)
            .Build();
    return def;
}
}
}
