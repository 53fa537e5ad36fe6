// The script views of the text sources and the text object: the kind id and text of the interface's
// handle, GetThis to the kind's handle and GetBaseObject back, the setters of both kinds, and the
// text object's way to its source.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
class TextScripts : public LuaScriptFixture
{
protected:
    TextScripts() : LuaScriptFixture("texts") {}

    void TearDown() override
    {
        m_Text.reset();
        m_Phrase.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<CTextObject> m_Text = std::make_unique<CTextObject>(nullptr);
    std::unique_ptr<CPhraseText> m_Phrase = std::make_unique<CPhraseText>();
};

TEST_F(TextScripts, SourcesAreReachedFromTheTextObjectAndSetFromScripts)
{
    auto* plain = new CPlainText("Hello");
    m_Text->SetTextSource(plain);
    SetGlobal<CTextObject>("text", m_Text.get());
    Run("assert(getmetatable(text).__type == 'Orvane::Layout::CTextObject')\n"
        "assert(getmetatable(text:GetBaseObject()).__type == 'Orvane::Layout::IObject')\n"
        "local source = text:GetTextSource()\n"
        "assert(getmetatable(source).__type == 'Orvane::Layout::ITextSource')\n"
        "assert(source:GetTypeID() == 0 and source:GetText() == 'Hello')\n"
        "local kind = source:GetThis()\n"
        "assert(getmetatable(kind).__type == 'Orvane::Layout::CPlainText')\n"
        "assert(rawequal(kind:GetBaseObject(), source) and rawequal(kind:GetThis(), kind))\n"
        "kind:SetText('World')\n"
        "assert(source:GetText() == 'World')\n");
    EXPECT_STREQ(m_Text->GetText(), "World");
    EXPECT_FALSE(m_Text->IsLayoutValid()) << "the script's text reached the object";

    SetGlobal<ITextSource>("phrase", m_Phrase.get());
    Run("assert(phrase:GetTypeID() == 1 and phrase:GetText() == nil)\n"
        "local kind = phrase:GetThis()\n"
        "assert(getmetatable(kind).__type == 'Orvane::Layout::CPhraseText')\n"
        "assert(kind:GetPhraseID() == nil)\n"
        "kind:SetPhraseID('PLAY')\n"
        "assert(kind:GetPhraseID() == 'PLAY')\n"
        "assert(rawequal(kind:GetBaseObject(), phrase))\n");
    EXPECT_STREQ(m_Phrase->GetPhraseID(), "PLAY");

    m_Text->SetTextSource(nullptr);
    Run("assert(text:GetTextSource() == nil)\n");
}

TEST_F(TextScripts, ArgumentsAreCheckedAndAReplacedSourceIsNoLongerReached)
{
    auto* plain = new CPlainText("Hello");
    m_Text->SetTextSource(plain);
    SetGlobal<CTextObject>("text", m_Text.get());
    SetGlobal<ITextSource>("phrase", m_Phrase.get());
    Run("old = text:GetTextSource()\n"
        "kind = old:GetThis()\n"
        "kind:SetText(12.5)\n"
        "assert(old:GetText() == '12.5', 'a number is stored as its text')\n"
        "phrase:GetThis():SetPhraseID('NOT_IN_ANY_DICTIONARY')\n"
        "assert(phrase:GetText() == nil and phrase:GetThis():GetPhraseID() == 'NOT_IN_ANY_DICTIONARY')\n");

    struct Case
    {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"kind:SetText(nil)", "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"kind:SetText({})", "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"phrase:GetThis():SetPhraseID(true)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"kind.SetText(nil, 'x')", "Failed to cast table"},
        {"old.GetText(7)", "Failed to cast table"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Fail(c.script).find(c.error), std::string::npos) << c.script << ": " << m_Errors.back();
    Run("assert(select('#', old.GetText(text)) == 0, 'a handle of another class does nothing')\n");
    EXPECT_STREQ(plain->GetText(), "12.5");

    // The text object deletes its old source with the new one: both of its handles are detached.
    m_Text->SetTextSource(new CPlainText("New"));
    Run("assert(getmetatable(old) == nil and getmetatable(kind) == nil)\n"
        "assert(text:GetTextSource():GetText() == 'New')\n");
    EXPECT_NE(Fail("kind:SetText('x')"), "<no single error>");
    EXPECT_NE(Fail("old:GetText()"), "<no single error>");
    EXPECT_STREQ(m_Text->GetText(), "New");
}
}
