// Developer console.
#include "Framework/Core/Debug/ovConsole.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovFunctionCommand.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Font.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <strings.h>

namespace Orvane
{
namespace
{
constexpr const char* kSeparator = "------------------------------------";
constexpr const char* kWarningPrefix = " *** Warning *** ";
constexpr const char* kErrorPrefix = " ### ERROR ### ";
// The text whose height gives the line height: a capital and a descender.
constexpr const char* kMeasureText = "Xq";
// Window and text colours of the virtual-screen drawing.
constexpr RGBA kWindowColour{0, 0, 0, 0xB0};
constexpr float kNormalColour[4] = {128, 128, 128, 128};
constexpr float kWarningColour[4] = {128, 110, 20, 128};
constexpr float kErrorColour[4] = {128, 40, 40, 128};
constexpr RGBA kControlColour{40, 40, 60, 0xC0};
constexpr RGBA kGroupColour{30, 60, 30, 0xC0};
constexpr RGBA kOpenGroupColour{60, 110, 60, 0xC0};
constexpr RGBA kCommandColour{60, 40, 30, 0xC0};
// A command button is at least this many units wide, and its name keeps the padding on both sides.
constexpr float kCommandMinWidth = 2.0f;

struct SControl
{
    const char* label;
    void (Console::*callback)();
};
constexpr SControl kControls[Console::kControlButtonCount] = {
    {"Top", &Console::ScrollToTop},     {"PgUp", &Console::ScrollPageUp},   {"Up", &Console::ScrollLineUp},
    {"Down", &Console::ScrollLineDown}, {"PgDn", &Console::ScrollPageDown}, {"End", &Console::ScrollToBottom},
    {"Hide", &Console::Hide},
};

void DrawBox(float x, float y, float width, float height, RGBA colour)
{
    const sgVertex quad[4] = {
        sgVertex(Plinth::V2{x, y}, colour),
        sgVertex(Plinth::V2{x, y + height}, colour),
        sgVertex(Plinth::V2{x + width, y + height}, colour),
        sgVertex(Plinth::V2{x + width, y}, colour),
    };
    sgDraw(kSgQuads, quad, 4);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool StartsWithCaseless(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}
}

bool Console::SCaseless::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

Console::Console(CFont* font) : m_Font(nullptr)
{
    for (size_t i = 0; i < kControlButtonCount; ++i)
        m_Repeats[i].callback = kControls[i].callback;
    SetFontObject(font);
}

Console::~Console() = default;

void Console::AddCommand(const char* name, FunctionCommandBase* command, const char* group)
{
    const std::string key = name ? name : "";
    m_Groups[group ? group : ""].push_back(key);
    m_Commands.emplace(key, command);
    LayoutButtons();
}

std::vector<std::string> Console::Tokenise(const char* line)
{
    // Each character remembers whether it was escaped, so that an escaped quote is never stripped.
    struct SChar
    {
        char c;
        bool plain;
    };
    std::vector<std::vector<SChar>> tokens;
    std::vector<SChar> current;
    bool quoted = false;
    bool inToken = false;
    for (const char* p = line ? line : ""; *p; ++p) {
        const char c = *p;
        if (c == '\\' && (IsQuote(p[1]) || IsBlank(p[1]) || p[1] == '\\')) {
            current.push_back(SChar{*++p, true});
            inToken = true;
            continue;
        }
        if (IsQuote(c))
            quoted = !quoted;
        if (IsBlank(c) && !quoted) {
            if (inToken)
                tokens.push_back(std::move(current));
            current.clear();
            inToken = false;
            continue;
        }
        current.push_back(SChar{c, false});
        inToken = true;
    }
    if (inToken)
        tokens.push_back(std::move(current));

    std::vector<std::string> result;
    for (std::vector<SChar>& token : tokens) {
        size_t begin = 0;
        size_t end = token.size();
        if (end > begin && !token[begin].plain && IsQuote(token[begin].c))
            ++begin;
        if (end > begin && !token[end - 1].plain && IsQuote(token[end - 1].c))
            --end;
        std::string text;
        for (size_t i = begin; i < end; ++i)
            text.push_back(token[i].c);
        result.push_back(std::move(text));
    }
    return result;
}

void Console::AddLine(ELineKind kind, const char* format, va_list args)
{
    char buffer[kMessageBuffer];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (m_Lines.size() >= kMaxLines)
        m_Lines.pop_back();
    SLine line;
    line.text = buffer;
    line.kind = kind;
    MeasureLine(line);
    m_Lines.push_front(std::move(line));
    RecomputeLayout();
}

void Console::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddLine(kLineNormal, format, args);
    va_end(args);
}

void Console::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddLine(kLineWarning, format, args);
    va_end(args);
}

