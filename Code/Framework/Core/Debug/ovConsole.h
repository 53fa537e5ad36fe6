// The developer console: a command line typed on the on-screen keyboard over a scrolling log of up to
// 2000 lines (normal, warning, error) that can be appended to "ConsoleLog.txt" in the save directory.
// Commands are registered by name (case ignored) in named groups and are not owned. Scripts reach it
// as the global "Console" while one exists. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class CFont;

namespace Orvane
{
class FunctionCommandBase;

class Console : public LuaExposed<Console>
{
public:
    enum ELineKind : int32_t
    {
        kLineNormal = 0,
        kLineWarning = 1,
        kLineError = 2,
    };
    static constexpr size_t kMaxLines = 2000;
    // The command name and up to five arguments; later tokens are ignored.
    static constexpr size_t kMaxTokens = 6;
    // Longer messages are cut.
    static constexpr size_t kMessageBuffer = 1024;
    static constexpr const char* kLogFileName = "ConsoleLog.txt";

    struct SLine
    {
        std::string text;
        float width = 0.0f;
        float height = 0.0f;
        ELineKind kind = kLineNormal;
    };

    explicit Console(CFont* font = nullptr);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    static const LuaClassDef& GetLuaClassDef();

    // The name joins the group's list; an existing command of that name keeps its entry.
    void AddCommand(const char* name, FunctionCommandBase* command, const char* group);

    // Splits a line into tokens: quotes (double or single) toggle a quoted state in which blanks do
    // not separate, each token then loses one leading and one trailing quote, and a backslash makes
    // the quote, blank or backslash after it plain text.
    static std::vector<std::string> Tokenise(const char* line);

    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteToLog();
    // Replaces the input with the text and executes it.
    void ExecuteCommand(const char* text);
    void Clear();
    void PrintHelp();
    void PrintCommands();
    void PrintGroupCommands(const char* group);

    void SetScrollWidth(float width);
    float GetScrollWidth() const { return m_ScrollWidth; }
    void SetControlButtonWidth(float width);
    float GetControlButtonWidth() const { return m_ControlButtonWidth; }
    void SetPadding(float padding);
    float GetPadding() const { return m_Padding; }
    void SetTopLeftCorner(float x, float y);
    float GetTopLeftCornerX() const { return m_X; }
    float GetTopLeftCornerY() const { return m_Y; }
    void SetWindowSize(float width, float height);
    float GetWindowWidth() const { return m_Width; }
    float GetWindowHeight() const { return m_Height; }
    void SetSmallWindowSize(float width, float height);
    float GetSmallWindowWidth() const { return m_SmallWidth; }
    float GetSmallWindowHeight() const { return m_SmallHeight; }
    void SetBigWindowSize(float width, float height);
    float GetBigWindowWidth() const { return m_BigWidth; }
    float GetBigWindowHeight() const { return m_BigHeight; }
    // Taken only when above 0.
    void SetFontSize(float size);
    float GetFontSize() const { return m_FontSize; }
    // The font of a loaded font resource; an unknown name prints an error and keeps the font.
    void SetFont(const char* resourceName);
    void SetFontObject(CFont* font);

    void SetWindowVisible(bool visible) { m_WindowVisible = visible; }
    bool GetWindowVisible() const { return m_WindowVisible; }
    void SetControlButtonsVisible(bool visible);
    bool GetControlButtonsVisible() const { return m_ControlButtonsVisible; }
    void SetGroupButtonsVisible(bool visible);
    bool GetGroupButtonsVisible() const { return m_GroupButtonsVisible; }
    void SetCommandButtonsVisible(bool visible);
    bool GetCommandButtonsVisible() const { return m_CommandButtonsVisible; }
    void ToggleControlButtons() { SetControlButtonsVisible(!m_ControlButtonsVisible); }
    void ToggleGroupButtons() { SetGroupButtonsVisible(!m_GroupButtonsVisible); }
    void ToggleCommandButtons() { SetCommandButtonsVisible(!m_CommandButtonsVisible); }
    // Typing goes through the on-screen keyboard only while this is set.
    void SetKeyboardInUse(bool inUse) { m_KeyboardInUse = inUse; }

    void Show();
    void Hide();
    void Toggle();
    bool IsOpen() const { return m_WindowVisible; }

    // Scroll position: 0 shows the newest lines at the bottom, 1 the top of the log.
    void Scroll(float amount);
    void ScrollLineUp();
    void ScrollLineDown();
    void ScrollPageUp();
    void ScrollPageDown();
    void ScrollToTop();
    void ScrollToBottom();
    float GetScrollPosition() const { return m_ScrollPosition; }

