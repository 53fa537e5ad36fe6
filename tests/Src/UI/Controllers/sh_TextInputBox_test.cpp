// The name box of a game unit, typed into through the platform's own keyboard text (the GL view's
// shared text, as SDL's text input fills it) with the game's keyboard events on the bus: the length
// limit in user-perceived characters, the filter of the last character, Return, upper case, the caret's
// blinking, and the touches that open and close the keyboard.
#include "Src/UI/Controllers/sh_TextInputBox.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Platform/OpenGLView.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/sh_PlayerNameFont.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TextInputBoxTests
{
namespace
{
using namespace UITest;
using Platform::OpenGLView;
using Skyhaul::TextInputBox;

constexpr float kTextInputBoxStep = 0.016f;

// The platform's keyboard as the game runs over it: the GL view's text and its two callbacks.
class ViewKeyboardPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void ShowKeyboard() override { OpenGLView::ShowOSK(); }
    void HideKeyboard() override { OpenGLView::HideOSK(); }
    bool IsKeyboardVisible() override { return OpenGLView::IsFirstResponder(); }
    const char* GetKeyboardText() override
    {
        m_Text = OpenGLView::GetText();
        return m_Text.c_str();
    }
    void SetKeyboardText(const char* utf8) override { OpenGLView::SetText(utf8); }
    void SetKeyboardTextCallback(Plinth::Platform::KeyboardTextCallback callback) override
    {
        OpenGLView::SetTextCallback(callback);
    }
    void SetKeyboardVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback) override
    {
        OpenGLView::SetVisibilityCallback(callback);
    }

private:
    std::string m_Text;
};

std::string Utf8(const std::u32string& text)
{
    return KettleCore::Utilities::TextHelper::CodePointsToUtf8(reinterpret_cast<const uint32_t*>(text.data()),
                                                               text.size());
}

std::string TextInputBoxSkin(bool withName)
{
    const std::string name = "<Object Type=\"Text\" Name=\"Name\"><Properties><UI_ObjectID "
                             "Type=\"string\">PlayerName</UI_ObjectID></Properties><TextSource "
                             "Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                             "</TextSource></Object>";
    return SkinXml("1;0.5", withName ? name : "");
}

class TextInputBoxTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        OpenGLView::ResetSharedText();
        Plinth::Platform::SetPlatform(&m_Keyboard);
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        // The bus hands the keyboard's callbacks to the platform as it is made.
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        Skyhaul::RegisterControlFactories(m_Registry);
        LoadLayout("Layout2D:NameBox", "NameBox", TextInputBoxSkin(true));
        LoadLayout("Layout2D:Bare", "Bare", TextInputBoxSkin(false));
        LoadLayout(
            "Layout2D:Menu", "Menu",
            LayoutTest::LayoutXml("1.8", ControlObject("Name", "Layout2D:NameBox", "TextInputBox", "0;0.5",
                                                       StringProperty("UI_ObjectID", "Name")) +
                                             ControlObject("Bare", "Layout2D:Bare", "TextInputBox", "0;-0.5",
                                                           StringProperty("UI_ObjectID", "Bare"))));
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("Menu", "Layout2D:Menu", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
        m_Box = dynamic_cast<TextInputBox*>(m_Unit->GetControl("Name"));
        ASSERT_NE(m_Box, nullptr);
    }
    void TearDown() override
    {
        m_Unit.reset();
        OpenGLView::HideOSK();
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        OpenGLView::SetTextCallback(nullptr);
        OpenGLView::SetVisibilityCallback(nullptr);
        OpenGLView::ResetSharedText();
        UIFixture::TearDown();
    }

    void Step(float dt = kTextInputBoxStep)
    {
        Frame();
        m_Unit->Update(dt);
    }
    // A tap: the press shows in the frame after the touch went down.
    void Tap(float x, float y)
    {
        Down(x, y);
        Step();
        Up(x, y);
        Step();
        Step();
    }
    // An empty box with the keyboard open for it.
    void StartEditing()
    {
        m_Box->Clear();
        OpenGLView::HideOSK();
        OpenGLView::SetText("");
        Tap(0.0f, 0.5f);
        ASSERT_TRUE(m_Box->IsEditing());
    }
    static std::string KeyboardText() { return Plinth::Platform::GetKeyboardText(); }
    std::string Shown() const
    {
        const char* text = m_Box->GetNameObject()->GetText();
        return text ? text : "(none)";
    }

    ViewKeyboardPlatform m_Keyboard;
    TestSupport::LogCapture m_Log;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
    TextInputBox* m_Box = nullptr;
};

