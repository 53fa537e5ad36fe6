// The error popup's text variables.
#include "Src/UI/Controllers/sh_ErrorTextReplacements.h"

#include "Plinth/Log.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/TextSystem.h"

#include <string>
#include <utility>

namespace Skyhaul
{
void SetErrorTextReplacements(BaseUnit*, int code, const char*, const char* domain)
{
    Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance();
    Plinth::Text::ReplacementCache* cache = text ? text->GetReplacementCache() : nullptr;
    if (!cache) {
        Plinth::Log("SetErrorTextReplacements: no text system; error %d of \"%s\" is not shown\n", code,
                    domain ? domain : "");
        return;
    }
    const std::pair<const char*, std::string> replacements[] = {
        {"errorId", std::to_string(code)},
        {"errorDomain", domain ? domain : ""},
        {"errorTxt", ""},
    };
    // The texts come from the services: plain, with no attribute runs, so nothing in them is markup.
    for (const auto& [name, value] : replacements) {
        const Plinth::Text::AttributedText entry(value, {});
        if (!cache->Set(name, entry))
            cache->Add(name, entry);
    }
}
}
