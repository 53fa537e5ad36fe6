// The text toolbox of screens, controls and scripts, as free functions: phrases found in the
// dictionaries by a location-aware search; layout text objects and text render objects filled with
// plain, formatted and phrase texts and grouped numbers; texts shrunk into their boxes and laid out
// ahead of drawing; the clipboard and the glyph cache. A TextHelper object exists only to be handed to
// the scripts (global table "TextHelper", method table in sh_TextHelper_lua.cpp); the game context
// owns and publishes it.
//
// A text that may not be the program's own (a phrase from a downloaded dictionary, a player's name, a
// server text set earlier) is never used as a printf format unchecked: the operations that format one
// take their values as TextValues and fill it only when its conversions match them
// (sh_TextFormat.h); otherwise the text is shown unformatted and the mismatch logged. Formats written
// in the program go to printf as they are.
//
// String functions: byte-oriented ones treat the text as bytes; only the UTF-8 functions and
// TruncateWithSuffix count characters. They keep no state and may run on any thread; everything else
// is main thread only.
#pragma once

#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/CString.h"
#include "Plinth/TextView/LayoutResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceDictionary;
}

namespace Orvane::Layout
{
class CPlainText;
class CTextObject;
class IObject;
}

namespace KettleCore
{
namespace Render
{
class TextRenderObject;
}
}

namespace KettleCore
{
namespace Utilities
{
class PhraseText;

class TextHelper : public Orvane::LuaExposed<TextHelper>
{
public:
    // Dictionary names; locations are written with at least two digits.
    static constexpr const char* kMainDictionary = "Dictionary:Dictionary";
    static constexpr const char* kLocationDictionary = "Dictionary:Environments.Location_%02u.Dictionary";
    static constexpr const char* kLocationConfigDictionary =
        "Dictionary:Environments.Location_%02u.Config.Dictionary";
    static constexpr const char* kPlatformDictionary = "Dictionary:Dictionary_Platforms";
    // ShrinkTextToFit makes a text no smaller than this.
    static constexpr float kSmallestFontSize = 1.0f;

    TextHelper() = default;
    // Clears the published instance when it is this one.
    ~TextHelper();
    TextHelper(const TextHelper&) = delete;
    TextHelper& operator=(const TextHelper&) = delete;

    // Null before the game context publishes one and after it is gone.
    static TextHelper* GetInstance();
    static void SetInstance(TextHelper* helper);

    // Runs "Script:CommonScripts.TextHelper" as the global "TextHelper" and hands the helper to it now
    // and in every script environment made later.
    void InitScript();
    // Calls TextHelper:SetTextHelperCpp(helper) in the current script state when it is there.
    void PublishToScript(int32_t environmentId);

    // Lookups: main, location, location configuration, platform dictionary; "" when none has the id or
    // there is no resource manager.
    static CString GetPhraseText(const char* phraseId, unsigned location);
    // Over the first of location, location configuration and main dictionary that has the id; null
    // when none has it. The caller owns it.
    static PhraseText* CreatePhraseText(const char* phraseId, unsigned location);
    // False only when the main dictionary lacks the id and a location dictionary has it.
    static bool IsCommonPhrase(const char* phraseId, unsigned location);
    // The dictionary registered under the full name, or null.
    static Orvane::CResourceDictionary* GetDictionary(const char* fullName);