void Console::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddLine(kLineError, format, args);
    va_end(args);
}

void Console::WriteToLog()
{
    const char* directory = Plinth::Platform::GetSavePath();
    if (!directory || !*directory) {
        Warning("Writing to log is not supported on this platform. Aborting.");
        return;
    }
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += kLogFileName;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        Error("Could not open file '%s'. Aborting", path.c_str());
        return;
    }
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %X", &local);
    std::fprintf(file, "-- BEGIN LOG [%s]--\n", stamp);
    for (auto line = m_Lines.rbegin(); line != m_Lines.rend(); ++line) {
        const char* prefix = line->kind == kLineWarning ? kWarningPrefix
                             : line->kind == kLineError ? kErrorPrefix
                                                        : "";
        std::fprintf(file, "%s%s\n", prefix, line->text.c_str());
    }
    std::fputs("-- END LOG --\n", file);
    const bool failed = std::ferror(file) != 0;
    // A full disk must not read as a written log.
    if (std::fclose(file) != 0 || failed) {
        Error("Could not write file '%s'. Aborting", path.c_str());
        return;
    }
    Print("Successfully written log to '%s'.", path.c_str());
}

void Console::ExecuteCommand(const char* text)
{
    m_Input = text ? text : "";
    ExecuteInput();
}

void Console::ExecuteInput()
{
    Plinth::Platform::SetKeyboardText("");
    m_LastKeyboardText.clear();
    const std::string line = m_Input;
    if (line.empty())
        return;
    Print(">%s", line.c_str());
    m_LastCommand = line;

    std::vector<std::string> tokens = Tokenise(line.c_str());
    if (tokens.size() > kMaxTokens)
        tokens.resize(kMaxTokens);
    const std::string name = tokens.empty() ? line : tokens.front();
    const auto found = m_Commands.find(name);
    if (found == m_Commands.end() || !found->second) {
        Error("%s",
              ("Function with name " + name + " does not exist. Type 'Commands' to see available commands.")
                  .c_str());
    } else {
        std::vector<const char*> arguments;
        for (size_t i = 1; i < tokens.size(); ++i)
            arguments.push_back(tokens[i].c_str());
        const int count = static_cast<int>(arguments.size());
        FunctionCommandBase* command = found->second;
        if (!command->Execute(count, arguments.data())) {
            const int expected = command->GetParameterCount();
            Error("%s", ("Function " + name + " expected " + std::to_string(expected) + " parameter" +
                         (expected > 1 ? "s " : " ") + command->GetUsage() + ", got " +
                         std::to_string(count) + ": " + line + ". Type 'Help' to see available commands.")
                            .c_str());
        }
    }
    m_Input.clear();
    m_Autocomplete.clear();
}

void Console::Clear()
{
    m_Lines.clear();
    m_ScrollPosition = 0.0f;
    m_Input.clear();
    m_Autocomplete.clear();
    RecomputeLayout();
}

