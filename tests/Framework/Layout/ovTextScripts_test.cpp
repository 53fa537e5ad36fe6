// The script views of the text sources and the text object: the kind id and text of the interface's
// handle, GetThis to the kind's handle and GetBaseObject back, the setters of both kinds, and the
// text object's way to its source.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
class TextScripts : public testing::Test
{
protected:
    void SetUp() override
    {
        LuaState::SetCurrentId(1);
        m_State = std::make_unique<LuaState>(true);
    }
    void TearDown() override
    {
        m_Text.reset();
        m_Phrase.reset();
        m_State.reset();
        LuaState::SetCurrent(nullptr);
        LuaState::SetCurrentId(0);
    }
    template <class C> void Publish(const char* name, C* object)
    {
        LuaExposed<C>::Push(m_State->m_Interpreter, object);
        lua_setglobal(m_State->m_Interpreter, name);
    }
    void Run(const char* script) { EXPECT_EQ(m_State->RunString(script, "texts", 0), 0) << script; }

    std::unique_ptr<LuaState> m_State;
    std::unique_ptr<CTextObject> m_Text = std::make_unique<CTextObject>(nullptr);
    std::unique_ptr<CPhraseText> m_Phrase = std::make_unique<CPhraseText>();
};

TEST_F(TextScripts, SourcesAreReachedFromTheTextObjectAndSetFromScripts)
{
    auto* plain = new CPlainText("Hello");
    m_Text->SetTextSource(plain);
    Publish<CTextObject>("text", m_Text.get());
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

    Publish<ITextSource>("phrase", m_Phrase.get());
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
}
