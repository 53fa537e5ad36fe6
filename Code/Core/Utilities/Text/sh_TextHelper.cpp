// The text helper: phrase lookups, the operations on text objects and text render objects, digit
// grouping, shrinking and preparing layouts, the clipboard and the glyph cache, the script set-up, and
// the string functions.
#include "Core/Utilities/Text/sh_TextHelper.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/StrUtils.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Unicode/Unicode.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace KettleCore
{
namespace Utilities
{
namespace
{
using Orvane::Layout::CPlainText;
using Orvane::Layout::CTextObject;
using Orvane::Layout::ITextSource;

// Not owned: SetInstance only stores the pointer, and the helper's destructor takes it back.
TextHelper* g_TextHelper = nullptr;
TextHelper::ClipboardWriter g_ClipboardWriter = nullptr;

constexpr const char* kTextHelperScript = "Script:CommonScripts.TextHelper";
constexpr const char* kTextHelperTable = "TextHelper";
constexpr const char* kTextHelperSetter = "SetTextHelperCpp";
constexpr const char* kGlyphCacheClearedEvent = "GlyphCacheCleared";

// Group separators by language id; any other language takes ",".
struct TextHelperSeparator
{
    int32_t language;
    const char* separator;
};
constexpr TextHelperSeparator kTextHelperSeparators[] = {
    {Plinth::Language::LANG_UK, ","}, {Plinth::Language::LANG_DE, " "}, {Plinth::Language::LANG_FR, " "},
    {Plinth::Language::LANG_ES, " "}, {Plinth::Language::LANG_IT, "."},
};

// The language is read on each call, so after a language change the next number is grouped the new
// way while texts already shown keep their old separator.
const char* TextHelperCurrentSeparator()
{
    const int32_t language = Plinth::Language::GetCurrent();
    for (const auto& entry : kTextHelperSeparators)
        if (entry.language == language)
            return entry.separator;
    return ",";
}

std::string TextHelperLocationName(const char* pattern, unsigned location)
{
    return TextHelper::FormatString(pattern, location);
}

// The dictionary of that name when it is registered and has the id.
Orvane::CResourceDictionary* TextHelperHolder(const std::string& name, const char* phraseId)
{
    Orvane::CResourceDictionary* dictionary = TextHelper::GetDictionary(name.c_str());
    if (!dictionary || !phraseId)
        return nullptr;
    // A registered dictionary may not be loaded yet; it then counts as not having the phrase, and
    // the lookups go on to the next name.
    Orvane::CDictionary* loaded = dictionary->GetDictionary();
    return loaded && loaded->GetPhrase(phraseId) ? dictionary : nullptr;
}

void TextHelperLogMismatch(const char* what, const char* text)
{
    // The text goes in as an argument and never as the format, because it is likely to hold the
    // very conversions that did not match.
    Plinth::Log("TextHelper: %s \"%s\" does not take the values given; shown unformatted\n", what, text);
}

// A source of kind 2, or null.
PhraseText* TextHelperPhraseSource(ITextSource* source)
{
    // The type id alone does not prove the class, so the cast is a checked one and gives null for
    // another source of the same kind.
    return source && source->GetTypeID() == ITextSource::TypeUser ? dynamic_cast<PhraseText*>(source)
                                                                  : nullptr;
}

// A source of kind 0, or null.
CPlainText* TextHelperPlainOf(ITextSource* source)
{
    return source && source->GetTypeID() == ITextSource::TypePlain ? dynamic_cast<CPlainText*>(source)
                                                                   : nullptr;
}

// These four overloads let TextHelperUpdate be written once: the types of source and value pick
// the call.
void TextHelperPut(PhraseText* phrase, const char* value)
{
    phrase->SetString(value);
}

void TextHelperPut(PhraseText* phrase, int value)
{
    phrase->SetInt(value);
}

void TextHelperPut(CPlainText* source, const char* value)
{
    // The value is passed through "%s" so that a '%' inside it is shown as it is.
    TextHelper::SetPlainText(source, "%s", value);
}

void TextHelperPut(CPlainText* source, int value)
{
    TextHelper::SetPlainText(source, "%d", value);
}

// A substitutable phrase takes the value into its placeholder and a plain text becomes it; a dictionary
// phrase is left alone. A text object's text is its source's, so both kinds of object go through here.
template <class Value> void TextHelperUpdate(ITextSource* source, Value value)
{
    if (PhraseText* phrase = TextHelperPhraseSource(source))
        TextHelperPut(phrase, value);
    else if (CPlainText* plain = TextHelperPlainOf(source))
        TextHelperPut(plain, value);
}

// The plain-text source of a text object, or null.
CPlainText* TextHelperPlainSource(CTextObject* object)
{
    return object ? TextHelperPlainOf(object->GetTextSource()) : nullptr;
}

void TextHelperSetPlain(CPlainText* source, const char* format, va_list args)
{
    const char* current = source->GetText();
    if (current && format && strcmp(current, format) == 0)
        return;
    // A fixed buffer: vsnprintf cuts a longer text to fit and still terminates it. A null format
    // gives an empty text. The arguments are used up here, so the caller may only end the list
    // afterwards.
    char buffer[CString::kFormatBufferSize];
    vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    source->SetText(buffer);
}

// A new phrase text becomes the object's source (a text object or a text render object) with the values
// put in; a phrase that does not take them stays unsubstituted.
template <class Object>
PhraseText* TextHelperSetPhrase(Object* object, unsigned location, const char* phraseId,
                                const TextValue* values, size_t count)
{
    if (!object)
        return nullptr;
    PhraseText* phrase = TextHelper::CreatePhraseText(phraseId, location);
    if (!phrase)
        return nullptr;
    // A source without text is of no use to the object, so the object keeps the source it had.
    // Until SetTextSource the new phrase belongs to this function, which therefore deletes it.
    if (!phrase->GetPhraseText()) {
        delete phrase;
        return nullptr;
    }
    object->SetTextSource(phrase);
    std::string text;
    // The values are put into the phrase's own text, not into GetText, which could be a text set
    // earlier. phraseId is not null in the log call, since CreatePhraseText gives no source for a
    // null id.
    if (TextFormat::Format(phrase->GetPhraseText(), values, count, text))
        phrase->SetText(text.c_str());
    else
        TextHelperLogMismatch("phrase", phraseId);
    return phrase;
}
}

TextHelper::~TextHelper()
{
    // Only the registered helper clears the pointer; when another has been set in the meantime,
    // that one stays.
    if (g_TextHelper == this)
        g_TextHelper = nullptr;
}

TextHelper* TextHelper::GetInstance()
{
    return g_TextHelper;
}

void TextHelper::SetInstance(TextHelper* helper)
{
    g_TextHelper = helper;
}

// The script runs first because PublishToScript looks up the table under its global name and gives
// up when it is not there. The callback repeats the publishing for states created later, and the
// direct call at the end serves the current one. The callback is bound to this helper, so the
// helper has to live as long as the hook can call it.
void TextHelper::InitScript()
{
    const ScriptHooks& hooks = GetScriptHooks();
    if (hooks.executeGlobalScript)
        hooks.executeGlobalScript(kTextHelperScript, kTextHelperTable);
    if (hooks.addOnCreateCallback)
        hooks.addOnCreateCallback(
            Orvane::FunctionMember<void, TextHelper, int32_t>(this, &TextHelper::PublishToScript));
    PublishToScript(0);
}

// The argument is there to match the callback's signature and is not used; the state worked on is
// the current one.
void TextHelper::PublishToScript(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    lua_State* interpreter = state->m_Interpreter;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kTextHelperTable);
    // The type can only be asked of a value on the Lua stack, so the table is pushed, tested and
    // popped again. The pop comes before the early return so that the stack is level on both
    // paths.
    table.Push(interpreter);
    const bool isTable = lua_istable(interpreter, -1);
    lua_pop(interpreter, 1);
    if (!isTable)
        return;
    const Orvane::LuaObject setter = table.GetField(kTextHelperSetter);
    // The table goes in as the first argument, which is what a Lua method called with ':' receives
    // as self.
    if (setter.IsValid())
        setter.Call(table, this);
}

Orvane::CResourceDictionary* TextHelper::GetDictionary(const char* fullName)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !fullName || !resources->HasResource(fullName))
        return nullptr;
    return resources->GetResource<Orvane::CResourceDictionary>(fullName);
}