    // Only an object whose source is plain text is changed, and nothing happens when its current text
    // equals the format itself. The result is cut at 1023 bytes.
    static void SetPlainText(Orvane::Layout::CTextObject* object, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    static void SetPlainText(Orvane::Layout::CPlainText* source, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    // A substitutable phrase takes the value into its one "%s" (or "%d"); a plain text becomes the
    // value; a dictionary phrase is left alone.
    static void UpdateTextWithString(Orvane::Layout::CTextObject* object, const char* value);
    static void UpdateTextWithInt(Orvane::Layout::CTextObject* object, int value);
    static void UpdateTextWithStringRenderObject(Render::TextRenderObject* object, const char* value);
    static void UpdateTextWithIntRenderObject(Render::TextRenderObject* object, int value);

    // The object's text (a substitutable phrase's own phrase, or the plain text) as the format of the
    // values; a dictionary phrase is left alone. A text whose conversions do not match the values is
    // shown unformatted.
    template <class... Values> static void FormatText(Orvane::Layout::CTextObject* object, Values... values)
    {
        // The last entry only keeps the array from being empty; it is not counted.
        const TextValue list[] = {TextValue::Of(values)..., TextValue::Of(0)};
        FormatTextValues(object, list, sizeof...(Values));
    }
    static void FormatTextValues(Orvane::Layout::CTextObject* object, const TextValue* values, size_t count);
    // FormatText with days, hours and minutes; 2 to 59 seconds show as one minute.
    static void FormatTimeDaysHoursMinutes(Orvane::Layout::CTextObject* object, int seconds);

    // A new phrase text (CreatePhraseText) becomes the object's source, showing its phrase with the
    // values put in, and is returned; null, with nothing changed, when no dictionary has the id or the
    // phrase has no text. A phrase whose conversions do not match the values is shown unsubstituted.
    template <class... Values>
    static PhraseText* SetPhrase(Orvane::Layout::CTextObject* object, unsigned location, const char* phraseId,
                                 Values... values)
    {
        const TextValue list[] = {TextValue::Of(values)..., TextValue::Of(0)};
        return SetPhraseValues(object, location, phraseId, list, sizeof...(Values));
    }
    template <class... Values>
    static PhraseText* SetPhraseRender(Render::TextRenderObject* object, unsigned location,
                                       const char* phraseId, Values... values)
    {
        const TextValue list[] = {TextValue::Of(values)..., TextValue::Of(0)};
        return SetPhraseRenderValues(object, location, phraseId, list, sizeof...(Values));
    }
    static PhraseText* SetPhraseValues(Orvane::Layout::CTextObject* object, unsigned location,
                                       const char* phraseId, const TextValue* values, size_t count);
    static PhraseText* SetPhraseRenderValues(Render::TextRenderObject* object, unsigned location,
                                             const char* phraseId, const TextValue* values, size_t count);

    // A text object showing a dictionary phrase gets a substitutable phrase of the same id instead;
    // null for an object that is not a text object.
    static Orvane::Layout::IObject* CastTextObjectAndPrepare(Orvane::Layout::IObject* object);

    // The decimal text with the current language's group separator every three digits.
    static std::string GetNumberPlacementText(int value);
    static std::string NumberPlacement(Orvane::Layout::CTextObject* object, int value);

    // Lowers the effective "FontSize" a step at a time until the text fits its box, but not below
    // kSmallestFontSize; the last layout result. Complete for an object without a text block.
    static Plinth::Text::LayoutStatus ShrinkTextToFit(Orvane::Layout::CTextObject* object);
    // Full alpha and the layout made now rather than at the first draw; nothing without a text block.
    static void PrepareFontObject(Orvane::Layout::CTextObject* object);
    static void PrepareFontRenderObject(Render::TextRenderObject* object);

    // The system clipboard is the platform's; the game installs its pasteboard writer here. Without
    // one CopyToClipboard does nothing.
    using ClipboardWriter = void (*)(const char* utf8);
    static void SetClipboardWriter(ClipboardWriter writer);
    // Replaces the system clipboard's content with the UTF-8 text (null: "").
    static void CopyToClipboard(const char* text);
    // Empties the text system's glyph cache, then sends the game event "GlyphCacheCleared".
    static void ClearGlyphCache();

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // A null format gives "". No length limit.
    static std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // ASCII letters only; other bytes are kept.
    static std::string ToLower(const char* text);
    static std::string ToUpper(const char* text);

    // The last length bytes of text equal suffix.
    static bool EndsWith(const std::string& text, const char* suffix, size_t length);
    // Non-overlapping, from the start; an empty pattern counts 0.
    static uint32_t CountOccurrences(const std::string& pattern, const std::string& text);
    // When found and end is given, *end is the position just behind the first occurrence. An empty
    // pattern is found at 0.
    static bool FindAfter(const std::string& text, const std::string& pattern, int* end);
    // Erases the first occurrence until none is left, so occurrences an erasure forms go as well.
    static void RemoveAll(std::string& text, const char* pattern, size_t length);
    static std::string RemoveAllCopy(const char* text, const char* pattern, size_t length);
    // Appends the fields to out as lines are read: empty fields between delimiters are kept, nothing
    // follows a trailing delimiter, and an empty text gives no field.
    static void SplitString(const std::string& text, char delimiter, std::vector<std::string>& out,
                            bool trim);
    // White space of the C locale.
    static std::string& TrimLeft(std::string& text);
    static std::string& TrimRight(std::string& text);
    static std::string& Trim(std::string& text);
    // Drops every "{...}" tag of attributed text; an unclosed "{" and what follows it are kept.
    static CString StripTags(const CString& text);

    // Stops at an invalid lead byte and at the first 0 code point.
    static std::vector<uint32_t> Utf8ToCodePoints(const std::string& text);
    static std::string CodePointsToUtf8(const std::vector<uint32_t>& codePoints);
    static std::string CodePointsToUtf8(const uint32_t* codePoints, size_t count);
    // Longer texts are cut to maxCharacters characters, the last of which become the suffix when it
    // fits.
    static void TruncateWithSuffix(std::string& text, size_t maxCharacters, const char* suffix);
};
}
}