void Console::PrintHelp()
{
    static const char* const kHelp[] = {
        " - Console help - ",
        "Syntax: CommandName arg1 arg2 .. argN",
        "Command name and arguments are space separated.",
        "If argument is composed of more than one component, it should be wrapped in quotes:",
        "Example: CommandName \"this is a single argument\" arg2 .. argN ",
        "Angle brackets mean that the argument is mandatory.",
        "Square brackets mean that the argument is optional and its default value is printed after the "
        "equal sign.",
        "Pressing space fills in autocomplete command, or prints last command if no symbols were entered.",
        kSeparator,
    };
    for (const char* line : kHelp)
        Print("%s", line);
    PrintGroupCommands("Console");
    PrintGroupCommands("System");
}

void Console::PrintCommands()
{
    Print(" - All available commands - ");
    for (const auto& [name, command] : m_Commands)
        Print("%s %s", name.c_str(), command ? command->GetUsage() : "");
    Print("%s", kSeparator);
}

void Console::PrintGroupCommands(const char* group)
{
    const auto found = m_Groups.find(group ? group : "");
    if (found == m_Groups.end()) {
        Error("Command group \"%s\" not found!", group ? group : "");
        return;
    }
    Print(" - %s commands - ", found->first.c_str());
    for (const std::string& name : found->second) {
        const auto command = m_Commands.find(name);
        if (command == m_Commands.end() || !command->second)
            Error("Command \"%s\" not found!", name.c_str());
        else
            Print("%s %s", name.c_str(), command->second->GetUsage());
    }
    Print("%s", kSeparator);
}

void Console::SetScrollWidth(float width)
{
    m_ScrollWidth = width;
    RecomputeLayout();
}

void Console::SetControlButtonWidth(float width)
{
    m_ControlButtonWidth = width;
    RecomputeLayout();
}

void Console::SetPadding(float padding)
{
    m_Padding = padding;
    RecomputeLayout();
}

void Console::SetTopLeftCorner(float x, float y)
{
    m_X = x;
    m_Y = y;
    RecomputeLayout();
}

void Console::SetWindowSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
    RecomputeLayout();
}

void Console::SetSmallWindowSize(float width, float height)
{
    m_SmallWidth = width;
    m_SmallHeight = height;
    RecomputeLayout();
}

void Console::SetBigWindowSize(float width, float height)
{
    m_BigWidth = width;
    m_BigHeight = height;
    RecomputeLayout();
}

void Console::SetFontSize(float size)
{
    if (!(size > 0.0f))
        return;
    m_FontSize = size;
    SetFontObject(m_Font);
}

void Console::SetFont(const char* resourceName)
{
    const CResourceManager* resources = CAssetModule::FindResourceManager();
    const auto* resource =
        resources && resourceName ? resources->GetResource<CResourceFont>(resourceName) : nullptr;
    CFont* font = resource ? resource->GetFont() : nullptr;
    if (!font) {
        Error("Font \"%s\" not found!", resourceName ? resourceName : "");
        return;
    }
    SetFontObject(font);
}

void Console::SetFontObject(CFont* font)
{
    m_Font = font;
    m_LineHeight = 0.0f;
    if (m_Font) {
        float width = 0.0f;
        const float fileHeight = m_Font->GetLineHeight();
        m_Font->SetGlyphScale(fileHeight != 0.0f ? m_FontSize / fileHeight : 0.0f);
        m_Font->Measure(kMeasureText, 0, &width, &m_LineHeight);
    }
    for (SLine& line : m_Lines)
        MeasureLine(line);
    RecomputeLayout();
}

void Console::MeasureLine(SLine& line) const
{
    line.width = 0.0f;
    line.height = m_LineHeight;
    if (m_Font)
        m_Font->Measure(line.text.c_str(), line.text.size(), &line.width, &line.height);
    // An empty line still takes a line.
    line.height = std::max(line.height, m_LineHeight);
}

void Console::RecomputeLayout()
{
    m_ContentHeight = 0.0f;
    for (const SLine& line : m_Lines)
        m_ContentHeight += line.height;
    // The input line takes one line at the bottom.
    m_VisibleHeight = std::max(0.0f, m_Height - 2.0f * m_Padding - m_LineHeight);
    m_ScrollPosition = std::clamp(m_ScrollPosition, 0.0f, 1.0f);
    LayoutButtons();
}

