// The text input box's touches, keyboard events, validation and caret.
#include "Src/UI/Controllers/sh_TextInputBox.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/sh_PlayerNameFont.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
// Lets the player edit a name through the platform keyboard, which owns the typing while the box
// owns the rules. A press opens the keyboard with the current text; its events then replace
// m_Text, ValidateText corrects it and hands corrections back. Changes only set the dirty flag,
// and the next Update rebuilds the shown text and caret. The editing flag ties the keyboard to one
// box, so events reaching a box that isn't editing are ignored.
constexpr const char* kTextInputBoxHandlerName = "TextInputBox";
constexpr const char* kTextInputBoxNameId = "PlayerName";
constexpr const char* kTextInputBoxTextEvent = "OSK_TEXT_CHANGED";
constexpr const char* kTextInputBoxVisibilityEvent = "OSK_VISIBILITY_CHANGED";
// Every event goes on to the other handlers.
constexpr int32_t kTextInputBoxEventContinues = 3;
constexpr RGBA kTextInputBoxCaretColour{255, 255, 255, 255};

std::string TextInputBoxToUtf8(const std::u32string& text)
{
    return KettleCore::Utilities::TextHelper::CodePointsToUtf8(reinterpret_cast<const uint32_t*>(text.data()),
                                                               text.size());
}

std::u32string TextInputBoxFromUtf8(const std::string& text)
{
    const std::vector<uint32_t> points = KettleCore::Utilities::TextHelper::Utf8ToCodePoints(text);
    return std::u32string(points.begin(), points.end());
}

// The code point index at which the character (grapheme cluster) of that index starts.
size_t TextInputBoxCharacterStart(const std::string& utf8, ptrdiff_t character)
{
    // Characters and code points differ when marks combine: in "a", "e" plus a combining accent,
    // "b", character 2 is the "b" but starts at code point 3. Cutting there never splits a
    // character.
    return static_cast<size_t>(Plinth::Unicode::ConvertOffset(utf8, Plinth::Unicode::kOffsetGraphemes,
                                                              Plinth::Unicode::kOffsetCodePoints, character));
}
}

TextInputBox::TextInputBox() : EventHandler(kTextInputBoxHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent(kTextInputBoxVisibilityEvent);
    SubscribeToEvent(kTextInputBoxTextEvent);
}

TextInputBox::~TextInputBox()
{
    // Takes the box off the dispatcher before it is destroyed, so that no keyboard event reaches a
    // dead handler.
    UnregisterAsEventHandler();
}

void TextInputBox::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                      Orvane::UI::Registry*)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (!id || std::strcmp(id, kTextInputBoxNameId) != 0)
        return;
    if (object->GetTypeID() != Orvane::Layout::IObject::TypeText) {
        Plinth::Log("TextInputBox %s: \"%s\" is no text object; the box shows nothing\n",
                    object->GetFullPath() ? object->GetFullPath() : "(no path)", kTextInputBoxNameId);
        return;
    }
    m_NameObject = static_cast<Orvane::Layout::CTextObject*>(object);
    if (Orvane::CTextBlock* block = m_NameObject->GetTextBlock()) {
        block->SetCaretColor(kTextInputBoxCaretColour);
        block->SetCaretWidth(kCaretWidth);
    }
    // Replaces whatever text the layout came with and marks the box dirty, so the first update
    // also sets the caret.
    Clear();
}

void TextInputBox::OnLayoutAttached()
{
    if (m_NameObject)
        return;
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("TextInputBox %s in unit %s: the layout lacks a text object \"%s\"; the box shows nothing\n",
                m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)",
                unit ? unit : "(none)", kTextInputBoxNameId);
}

void TextInputBox::Clear()
{
    m_Text.clear();
    // Empties the name object at once instead of waiting for the next update.
    ShowNameText(PlayerNameText{});
    m_Dirty = true;
}

void TextInputBox::SetText(std::u32string text)
{
    // Stored as given: neither the character filter nor the length limit runs here. The keyboard
    // receives it when OpenKeyboard next hands the text over.
    m_Text = std::move(text);
    m_Dirty = true;
}

void TextInputBox::HandleInput(Orvane::CMappedInput& input)
{
    if ((m_Flags & kFlagInputDisabled) || !m_Visible || !m_Enabled || !m_InputIds)
        return;
    if (!input.GetPointer(m_InputIds->Pointer))
        return;
    const bool inside = HitTestInput(input);
    const bool pressed = input.GetPointer(m_InputIds->Press) != nullptr;
    if (!pressed)
        return;
    if (inside)
        OpenKeyboard();
    // Only the editing box closes the keyboard: another box's press outside itself must not close
    // the keyboard a press inside this one has just opened.
    else if (m_Editing && Plinth::Platform::IsKeyboardVisible())
        Plinth::Platform::HideKeyboard();
}

void TextInputBox::OpenKeyboard()
{
    if (!m_Visible || m_Editing || Plinth::Platform::IsKeyboardVisible())
        return;
    // Done before the keyboard is shown, so that typing continues from the box's text and not from
    // what another box left there.
    HandToKeyboard();
    // The platform reports the keyboard shown from inside this call, before the box edits: that
    // report is ignored, and editing starts here.
    Plinth::Platform::ShowKeyboard();
    if (!m_Editing) {
        m_Editing = true;
        m_CaretBlinking = true;
        // A timer at 0 makes the next update switch the caret on right away.
        m_BlinkTimer = 0.0f;
    }
}