// The main dictionary comes first here, whereas CreatePhraseText asks the location's dictionaries
// first. For an id held by both, this returns the main text while a created source shows the
// location's. An id found nowhere gives an empty string, not null.
CString TextHelper::GetPhraseText(const char* phraseId, unsigned location)
{
    const std::string names[] = {kMainDictionary, TextHelperLocationName(kLocationDictionary, location),
                                 TextHelperLocationName(kLocationConfigDictionary, location),
                                 kPlatformDictionary};
    for (const std::string& name : names)
        if (Orvane::CResourceDictionary* dictionary = TextHelperHolder(name, phraseId)) {
            // Both pointers can be followed without a check, as TextHelperHolder returns a
            // dictionary only after finding it loaded and the phrase in it.
            const char* text = dictionary->GetDictionary()->GetPhrase(phraseId)->GetCurrentText();
            return CString(text ? text : "");
        }
    return CString("");
}

// The location's own phrase wins over a main one with the same id, and the platform dictionary is
// not searched. The new source belongs to the caller; null means that no loaded dictionary has the
// id.
PhraseText* TextHelper::CreatePhraseText(const char* phraseId, unsigned location)
{
    const std::string names[] = {TextHelperLocationName(kLocationDictionary, location),
                                 TextHelperLocationName(kLocationConfigDictionary, location),
                                 kMainDictionary};
    for (const std::string& name : names)
        if (Orvane::CResourceDictionary* dictionary = TextHelperHolder(name, phraseId))
            return new PhraseText(dictionary, phraseId);
    return nullptr;
}