void Console::LayoutButtons()
{
    m_Buttons.clear();
    const float unit = m_ControlButtonWidth;
    if (m_ControlButtonsVisible) {
        const float height = m_Height / static_cast<float>(kControlButtonCount);
        for (size_t i = 0; i < kControlButtonCount; ++i)
            m_Buttons.push_back(SButton{kButtonControl, i, kControls[i].label, m_X + m_Width - unit,
                                        m_Y + height * static_cast<float>(i), unit, height});
    }
    float top = m_Y + m_Height;
    if (m_GroupButtonsVisible && !m_Groups.empty()) {
        const float gapX = kGroupGapX * unit;
        const float gapY = kGroupGapY * unit;
        const float width =
            std::max(0.0f, (m_Width - gapX * static_cast<float>(kGroupsPerRow - 1)) / kGroupsPerRow);
        size_t column = 0;
        top += gapY;
        for (const auto& group : m_Groups) {
            if (column == kGroupsPerRow) {
                column = 0;
                top += unit + gapY;
            }
            m_Buttons.push_back(SButton{kButtonGroup, 0, group.first,
                                        m_X + static_cast<float>(column) * (width + gapX), top, width, unit});
            ++column;
        }
        top += unit;
    }
    const auto open = m_Groups.find(m_OpenGroup);
    if (m_CommandButtonsVisible && open != m_Groups.end() && !open->second.empty()) {
        const float gap = kCommandGap * unit;
        float x = m_X;
        top += gap;
        for (const std::string& name : open->second) {
            float textWidth = 0.0f;
            float textHeight = 0.0f;
            if (m_Font)
                m_Font->Measure(name.c_str(), name.size(), &textWidth, &textHeight);
            const float width = std::max(kCommandMinWidth * unit, textWidth + 2.0f * m_Padding);
            // A button wider than the window still gets a row of its own.
            if (x > m_X && x + width > m_X + m_Width) {
                x = m_X;
                top += unit + gap;
            }
            m_Buttons.push_back(SButton{kButtonCommand, 0, name, x, top, width, unit});
            x += width + gap;
        }
    }
}

const Console::SButton* Console::ButtonAt(float x, float y) const
{
    for (const SButton& button : m_Buttons)
        if (x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height)
            return &button;
    return nullptr;
}

void Console::SetControlButtonsVisible(bool visible)
{
    m_ControlButtonsVisible = visible;
    if (!visible)
        StopRepeats();
    LayoutButtons();
}

void Console::SetGroupButtonsVisible(bool visible)
{
    m_GroupButtonsVisible = visible;
    LayoutButtons();
}

void Console::SetCommandButtonsVisible(bool visible)
{
    m_CommandButtonsVisible = visible;
    LayoutButtons();
}

void Console::StopRepeats()
{
    for (SRepeat& repeat : m_Repeats)
        repeat.active = false;
}

void Console::TouchPressed(float x, float y)
{
    m_PressedButton = false;
    if (!m_WindowVisible)
        return;
    const SButton* button = ButtonAt(x, y);
    if (!button)
        return;
    if (button->kind == kButtonControl) {
        SRepeat& repeat = m_Repeats[button->index];
        repeat.active = true;
        repeat.timeLeft = m_RepeatPeriod;
        (this->*repeat.callback)();
        return;
    }
    m_PressedButton = true;
    m_PressedKind = button->kind;
    m_PressedLabel = button->label;
}

void Console::TouchReleased(float x, float y)
{
    StopRepeats();
    const bool pressed = m_PressedButton;
    m_PressedButton = false;
    if (!pressed || !m_WindowVisible)
        return;
    const SButton* button = ButtonAt(x, y);
    if (!button || button->kind != m_PressedKind || button->label != m_PressedLabel)
        return;
    // Copied: opening a group or running a command rebuilds the buttons.
    const std::string name = button->label;
    if (button->kind == kButtonGroup) {
        m_OpenGroup = name;
        LayoutButtons();
    } else {
        ExecuteCommand(name.c_str());
    }
}