TEST_F(TextInputBoxTest, TheKeyboardsTextIsCutToTheLimitAndADisallowedLastCharacterIsDropped)
{
    const std::vector<std::string> twentyA(20, "a");
    std::vector<std::string> typed21 = twentyA;
    typed21.push_back("b");
    // An e with a combining acute is one character of two code points.
    std::vector<std::string> accented(21, "e\xcc\x81");
    std::u32string twentyAccented;
    for (int i = 0; i < 20; ++i)
        twentyAccented += U"e\u0301";
    const struct
    {
        const char* label;
        std::vector<std::string> inserts;
        int maxLength;
        std::u32string expected;
    } cases[] = {
        {"a 21st character typed", typed21, 20, std::u32string(20, U'a')},
        {"30 characters pasted", {"abcdefghijklmnopqrstuvwxyz0123"}, 20, U"abcdefghijklmnopqrst"},
        {"21 accented letters", accented, 20, twentyAccented},
        {"a shorter limit", {"Annabel"}, 3, U"Ann"},
        {"a thumbs-up with a skin tone", {"Ann", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"}, 20, U"Ann"},
        {"a thumbs-up alone", {"Ann", "\xf0\x9f\x91\x8d"}, 20, U"Ann\U0001F44D"},
        {"a control character", {"Ann", "\x07"}, 20, U"Ann"},
        {"one disallowed character", {"\x01"}, 20, U""},
        // Only the last character is checked: a pasted one keeps what lies before it.
        {"a control character pasted inside",
         {"A\x07"
          "B"},
         20,
         U"A\aB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(StartEditing());
        m_Box->SetMaxLength(c.maxLength);
        for (const std::string& insert : c.inserts)
            OpenGLView::InsertText(insert.c_str());
        EXPECT_EQ(m_Box->GetText(), c.expected);
        EXPECT_EQ(KeyboardText(), Utf8(c.expected));
        Step();
        EXPECT_EQ(Shown(), Skyhaul::MakePlayerNameText(Utf8(c.expected)).text);
    }
}

TEST_F(TextInputBoxTest, ReturnRemovesTheLineBreakAndClosesTheKeyboardWhenTheBoxSaysSo)
{
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hides" : "stays");
        ASSERT_NO_FATAL_FAILURE(StartEditing());
        m_Box->SetHideKeyboardOnReturn(hide);
        OpenGLView::InsertText("Ann");
        OpenGLView::InsertText("\n");
        EXPECT_EQ(m_Box->GetText(), U"Ann");
        EXPECT_EQ(KeyboardText(), "Ann");
        EXPECT_EQ(Plinth::Platform::IsKeyboardVisible(), !hide);
        EXPECT_EQ(m_Box->IsEditing(), !hide);
        Step();
        EXPECT_EQ(Shown(), Skyhaul::MakePlayerNameText("Ann").text);
    }
    // A line break in the middle of a paste that ends with one goes too.
    ASSERT_NO_FATAL_FAILURE(StartEditing());
    OpenGLView::InsertText("An\r\nn\n");
    EXPECT_EQ(m_Box->GetText(), U"Ann");
}

TEST_F(TextInputBoxTest, UpperCaseLeavesCapitalsInTheBoxAndInTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(StartEditing());
    m_Box->SetFlags(TextInputBox::kFlagUpperCase);
    for (const char* key : {"a", "b", "c"})
        OpenGLView::InsertText(key);
    EXPECT_EQ(m_Box->GetText(), U"ABC");
    EXPECT_EQ(KeyboardText(), "ABC");
}

TEST_F(TextInputBoxTest, APressInsideOpensTheKeyboardWithTheTextAndAPressOutsideClosesIt)
{
    m_Box->SetText(U"Zo\u00EB");
    Tap(0.0f, 0.5f);
    EXPECT_TRUE(Plinth::Platform::IsKeyboardVisible());
    EXPECT_TRUE(m_Box->IsEditing());
    EXPECT_EQ(KeyboardText(), "Zo\xc3\xab");
    OpenGLView::InsertText("x");
    EXPECT_EQ(m_Box->GetText(), U"Zo\u00EBx");
    // A press inside while editing hands nothing to the keyboard again; for the other box of the unit
    // it is a press outside, which leaves a keyboard it did not open alone.
    OpenGLView::SetText("elsewhere");
    Tap(0.0f, 0.5f);
    EXPECT_EQ(KeyboardText(), "elsewhere");
    EXPECT_TRUE(m_Box->IsEditing());

    Tap(-1.5f, -0.8f);
    EXPECT_FALSE(Plinth::Platform::IsKeyboardVisible());
    EXPECT_FALSE(m_Box->IsEditing());
    EXPECT_FALSE(m_Box->IsCaretVisible());
    EXPECT_EQ(m_Box->GetText(), U"Zo\u00EBx") << "the text stays";
    // The keyboard of someone else does not reach a box that is not editing.
    OpenGLView::ShowOSK();
    OpenGLView::InsertText("y");
    EXPECT_EQ(m_Box->GetText(), U"Zo\u00EBx");
    OpenGLView::HideOSK();

    m_Box->SetFlags(TextInputBox::kFlagInputDisabled);
    Tap(0.0f, 0.5f);
    EXPECT_FALSE(Plinth::Platform::IsKeyboardVisible()) << "touches are ignored";
}

TEST_F(TextInputBoxTest, TheCaretBlinksEveryIntervalAndStaysOffForOneAfterAKeystroke)
{
    ASSERT_NO_FATAL_FAILURE(StartEditing());
    Orvane::CTextBlock* block = m_Box->GetNameObject()->GetTextBlock();
    ASSERT_NE(block, nullptr);
    // The press's update turned the caret on and each of the tap's two updates since took 0.016 s
    // off the interval. Steps in seconds (a keystroke for -1), each followed by the caret's state in
    // the box and in the text block.
    const struct
    {
        const char* what;
        float dt;
        bool visible;
    } steps[] = {
        {"still on before the interval ends", 0.36f, true},
        {"off after it", 0.02f, false},
        {"on again one interval later", 0.4f, true},
        {"off at a keystroke", -1.0f, false},
        {"off for one interval", 0.39f, false},
        {"on after it", 0.02f, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.dt < 0.0f)
            OpenGLView::InsertText("a");
        m_Unit->Update(s.dt < 0.0f ? 0.0f : s.dt);
        EXPECT_EQ(m_Box->IsCaretVisible(), s.visible);
        EXPECT_EQ(block->IsCaretVisible(), s.visible);
    }
}

TEST_F(TextInputBoxTest, ALayoutWithoutANameObjectIsLoggedAndShowsNothing)
{
    EXPECT_TRUE(m_Log.Contains("TextInputBox root/Bare in unit Menu: the layout lacks a text object "
                               "\"PlayerName\"; the box shows nothing"))
        << m_Log.Text();
    auto* bare = dynamic_cast<TextInputBox*>(m_Unit->GetControl("Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetNameObject(), nullptr);
    bare->SetText(U"Ann");
    Step();
    EXPECT_EQ(bare->GetText(), U"Ann");
}
}
}