// An id that none of these dictionaries holds counts as common too, as does a null id. False
// therefore means that a dictionary of the location has the phrase and the main one does not.
bool TextHelper::IsCommonPhrase(const char* phraseId, unsigned location)
{
    if (TextHelperHolder(kMainDictionary, phraseId))
        return true;
    return !TextHelperHolder(TextHelperLocationName(kLocationDictionary, location), phraseId) &&
           !TextHelperHolder(TextHelperLocationName(kLocationConfigDictionary, location), phraseId);
}

void TextHelper::SetPlainText(CTextObject* object, const char* format, ...)
{
    CPlainText* source = TextHelperPlainSource(object);
    if (!source)
        return;
    const char* current = object->GetText();
    if (current && format && strcmp(current, format) == 0)
        return;
    va_list args;
    va_start(args, format);
    TextHelperSetPlain(source, format, args);
    va_end(args);
}

void TextHelper::SetPlainText(CPlainText* source, const char* format, ...)
{
    if (!source)
        return;
    va_list args;
    va_start(args, format);
    TextHelperSetPlain(source, format, args);
    va_end(args);
}

void TextHelper::UpdateTextWithString(CTextObject* object, const char* value)
{
    TextHelperUpdate(object ? object->GetTextSource() : nullptr, value);
}

void TextHelper::UpdateTextWithInt(CTextObject* object, int value)
{
    TextHelperUpdate(object ? object->GetTextSource() : nullptr, value);
}

void TextHelper::UpdateTextWithStringRenderObject(Render::TextRenderObject* object, const char* value)
{
    TextHelperUpdate(object ? object->GetTextSource() : nullptr, value);
}

void TextHelper::UpdateTextWithIntRenderObject(Render::TextRenderObject* object, int value)
{
    TextHelperUpdate(object ? object->GetTextSource() : nullptr, value);
}

// Unlike the UpdateText calls, this takes several values. A phrase is formatted from its
// dictionary text, so it can be filled again and again. A plain text is its own format: the filled
// text replaces it, and the next call reads that result instead of the placeholders.
void TextHelper::FormatTextValues(CTextObject* object, const TextValue* values, size_t count)
{
    ITextSource* source = object ? object->GetTextSource() : nullptr;
    if (!source)
        return;
    if (PhraseText* phrase = TextHelperPhraseSource(source)) {
        const char* format = phrase->GetPhraseText();
        std::string text;
        if (TextFormat::Format(format ? format : "", values, count, text)) {
            phrase->SetText(text.c_str());
        } else {
            // Puts the bare phrase back, since the source may still show the values of an earlier
            // call that did match.
            if (format && *format)
                phrase->SetText(format);
            TextHelperLogMismatch("text", format ? format : "");
        }
    } else if (source->GetTypeID() == ITextSource::TypePlain) {
        const char* format = source->GetText();
        std::string text;
        if (TextFormat::Format(format ? format : "", values, count, text))
            SetPlainText(object, "%s", text.c_str());
        else
            TextHelperLogMismatch("text", format ? format : "");
    }
}