void Console::TakeTouches()
{
    constexpr int kSlot = 0;
    const bool pressed = Plinth::Input::WasTouchPressed(kSlot);
    const bool released = Plinth::Input::WasTouchReleased(kSlot);
    if (!pressed && !released)
        return;
    const Plinth::Input::TouchVector touch = Plinth::Input::GetTouchPosition(kSlot);
    const Plinth::V2 at =
        sgNormalisedToVirtual(Plinth::V2{touch.x, touch.y}, Plinth::Render::GetScreenAspect());
    if (pressed)
        TouchPressed(at.x, at.y);
    if (released)
        TouchReleased(at.x, at.y);
}

void Console::ShowWindow(bool visible)
{
    m_WindowVisible = visible;
    StopRepeats();
    m_PressedButton = false;
    m_Input.clear();
    m_Autocomplete.clear();
    m_LastKeyboardText.clear();
    if (visible && m_KeyboardInUse) {
        m_Width = m_BigWidth;
        m_Height = m_BigHeight;
        Plinth::Platform::SetKeyboardText("");
        Plinth::Platform::ShowKeyboard();
    } else {
        m_Width = m_SmallWidth;
        m_Height = m_SmallHeight;
        Plinth::Platform::HideKeyboard();
    }
    RecomputeLayout();
}

void Console::Show()
{
    ShowWindow(true);
}

void Console::Hide()
{
    ShowWindow(false);
}

void Console::Toggle()
{
    ShowWindow(!m_WindowVisible);
}

void Console::ScrollBy(float amount)
{
    const float range = ScrollRange();
    if (!(range > 0.0f))
        return;
    m_ScrollPosition = std::clamp(m_ScrollPosition + amount / range, 0.0f, 1.0f);
}

void Console::Scroll(float amount)
{
    ScrollBy(amount);
}

void Console::ScrollLineUp()
{
    ScrollBy(m_LineHeight);
}

void Console::ScrollLineDown()
{
    ScrollBy(-m_LineHeight);
}

void Console::ScrollPageUp()
{
    ScrollBy(m_VisibleHeight);
}

void Console::ScrollPageDown()
{
    ScrollBy(-m_VisibleHeight);
}

void Console::ScrollToTop()
{
    m_ScrollPosition = 1.0f;
}

void Console::ScrollToBottom()
{
    m_ScrollPosition = 0.0f;
}

std::string Console::Complete(const std::string& prefix) const
{
    if (prefix.empty())
        return std::string();
    for (const auto& entry : m_Commands)
        if (StartsWithCaseless(entry.first, prefix))
            return entry.first;
    return std::string();
}

void Console::TakeTypedText(const std::string& text)
{
    // The keyboard holds the whole line: what was typed extends it, a deletion shortens it.
    m_Input = text;
    m_Autocomplete = Complete(m_Input);
    if (!m_Input.empty() && m_Input.back() == '\n') {
        m_Input.pop_back();
        ExecuteInput();
    } else if (!m_Input.empty() && m_Input.back() == ' ') {
        if (m_Input == " ") {
            m_Input = m_LastCommand;
        } else {
            const std::string completed = Complete(m_Input.substr(0, m_Input.size() - 1));
            // Only the command name completes: a blank after arguments stays a blank.
            if (!completed.empty() && m_Input.find_first_of(" \t") == m_Input.size() - 1)
                m_Input = completed + " ";
        }
        m_Autocomplete = Complete(m_Input);
    }
    Plinth::Platform::SetKeyboardText(m_Input.c_str());
    m_LastKeyboardText = m_Input;
}

