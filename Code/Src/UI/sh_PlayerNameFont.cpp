// Player-name markup over the font fallback table, and releasing the table's fonts.
#include "Src/UI/sh_PlayerNameFont.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/UI/sh_FontFallbackTable.h"

namespace Skyhaul
{
namespace
{
// Turns a player name into markup that picks a fallback font for each stretch of characters, and
// puts that markup into text objects. The name is decoded from UTF-8 and filtered per
// user-perceived character, then each code point is looked up in the fallback table and the result
// is encoded back to UTF-8. The table has to be built first for any font to be found. Fonts
// dropped while building it are destroyed here too.
constexpr uint32_t kPlayerNameMarkCategories =
    Plinth::Unicode::kCategoryMn | Plinth::Unicode::kCategoryMc | Plinth::Unicode::kCategoryMe;
// Closes two tags because the font tag built by FallbackFontTag opens two, one for the font and
// one for the size.
constexpr char32_t kPlayerNameCloseTags[] = U"{:}{:}";
constexpr char32_t kPlayerNameLiteralBrace[] = U"{{}";

std::string PlayerNameFontToUtf8(const std::u32string& codePoints)
{
    std::string text;
    text.reserve(codePoints.size());
    char bytes[Plinth::Unicode::kMaxSequenceLength];
    for (const char32_t c : codePoints)
        text.append(bytes, Plinth::Unicode::EncodeUtf8(bytes, sizeof(bytes), uint32_t(c)));
    return text;
}
}

std::string GetSystemFontFileName()
{
    return Platform::GetLaunchSettings().bundle.systemFontFile;
}

bool IsNameCharacterAllowed(uint32_t codePoint)
{
    if (codePoint < 32 || codePoint == 0xFE0F)
        return false;
    return codePoint < 0x1F3FB || codePoint > 0x1F3FF;
}

std::u32string StripDisallowedCharacters(const std::string& utf8Name)
{
    std::u32string result;
    std::u32string character;
    bool allowed = true;
    // Ends one user-perceived character. U+1F44D followed by the skin tone U+1F3FD is not allowed
    // as a whole, so only U+1F44D is kept; a lone U+FE0F adds nothing.
    const auto flush = [&] {
        if (allowed)
            result += character;
        else if (character.size() > 1)
            result += character.front();
        character.clear();
        allowed = true;
    };
    uint32_t state = 0;
    // The loop has no step of its own: GraphemeBreak advances the iterator, which is why the code
    // point is read before that call.
    for (Plinth::Unicode::Utf8Iterator it(utf8Name.c_str()); it.Get() != 0;) {
        const uint32_t codePoint = it.Get();
        if (Plinth::Unicode::GraphemeBreak(state, it) != 0 && !character.empty())
            flush();
        character += char32_t(codePoint);
        allowed = allowed && IsNameCharacterAllowed(codePoint);
    }
    flush();
    return result;
}

PlayerNameText MakePlayerNameText(const std::string& utf8Name)
{
    PlayerNameText result;
    if (utf8Name.empty())
        return result;
    const std::u32string codePoints = StripDisallowedCharacters(utf8Name);
    std::u32string markup;
    markup.reserve(codePoints.size() * 2);
    const FallbackFontEntry* previous = nullptr;
    for (const char32_t c : codePoints) {
        const auto codePoint = uint32_t(c);
        // A combining mark skips the lookup and stays in the font of the character before it; a
        // font change between the two would separate the mark from its base.
        if ((Plinth::Unicode::GetCategoryMask(codePoint) & kPlayerNameMarkCategories) == 0) {
            const FallbackFontEntry* entry = FontFallbackTable::FindInInstance(codePoint);
            if (previous == nullptr || entry != previous) {
                if (previous != nullptr && !previous->fontTag.empty())
                    markup += kPlayerNameCloseTags;
                previous = entry;
                if (entry == nullptr) {
                    markup += U'?';
                    continue;
                }
                markup += entry->fontTag;
                result.fonts.emplace_back(entry->font, true);
            }
        }
        // A name never opens a tag of its own.
        if (c == U'{')
            markup += kPlayerNameLiteralBrace;
        else
            markup += c;
    }
    if (previous != nullptr && !previous->fontTag.empty())
        markup += kPlayerNameCloseTags;
    result.text = PlayerNameFontToUtf8(markup);
    return result;
}

void ShowPlayerNameText(Orvane::Layout::CTextObject* object, const PlayerNameText& name)
{
    if (!object)
        return;
    // The cast also gives null when the object has no text source yet, so that case gets a new
    // plain text as well.
    if (auto* plain = dynamic_cast<Orvane::Layout::CPlainText*>(object->GetTextSource()))
        plain->SetText(name.text.c_str());
    else
        object->SetTextSource(new Orvane::Layout::CPlainText(name.text.c_str()));
}

void DestroyFontResource(Orvane::CResourceFont* font)
{
    if (font == nullptr)
        return;
    // The flags mirror the RequestResource call in BuildFontFallbackTable. Release and unload come
    // first because the font must not be touched once the manager has deleted it.
    font->Release(true, true);
    font->Unload();
    Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance();
    Orvane::CResourceManager* manager = assets != nullptr ? assets->GetResourceManager() : nullptr;
    if (manager == nullptr)
        return;
    manager->DeleteResource(font);
}
}