int32_t TextInputBox::HandleEvent(const Orvane::CEvent& event)
{
    // Only game events may be cast to Event below, so lower type ids are turned away first.
    if (!m_Visible || !m_Editing || event.GetType() < static_cast<uint32_t>(EventHelper::kFirstGameId))
        return kTextInputBoxEventContinues;
    const auto& game = static_cast<const Event&>(event);
    if (std::strcmp(game.GetName(), kTextInputBoxTextEvent) == 0) {
        m_Text = TextInputBoxFromUtf8(game.GetArg<const char*>("Text"));
        ValidateText();
        // The caret stays off for one interval after each keystroke.
        m_BlinkTimer = m_CaretBlinkInterval;
        m_CaretVisible = false;
        m_Dirty = true;
    } else if (std::strcmp(game.GetName(), kTextInputBoxVisibilityEvent) == 0) {
        const bool visible = game.GetArg<bool>("isVisible");
        // The box is editing whenever this is reached, so the branch runs only when the keyboard
        // reports itself hidden, which ends the editing.
        if (visible != m_Editing) {
            m_Editing = visible;
            m_CaretBlinking = visible;
            m_BlinkTimer = 0.0f;
            if (!visible) {
                m_CaretVisible = false;
                m_Dirty = true;
            }
        }
    }
    return kTextInputBoxEventContinues;
}

void TextInputBox::ValidateText()
{
    // A line break at the end means Return was pressed. All breaks are removed and the keyboard
    // gets the stripped text before it may be hidden.
    if (!m_Text.empty() && (m_Text.back() == U'\r' || m_Text.back() == U'\n')) {
        RemoveLineBreaks();
        HandToKeyboard();
        if (m_HideKeyboardOnReturn)
            Plinth::Platform::HideKeyboard();
    }
    // Tested again because a text of line breaks alone is empty by now, and the last character's
    // index would be -1.
    if (!m_Text.empty()) {
        const std::string utf8 = TextInputBoxToUtf8(m_Text);
        const ptrdiff_t count = Plinth::Unicode::GetLength(utf8, Plinth::Unicode::kOffsetGraphemes);
        // Only the last character is checked: the ones before it passed when they were typed.
        const size_t lastStart = TextInputBoxCharacterStart(utf8, count - 1);
        // All code points of the last character must pass, so a combining mark that isn't allowed
        // rejects the whole character.
        const bool allowed = std::all_of(m_Text.begin() + static_cast<ptrdiff_t>(lastStart), m_Text.end(),
                                         [](char32_t c) { return IsNameCharacterAllowed(c); });
        const bool tooLong = count > m_MaxLength;
        if (!allowed || tooLong) {
            // With a limit of 20, a pasted text of 25 characters keeps 20, while 5 characters with
            // a disallowed last one keep 4. Being too long takes precedence; at 21 that cut
            // removes the last character anyway.
            const ptrdiff_t kept = tooLong ? m_MaxLength : count - 1;
            m_Text.resize(TextInputBoxCharacterStart(utf8, std::max<ptrdiff_t>(kept, 0)));
            HandToKeyboard();
        }
    }
    if (m_Flags & kFlagUpperCase) {
        m_Text = TextInputBoxFromUtf8(
            KettleCore::Utilities::TextHelper::ToUpper(TextInputBoxToUtf8(m_Text).c_str()));
        // Without this the keyboard would keep its lower-case text and send it back with the next
        // keystroke.
        HandToKeyboard();
    }
}

void TextInputBox::RemoveLineBreaks()
{
    m_Text.erase(
        std::remove_if(m_Text.begin(), m_Text.end(), [](char32_t c) { return c == U'\r' || c == U'\n'; }),
        m_Text.end());
}

void TextInputBox::HandToKeyboard() const
{
    Plinth::Platform::SetKeyboardText(TextInputBoxToUtf8(m_Text).c_str());
}

void TextInputBox::Update(float dt)
{
    if (m_Editing) {
        m_BlinkTimer -= dt;
        if (m_BlinkTimer <= 0.0f) {
            // The caret flips once per interval: at 0.4 seconds and 16 ms updates, about every 25
            // updates. The timer restarts in full, so any overshoot is dropped.
            m_BlinkTimer = m_CaretBlinkInterval;
            m_CaretVisible = m_CaretBlinking && !m_CaretVisible;
            m_Dirty = true;
        }
    }
    // Outside the editing check, so the last change, such as the caret going off when the keyboard
    // closes, is still drawn. Several changes between updates cost one rebuild.
    if (!m_Dirty)
        return;
    m_Dirty = false;
    Refresh();
}

void TextInputBox::Refresh()
{
    // The new text is prepared before the assignment frees the old one and the fonts it holds. It
    // is kept as a member because it must outlive this call while shown.
    m_Shown = std::make_unique<PlayerNameText>(MakePlayerNameText(TextInputBoxToUtf8(m_Text)));
    ShowNameText(*m_Shown);
    if (!m_NameObject)
        return;
    if (Orvane::CTextBlock* block = m_NameObject->GetTextBlock()) {
        // Set after the text, so that the caret is updated against the block's new content.
        block->SetCaretVisible(m_CaretVisible);
        block->UpdateCaret();
    }
}

void TextInputBox::ShowNameText(const PlayerNameText& prepared)
{
    // Leaves m_Text alone, so a text shown through here lasts until the next Refresh.
    ShowPlayerNameText(m_NameObject, prepared);
}
}