    // Buttons on the virtual screen. The control column runs, from the top: to top, page up, line up,
    // line down, page down, to bottom, hide; a held control button repeats with the repeat period.
    // A group button opens its group, whose commands then get a button each that executes it.
    enum EButtonKind : int32_t
    {
        kButtonControl = 0,
        kButtonGroup = 1,
        kButtonCommand = 2,
    };
    static constexpr size_t kControlButtonCount = 7;
    // Gaps in units of the control-button width.
    static constexpr float kGroupGapX = 0.3f;
    static constexpr float kGroupGapY = 0.15f;
    static constexpr float kCommandGap = 0.15f;
    static constexpr size_t kGroupsPerRow = 3;
    struct SButton
    {
        EButtonKind kind = kButtonControl;
        // The control's index in the column; 0 for the others.
        size_t index = 0;
        // The control's caption, or the group or command name.
        std::string label;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    // Visible buttons only, controls first, then groups by name, then the open group's commands in
    // registration order.
    const std::vector<SButton>& GetButtons() const { return m_Buttons; }
    const std::string& GetOpenGroup() const { return m_OpenGroup; }
    void SetRepeatPeriod(float seconds) { m_RepeatPeriod = seconds; }
    float GetRepeatPeriod() const { return m_RepeatPeriod; }
    // A touch going down and coming up, on the virtual screen; only while the window is visible. A
    // control button acts on the press, a group or command button on a release over the button
    // that took the press.
    void TouchPressed(float x, float y);
    void TouchReleased(float x, float y);

    // Takes what was typed on the keyboard and the first touch while the window is visible, blinks
    // the cursor and repeats the held control button.
    void Update(float dt);
    // The window, its lines and the input line on the virtual screen.
    void Render();

    // Newest first.
    const std::deque<SLine>& GetLines() const { return m_Lines; }
    const std::string& GetInput() const { return m_Input; }
    const std::string& GetLastCommand() const { return m_LastCommand; }
    const std::string& GetAutocomplete() const { return m_Autocomplete; }
    float GetLineHeight() const { return m_LineHeight; }

private:
    struct SCaseless
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void AddLine(ELineKind kind, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
    void ExecuteInput();
    void TakeTypedText(const std::string& text);
    std::string Complete(const std::string& prefix) const;
    void MeasureLine(SLine& line) const;
    void RecomputeLayout();
    void ShowWindow(bool visible);
    float ScrollRange() const { return m_ContentHeight - m_VisibleHeight; }
    void ScrollBy(float amount);
    void LayoutButtons();
    const SButton* ButtonAt(float x, float y) const;
    void StopRepeats();
    void TakeTouches();

    std::deque<SLine> m_Lines;
    CFont* m_Font;
    float m_FontSize = 10.0f;
    float m_LineHeight = 0.0f;

    float m_X = 1800.0f;
    float m_Y = 1800.0f;
    float m_Width = 496.0f;
    float m_Height = 160.0f;
    float m_SmallWidth = 496.0f;
    float m_SmallHeight = 160.0f;
    float m_BigWidth = 496.0f;
    float m_BigHeight = 300.0f;
    float m_Padding = 4.0f;
    float m_ScrollWidth = 8.0f;
    float m_ControlButtonWidth = 24.0f;
    float m_ContentHeight = 0.0f;
    float m_VisibleHeight = 0.0f;
    float m_ScrollPosition = 0.0f;

    bool m_WindowVisible = false;
    bool m_ControlButtonsVisible = true;
    bool m_GroupButtonsVisible = true;
    bool m_CommandButtonsVisible = true;
    bool m_KeyboardInUse = true;

    std::string m_Input;
    std::string m_LastCommand;
    std::string m_Autocomplete;
    std::string m_LastKeyboardText;

    float m_BlinkTime = 0.0f;
    float m_BlinkPeriod = 0.5f;
    bool m_CursorVisible = true;

    struct SRepeat
    {
        bool active = false;
        float timeLeft = 0.0f;
        void (Console::*callback)() = nullptr;
    };
    SRepeat m_Repeats[kControlButtonCount];
    float m_RepeatPeriod = 0.15f;
    std::vector<SButton> m_Buttons;
    std::string m_OpenGroup;
    // The group or command button under the touch that is down, if any.
    std::string m_PressedLabel;
    EButtonKind m_PressedKind = kButtonControl;
    bool m_PressedButton = false;

    std::map<std::string, FunctionCommandBase*, SCaseless> m_Commands;
    std::map<std::string, std::vector<std::string>> m_Groups;
};
}