void TextHelper::FormatTimeDaysHoursMinutes(CTextObject* object, int seconds)
{
    // Each unit is taken from what the larger one leaves over: 93784 seconds are 1 day with 7384
    // left, 2 hours with 184 left, and 3 minutes.
    const unsigned days = unsigned(seconds / 86400);
    const unsigned hours = unsigned((seconds % 86400) / 3600);
    unsigned minutes = unsigned((seconds % 3600) / 60);
    // Less than a minute left still shows as one, but for the very last second.
    if (seconds >= 2 && seconds <= 59)
        minutes = 1;
    FormatText(object, days, hours, minutes);
}

PhraseText* TextHelper::SetPhraseValues(CTextObject* object, unsigned location, const char* phraseId,
                                        const TextValue* values, size_t count)
{
    return TextHelperSetPhrase(object, location, phraseId, values, count);
}

PhraseText* TextHelper::SetPhraseRenderValues(Render::TextRenderObject* object, unsigned location,
                                              const char* phraseId, const TextValue* values, size_t count)
{
    return TextHelperSetPhrase(object, location, phraseId, values, count);
}

// Returns the same object, or null when it is not a text object. A dictionary phrase source is
// exchanged for a substitutable one with the same dictionary and id, so that the UpdateText calls
// can fill it. Other sources are kept, so preparing an object twice does no more than once.
Orvane::Layout::IObject* TextHelper::CastTextObjectAndPrepare(Orvane::Layout::IObject* object)
{
    auto* text = object && object->GetTypeID() == Orvane::Layout::IObject::TypeText
                     ? static_cast<CTextObject*>(object)
                     : nullptr;
    if (!text)
        return nullptr;
    ITextSource* source = text->GetTextSource();
    if (source && source->GetTypeID() == ITextSource::TypePhrase) {
        auto* phrase = static_cast<Orvane::Layout::CPhraseText*>(source);
        // The new source reads the dictionary and the id from the old one while it is still the
        // object's source, so it has to be built before the exchange.
        text->SetTextSource(new PhraseText(phrase->GetDictionary(), phrase->GetPhraseID()));
    }
    return object;
}

// Groups the digits as text, from the right, and sets the sign aside, so the lowest int needs no
// special case. With "," -1234567 becomes "567", ",567", ",234,567", "1,234,567" and finally
// "-1,234,567".
std::string TextHelper::GetNumberPlacementText(int value)
{
    const std::string digits = std::to_string(value);
    const size_t first = digits[0] == '-' ? 1 : 0;
    std::string grouped;
    for (size_t at = digits.size(), i = 1; at > first; --at, ++i) {
        grouped.insert(0, 1, digits[at - 1]);
        // The second test keeps a separator from leading the number: 123 has three digits, but
        // none is left before them, so it stays "123".
        if (i % 3 == 0 && at - 1 > first)
            grouped.insert(0, TextHelperCurrentSeparator());
    }
    return digits.substr(0, first) + grouped;
}

// The number arrives as a string, so a phrase has to hold "%s" to take it; one with "%d" is left
// as it is. The grouped text is returned even when there is no object.
std::string TextHelper::NumberPlacement(CTextObject* object, int value)
{
    std::string text = GetNumberPlacementText(value);
    UpdateTextWithString(object, text.c_str());
    return text;
}

// Lowers the font size a step at a time until the text is no longer truncated or the smallest size
// is reached; a result of Truncated means it does not fit even then, or that there is no font size
// to lower. An object without a text block reports Complete, as there is nothing to measure.
Plinth::Text::LayoutStatus TextHelper::ShrinkTextToFit(CTextObject* object)
{
    if (!object || !object->UsesTextBlock() || !object->GetTextBlock())
        return Plinth::Text::LayoutStatus::Complete;
    Orvane::CTextBlock* block = object->GetTextBlock();
    if (!object->IsLayoutValid())
        object->UpdateTextBlock(block);
    auto* fontSize = object->FindPropertyOf<float>("FontSize");
    float size = fontSize ? fontSize->GetEffectiveStored() : 0.0f;
    Plinth::Text::LayoutStatus result = block->UpdateLayout();
    while (result == Plinth::Text::LayoutStatus::Truncated && fontSize && size > kSmallestFontSize) {
        object->Invalidate();
        // The last step is held at the limit, which also ends the loop: the size then is no longer
        // greater than kSmallestFontSize.
        size = std::max(size - 1.0f, kSmallestFontSize);
        fontSize->SetEffectiveStored(size);
        object->UpdateTransform();
        // The block has to be filled again from the object before it is laid out, or the status
        // would still describe the previous size.
        object->UpdateTextBlock(block);
        result = block->UpdateLayout();
    }
    return result;
}

