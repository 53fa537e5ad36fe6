// The box the player types a name into with the platform's on-screen keyboard. The keyboard does the
// typing; its changes arrive as the game events "OSK_TEXT_CHANGED" ("Text", the whole UTF-8 text) and
// "OSK_VISIBILITY_CHANGED" ("isVisible"). The box keeps the text as code points, drops a disallowed
// last character, holds the length to maxLength user-perceived characters and hands the corrected
// text back to the keyboard. It shows the name in its "PlayerName" text object with the player-name
// font fallback and a blinking white caret. Several boxes may exist: only the visible one that opened
// the keyboard reacts to it. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/UI/ovUI_Control.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
struct PlayerNameText;

class TextInputBox : public Orvane::UI::Control, public EventHandler
{
public:
    // The text is forced to upper case.
    static constexpr uint32_t kFlagUpperCase = 1u << 0;
    // Touches are ignored.
    static constexpr uint32_t kFlagInputDisabled = 1u << 1;
    static constexpr int kDefaultMaxLength = 20;
    static constexpr float kDefaultCaretBlinkInterval = 0.4f;
    static constexpr uint32_t kCaretWidth = 5;

    // Registered with the dispatcher and subscribed to the two keyboard events at once.
    TextInputBox();
    ~TextInputBox() override;

    // A press inside opens the keyboard; a press outside while it is shown hides it.
    void HandleInput(Orvane::CMappedInput& input) override;
    // Blinks the caret while editing and rebuilds the shown text when it changed.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "TextInputControl-"; }
    // Takes the object whose UI_ObjectID is "PlayerName" as the name text object.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Logs a layout without a "PlayerName" text object; the box then shows nothing.
    void OnLayoutAttached() override;
    // The keyboard events, while the box is visible and editing; 3 for every event.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Hands the text to the keyboard and shows it, when the box is visible, not editing and the
    // keyboard is not shown yet.
    void OpenKeyboard();
    // Writes the prepared text into the name object as its plain text.
    void ShowNameText(const PlayerNameText& prepared);
    // Empties the text and the name object.
    void Clear();

    const std::u32string& GetText() const { return m_Text; }
    // Shown at the next update; the keyboard is not told.
    void SetText(std::u32string text);
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    int GetMaxLength() const { return m_MaxLength; }
    void SetMaxLength(int maxLength) { m_MaxLength = maxLength; }
    bool GetHideKeyboardOnReturn() const { return m_HideKeyboardOnReturn; }
    void SetHideKeyboardOnReturn(bool hide) { m_HideKeyboardOnReturn = hide; }
    float GetCaretBlinkInterval() const { return m_CaretBlinkInterval; }
    void SetCaretBlinkInterval(float seconds) { m_CaretBlinkInterval = seconds; }
    Orvane::Layout::CTextObject* GetNameObject() const { return m_NameObject; }
    bool IsEditing() const { return m_Editing; }
    bool IsCaretVisible() const { return m_CaretVisible; }

    // Both bases name themselves; the control's name is the one units look controls up by.
    using Orvane::UI::Control::GetName;

private:
    // After every keyboard change: Return, the filter of the last character, the length, the case.
    void ValidateText();
    void RemoveLineBreaks();
    // The text through the player-name markup into the name object, with the caret shown or not.
    void Refresh();
    void HandToKeyboard() const;

    uint32_t m_Flags = 0;
    int m_MaxLength = kDefaultMaxLength;
    bool m_HideKeyboardOnReturn = true;
    float m_CaretBlinkInterval = kDefaultCaretBlinkInterval;
    Orvane::Layout::CTextObject* m_NameObject = nullptr;
    bool m_Editing = false;
    bool m_Dirty = false;
    bool m_CaretBlinking = false;
    bool m_CaretVisible = false;
    float m_BlinkTimer = 0.0f;
    std::u32string m_Text;
    // Holds the fallback fonts of the shown name loaded.
    std::unique_ptr<PlayerNameText> m_Shown;
};
}
