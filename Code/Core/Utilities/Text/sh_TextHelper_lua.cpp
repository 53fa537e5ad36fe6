// The text helper's method table. Rows called as methods take the helper first; the others read only
// their own arguments from the top of the stack, so scripts call them with a dot or a colon. Every row
// acts on text objects (layout type 4, render type 4) only and leaves any other object as it is.
//
// "SetPhraseLayoutObj" and "SetPhraseRenderObj" take their values as a table and a count: at most three
// are used, each a number (an int when it is whole at single precision, else a double) or a string.
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Plinth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace KettleCore
{
namespace Utilities
{
namespace
{
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;
using Render::IRenderObject;
using Render::TextRenderObject;

// Sizes both arrays of TextHelperScriptValues and caps the loop in TextHelperReadValues: with a
// count of 5 from the script, entries 1 to 3 are read and the rest are left alone.
constexpr int kTextHelperMaxScriptValues = 3;

// The type id is tested first because the static_cast checks nothing itself. Null comes back for a
// null object as well as for one of another type, so a wrapper needs just this one test.
CTextObject* TextHelperTextObject(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeText ? static_cast<CTextObject*>(object) : nullptr;
}

TextRenderObject* TextHelperTextRenderObject(IRenderObject* object)
{
    // Render objects are compared with the layout's id for text. The dynamic_cast still gives null
    // when an object reports that id without being a TextRenderObject.
    return object && object->GetTypeID() == IObject::TypeText ? dynamic_cast<TextRenderObject*>(object)
                                                              : nullptr;
}

// The script's values with their kinds; the strings are copied, as the table may change under them.
struct TextHelperScriptValues
{
    std::array<TextValue, kTextHelperMaxScriptValues> values;
    // The text entries of values are made from pointers into these strings, so the struct has to
    // live until the call that fills the phrase has returned.
    std::array<std::string, kTextHelperMaxScriptValues> strings;
    // Entries filled from the front; the helper is given this number and not the size of the
    // array.
    size_t count = 0;
};

// Leaves the Lua stack as it found it, both at the normal end and when it throws for something
// that is not a table. A count of zero or less reads no values, but the table itself is still
// required.
void TextHelperReadValues(const Orvane::LuaObject& table, int count, TextHelperScriptValues& out)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    table.Push(l);
    if (!lua_istable(l, -1)) {
        lua_pop(l, 1);
        throw std::invalid_argument("TextHelper: the phrase's values must be a table");
    }
    const int n = std::min(count, kTextHelperMaxScriptValues);
    for (int i = 0; i < n; ++i) {
        // Lua sequences start at 1, hence i + 1. The table is at -1 here because the previous
        // value has been popped, and the raw read bypasses metamethods. An entry beyond the
        // table's end reads as nil and lands in the last branch.
        lua_rawgeti(l, -1, i + 1);
        const int type = lua_type(l, -1);
        if (type == LUA_TNUMBER) {
            // Rounding to float first lets a computed 2.00000001 count as the whole number 2, so
            // that it can fill a "%d".
            const float number = static_cast<float>(lua_tonumber(l, -1));
            if (std::floor(number) == number) {
                int isInteger = 0;
                // The integer is read from the Lua number again and not from the float: 16777217
                // stays exact, while the float would hold 16777216. The float's value is used when
                // Lua reports no integer.
                const lua_Integer integer = lua_tointegerx(l, -1, &isInteger);
                out.values[out.count] =
                    TextValue::Of(isInteger ? static_cast<int>(integer) : static_cast<int>(number));
            } else {
                // This is the float widened again, so a script's 0.1 arrives as about
                // 0.1000000015.
                out.values[out.count] = TextValue::Of(static_cast<double>(number));
            }
        } else if (type == LUA_TSTRING) {
            // Copied before the pop below, as Lua's pointer need not outlive the value on the
            // stack. A text with a zero byte inside ends there.
            out.strings[out.count] = lua_tostring(l, -1);
            out.values[out.count] = TextValue::Of(out.strings[out.count].c_str());
        } else if (type == LUA_TBOOLEAN) {
            PLINTH_FATAL("%s", "Cannot set boolean to phrase");
        } else {
            PLINTH_FATAL("%s", "SetPhraseRenderObj_Lua arg must be number, string");
        }
        // Puts the table back on top for the next read.
        lua_pop(l, 1);
        ++out.count;
    }
    lua_pop(l, 1);
}

// Scripts pass no values: the text is shown as given, whatever it holds.
void TextHelperSetPlainText(TextHelper*, IObject* object, const char* text)
{
    // As the argument of a fixed "%s", a text such as "50% done" is not itself read as a format.
    if (CTextObject* textObject = TextHelperTextObject(object))
        TextHelper::SetPlainText(textObject, "%s", text);
}

void TextHelperSetPlainTextRenderObj(TextHelper*, IRenderObject* object, const char* text)
{
    if (TextRenderObject* textObject = TextHelperTextRenderObject(object))
        textObject->SetText(text);
}

void TextHelperSetPhraseLayoutObj(TextHelper*, IObject* object, unsigned location, const char* phraseId,
                                  Orvane::LuaObject table, int count)
{
    TextHelperScriptValues values;
    // Read before the object is tested, so a wrong table is reported even when the object is not a
    // text object.
    TextHelperReadValues(table, count, values);
    if (CTextObject* textObject = TextHelperTextObject(object))
        TextHelper::SetPhraseValues(textObject, location, phraseId, values.values.data(), values.count);
}

void TextHelperSetPhraseRenderObj(TextHelper*, IRenderObject* object, unsigned location, const char* phraseId,
                                  Orvane::LuaObject table, int count)
{
    TextHelperScriptValues values;
    TextHelperReadValues(table, count, values);
    // The returned phrase is not needed: it is already the object's source, or it is null and the
    // object was left unchanged.
    if (TextRenderObject* textObject = TextHelperTextRenderObject(object))
        TextHelper::SetPhraseRenderValues(textObject, location, phraseId, values.values.data(), values.count);
}

void TextHelperRemovePlainTextRenderObj(TextHelper*, IRenderObject* object)
{
    if (TextRenderObject* textObject = TextHelperTextRenderObject(object))
        textObject->SetTextSource(new Orvane::Layout::CPlainText());
}

void TextHelperRemovePhraseLayoutObj(TextHelper*, IObject* object)
{
    // Replaces the phrase by an empty plain text. SetPlainText changes only objects with a plain
    // text source, so a script calls this before it shows plain text where a phrase was.
    if (CTextObject* textObject = TextHelperTextObject(object))
        textObject->SetTextSource(new Orvane::Layout::CPlainText());
}

void TextHelperPrepareFontObject(TextHelper*, IObject* object)
{
    // The null for a foreign object is passed on untested, here and in the update wrappers below,
    // so the helper's functions have to accept null.
    TextHelper::PrepareFontObject(TextHelperTextObject(object));
}

void TextHelperPrepareFontRenderObject(TextHelper*, IRenderObject* object)
{
    TextHelper::PrepareFontRenderObject(TextHelperTextRenderObject(object));
}

void TextHelperUpdateTextWithString(IObject* object, const char* value)
{
    TextHelper::UpdateTextWithString(TextHelperTextObject(object), value);
}

void TextHelperUpdateTextWithStringRenderObject(IRenderObject* object, const char* value)
{
    TextHelper::UpdateTextWithStringRenderObject(TextHelperTextRenderObject(object), value);
}

void TextHelperUpdateTextWithInt(IObject* object, int value)
{
    TextHelper::UpdateTextWithInt(TextHelperTextObject(object), value);
}

void TextHelperUpdateTextWithIntRenderObject(IRenderObject* object, int value)
{
    TextHelper::UpdateTextWithIntRenderObject(TextHelperTextRenderObject(object), value);
}

void TextHelperNumberPlacement(IObject* object, int value)
{
    if (CTextObject* textObject = TextHelperTextObject(object))
        TextHelper::NumberPlacement(textObject, value);
}

void TextHelperNumberPlacementRenderObject(IRenderObject* object, int value)
{
    // The grouped text goes in as a string, so a substitutable phrase needs a "%s" for it, not a
    // "%d". The temporary string lives until the call has returned.
    if (TextRenderObject* textObject = TextHelperTextRenderObject(object))
        TextHelper::UpdateTextWithStringRenderObject(textObject,
                                                     TextHelper::GetNumberPlacementText(value).c_str());
}

IObject* TextHelperCastTextObjectAndPrepare(IObject* object)
{
    return TextHelper::CastTextObjectAndPrepare(object);
}

// The text lives until the next call, past the push of the result.
const char* TextHelperNumberPlacementText(int value)
{
    static std::string text;
    text = TextHelper::GetNumberPlacementText(value);
    return text.c_str();
}
}

// Built on the first call and shared by all later ones. A row's kind must follow its function's
// signature: SelfFunction for a leading TextHelper*, Function without one. The quoted names are
// what scripts call, so renaming one breaks them.
const Orvane::LuaClassDef& TextHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<TextHelper>("KettleCore::Utilities::TextHelper")
            .SelfFunction("SetPlainText", &TextHelperSetPlainText)
            .SelfFunction("SetPlainTextRenderObj", &TextHelperSetPlainTextRenderObj)
            .SelfFunction("SetPhraseLayoutObj", &TextHelperSetPhraseLayoutObj)
            .SelfFunction("SetPhraseRenderObj", &TextHelperSetPhraseRenderObj)
            .SelfFunction("RemovePlainTextRenderObj", &TextHelperRemovePlainTextRenderObj)
            .SelfFunction("RemovePhraseLayoutObj", &TextHelperRemovePhraseLayoutObj)
            .SelfFunction("PrepareFontObject", &TextHelperPrepareFontObject)
            .SelfFunction("PrepareFontRenderObject", &TextHelperPrepareFontRenderObject)
            .Function("UpdateTextWithString", &TextHelperUpdateTextWithString)
            .Function("UpdateTextWithStringRenderObject", &TextHelperUpdateTextWithStringRenderObject)
            .Function("UpdateTextWithInt", &TextHelperUpdateTextWithInt)
            .Function("UpdateTextWithIntRenderObject", &TextHelperUpdateTextWithIntRenderObject)
            .Function("NumberPlacement", &TextHelperNumberPlacement)
            .Function("NumberPlacementRenderObject", &TextHelperNumberPlacementRenderObject)
            .Function("CastTextObjectAndPrepare", &TextHelperCastTextObjectAndPrepare)
            .Function("GetNumberPlacementText", &TextHelperNumberPlacementText)
            .Build();
    return def;
}
}
}