// Leaves the object at full alpha, so a caller that wants it hidden has to set the alpha again
// afterwards. The layout is done here only when the block still asks for it.
void TextHelper::PrepareFontObject(CTextObject* object)
{
    Orvane::CTextBlock* block = object ? object->GetTextBlock() : nullptr;
    if (!block)
        return;
    object->SetAlphaF(1.0f);
    object->Refresh();
    object->UpdateTextBlock(block);
    if (block->NeedsUpdate())
        block->UpdateLayout();
}

void TextHelper::PrepareFontRenderObject(Render::TextRenderObject* object)
{
    Orvane::CTextBlock* block = object ? object->GetTextBlock() : nullptr;
    if (!block)
        return;
    object->SetAlphaF(1.0f, true);
    object->LayOutText();
    if (block->NeedsUpdate())
        block->UpdateLayout();
}

void TextHelper::SetClipboardWriter(ClipboardWriter writer)
{
    g_ClipboardWriter = writer;
}

void TextHelper::CopyToClipboard(const char* text)
{
    // Without a registered writer the copy is dropped silently. A writer is handed an empty string
    // in place of null, so it need not check.
    if (g_ClipboardWriter)
        g_ClipboardWriter(text ? text : "");
}

void TextHelper::ClearGlyphCache()
{
    if (Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance())
        if (Plinth::Font::GlyphCache* cache = system->PeekGlyphCache())
            cache->Clear();
    // Sent even when there was no text system or cache to clear, so listeners cannot take it as
    // proof that glyphs were dropped.
    if (const auto sendEvent = Skyhaul::GetEventBusHooks().sendEvent)
        sendEvent(kGlyphCacheClearedEvent);
}
// The arguments go to vsnprintf unchecked, so the format has to be one whose conversions fit them;
// TextFormat::Format is the checked way. A null format or a failed conversion gives an empty
// string.
std::string TextHelper::FormatString(const char* format, ...)
{
    if (!format)
        return std::string();
    // Most texts fit the small buffer, so they are formatted once.
    char small[64];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    // The returned length leaves out the terminator: 63 characters still fit the 64 bytes, while
    // 64 take the second pass.
    if (size_t(length) < sizeof small)
        return std::string(small, size_t(length));
    std::string result(size_t(length), '\0');
    // The first pass used up the argument list, so it has to be started again. The size of one
    // more than the string lets vsnprintf write its terminator where the string keeps its own.
    va_start(args, format);
    vsnprintf(&result[0], result.size() + 1, format, args);
    va_end(args);
    return result;
}

std::string TextHelper::ToLower(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        c = char(tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string TextHelper::ToUpper(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        c = char(toupper(static_cast<unsigned char>(c)));
    return result;
}

bool TextHelper::EndsWith(const std::string& text, const char* suffix, size_t length)
{
    // The size is compared first because the subtraction would wrap around for a text shorter than
    // the suffix. A length of 0 is true for any text.
    return text.size() >= length && text.compare(text.size() - length, length, suffix, length) == 0;
}

// Matches do not overlap: "aa" is found once in "aaa" and twice in "aaaa". An empty pattern has to
// be turned away, because the search would stay at one position and never end.
uint32_t TextHelper::CountOccurrences(const std::string& pattern, const std::string& text)
{
    if (pattern.empty())
        return 0;
    uint32_t count = 0;
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size()))
        ++count;
    return count;
}

// Gives the offset just behind the first match: "=" in "ab=5" gives 3. When nothing is found, end
// keeps its value.
bool TextHelper::FindAfter(const std::string& text, const std::string& pattern, int* end)
{
    const size_t at = text.find(pattern);
    if (at == std::string::npos)
        return false;
    if (end)
        *end = int(at + pattern.size());
    return true;
}

// The search starts from the front after each removal, so a match formed by the joined halves goes
// too: removing "ab" from "aabb" leaves "ab" and then nothing. A length of 0 would erase nothing
// and loop forever.
void TextHelper::RemoveAll(std::string& text, const char* pattern, size_t length)
{
    if (length == 0)
        return;
    for (size_t at = text.find(pattern, 0, length); at != std::string::npos;
         at = text.find(pattern, 0, length))
        text.erase(at, length);
}

std::string TextHelper::RemoveAllCopy(const char* text, const char* pattern, size_t length)
{
    std::string copy(text ? text : "");
    RemoveAll(copy, pattern, length);
    return copy;
}