void Console::Update(float dt)
{
    if (!m_WindowVisible)
        return;
    m_BlinkTime += dt;
    while (m_BlinkPeriod > 0.0f && m_BlinkTime >= m_BlinkPeriod) {
        m_BlinkTime -= m_BlinkPeriod;
        m_CursorVisible = !m_CursorVisible;
    }
    for (SRepeat& repeat : m_Repeats) {
        // A period of zero or less fires once per frame, never in an endless loop.
        if (repeat.active && !(m_RepeatPeriod > 0.0f)) {
            (this->*repeat.callback)();
            continue;
        }
        repeat.timeLeft -= repeat.active ? dt : 0.0f;
        while (repeat.active && repeat.timeLeft <= 0.0f) {
            repeat.timeLeft += m_RepeatPeriod;
            (this->*repeat.callback)();
        }
    }
    if (!m_WindowVisible)
        return;
    TakeTouches();
    if (!m_WindowVisible)
        return;
    if (!m_KeyboardInUse || !Plinth::Platform::IsKeyboardVisible())
        return;
    const char* keyboard = Plinth::Platform::GetKeyboardText();
    const std::string text = keyboard ? keyboard : "";
    if (text != m_LastKeyboardText)
        TakeTypedText(text);
}

void Console::Render()
{
    if (!m_WindowVisible)
        return;
    sgBegin();
    sgSetTexture(nullptr);
    sgSetMatrixMode(kSgMatrixScreen);
    DrawBox(m_X, m_Y, m_Width, m_Height, kWindowColour);
    for (const SButton& button : m_Buttons) {
        const RGBA colour = button.kind == kButtonControl   ? kControlColour
                            : button.kind == kButtonCommand ? kCommandColour
                            : button.label == m_OpenGroup   ? kOpenGroupColour
                                                            : kGroupColour;
        DrawBox(button.x, button.y, button.width, button.height, colour);
    }
    sgEnd();
    if (!m_Font)
        return;
    const float fileHeight = m_Font->GetLineHeight();
    m_Font->SetGlyphScale(fileHeight != 0.0f ? m_FontSize / fileHeight : 0.0f);
    m_Font->UpdateScreenScale();
    m_Font->SetAlignment(CFont::kAlignStart, CFont::kAlignEnd);
    m_Font->SetShadow(128.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const float left = m_X + m_Padding;
    const float bottom = m_Y + m_Height - m_Padding;
    const std::string input = "> " + m_Input + (m_CursorVisible ? "_" : "");
    m_Font->SetColor(kNormalColour[0], kNormalColour[1], kNormalColour[2], kNormalColour[3]);
    m_Font->SetPosition(left, bottom);
    m_Font->Print(input.c_str());
    // Scrolled up, the newest lines move below the window and older ones come in from the top.
    const float range = ScrollRange();
    float y = bottom - m_LineHeight + (range > 0.0f ? m_ScrollPosition * range : 0.0f);
    const float top = m_Y + m_Padding;
    for (const SLine& line : m_Lines) {
        if (y - line.height < top)
            break;
        if (y <= bottom - m_LineHeight) {
            const float* colour = line.kind == kLineWarning ? kWarningColour
                                  : line.kind == kLineError ? kErrorColour
                                                            : kNormalColour;
            m_Font->SetColor(colour[0], colour[1], colour[2], colour[3]);
            m_Font->SetPosition(left, y);
            m_Font->Print(line.text.c_str(), line.text.size());
        }
        y -= line.height;
    }
    m_Font->SetColor(kNormalColour[0], kNormalColour[1], kNormalColour[2], kNormalColour[3]);
    m_Font->SetAlignment(CFont::kAlignCentre, CFont::kAlignCentre);
    for (const SButton& button : m_Buttons) {
        m_Font->SetPosition(button.x + 0.5f * button.width, button.y + 0.5f * button.height);
        m_Font->Print(button.label.c_str(), button.label.size());
    }
    // Prints are placed on the virtual screen.
    sgSetMatrixMode(kSgMatrixScreen);
    m_Font->Flush();
}
}