// Fields are added to out, which is not cleared. Empty fields in front or between are kept but one
// at the end is not: "a,,b," gives "a", "" and "b", and an empty text gives none. A field that
// trimming empties is still added.
void TextHelper::SplitString(const std::string& text, char delimiter, std::vector<std::string>& out,
                             bool trim)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t at = text.find(delimiter, start);
        std::string field = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (trim)
            Trim(field);
        out.push_back(std::move(field));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
}

std::string& TextHelper::TrimLeft(std::string& text)
{
    size_t first = 0;
    while (first < text.size() && isspace(static_cast<unsigned char>(text[first])))
        ++first;
    text.erase(0, first);
    return text;
}

std::string& TextHelper::TrimRight(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    text.erase(end);
    return text;
}

// Changes the string itself and returns a reference to it, not a copy. For a text of spaces only,
// the left pass already empties it and the right pass finds nothing to do.
std::string& TextHelper::Trim(std::string& text)
{
    return TrimRight(TrimLeft(text));
}

// Drops everything from a '{' to the next '}', so "{c}Hi{/c}" becomes "Hi". Tags do not nest:
// "{a{b}}" ends at the first '}' and leaves the second. A '{' that is never closed is ordinary
// text and stays with all that follows.
CString TextHelper::StripTags(const CString& text)
{
    const std::string source(text.CStr(), text.GetLength());
    std::string result;
    size_t at = 0;
    while (at < source.size()) {
        const size_t open = source.find('{', at);
        if (open == std::string::npos) {
            result.append(source, at, std::string::npos);
            break;
        }
        const size_t close = source.find('}', open);
        if (close == std::string::npos) {
            result.append(source, at, std::string::npos);
            break;
        }
        result.append(source, at, open - at);
        at = close + 1;
    }
    return CString(result.c_str());
}

std::vector<uint32_t> TextHelper::Utf8ToCodePoints(const std::string& text)
{
    // A code point takes at least one byte, so the byte count is room enough, and the extra
    // element holds the terminator. The loop below then cuts the vector at the first zero.
    std::vector<uint32_t> codePoints(text.size() + 1, 0);
    Plinth::StrUtils::Utf8ToWide(text.c_str(), codePoints.data(), codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i)
        if (codePoints[i] == 0) {
            codePoints.resize(i);
            break;
        }
    return codePoints;
}

std::string TextHelper::CodePointsToUtf8(const std::vector<uint32_t>& codePoints)
{
    std::vector<uint32_t> terminated(codePoints);
    terminated.push_back(0);
    // UTF-8 needs at most four bytes for a code point, plus one for the terminator. A zero among
    // the code points ends the text early, since both strings are read up to their terminator.
    std::vector<char> buffer(4 * codePoints.size() + 1, '\0');
    Plinth::StrUtils::WideToUtf8(terminated.data(), buffer.data(), buffer.size());
    return std::string(buffer.data());
}

std::string TextHelper::CodePointsToUtf8(const uint32_t* codePoints, size_t count)
{
    // Takes a count instead of a terminator. The lengths are added up first, so that the string is
    // allocated once and each code point is told how many bytes remain.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += Plinth::Unicode::Utf8SequenceLength(codePoints[i]);
    std::string result(total, '\0');
    size_t at = 0;
    for (size_t i = 0; i < count; ++i)
        at += Plinth::Unicode::EncodeUtf8(&result[at], total - at, codePoints[i]);
    return result;
}

// Counts code points, not bytes, so a character of several bytes is never split. The suffix is
// part of the limit: "Kettle" cut to 5 with "..." becomes "Ke...". A text within the limit stays
// untouched.
void TextHelper::TruncateWithSuffix(std::string& text, size_t maxCharacters, const char* suffix)
{
    std::vector<uint32_t> characters = Utf8ToCodePoints(text);
    const std::vector<uint32_t> suffixCharacters = Utf8ToCodePoints(suffix ? suffix : "");
    if (maxCharacters >= characters.size())
        return;
    characters.resize(maxCharacters);
    const size_t k = suffixCharacters.size();
    // A suffix longer than the limit is left out: "Kettle" cut to 2 with "..." is just "Ke". One
    // exactly as long as the limit replaces the whole text.
    if (k >= 1 && k <= maxCharacters)
        std::copy(suffixCharacters.begin(), suffixCharacters.end(), characters.end() - long(k));
    text = CodePointsToUtf8(characters);
}
}
}
