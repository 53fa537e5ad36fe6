// The script side of the developer console: the method table of Console, seen by scripts through the
// global "Console" while a console exists.
#include "Framework/Core/Debug/ovConsole.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
namespace
{
// Script text is printed as it stands, never read as a format.
void PrintText(Console* console, const char* text)
{
    // The text goes in as an argument of a fixed "%s", because Print reads its first parameter as
    // a printf format. Passed directly, a script string such as "50%d" would make it fetch an
    // argument nobody supplied.
    console->Print("%s", text);
}
// Printf-style members such as Warning end in "...", which gives a binding no parameter list to
// convert script values to. This wrapper fixes the signature at one string and takes the console
// as its first parameter, so it can stand in for a member function.
void WarningText(Console* console, const char* text)
{
    // Warning formats its text as Print does, so the script string again stays an argument: "100%"
    // arrives as those four characters.
    console->Warning("%s", text);
}
// Differs from the other two wrappers only in the member it calls, and so in the kind of line that
// is logged. A further line kind for scripts would need its own wrapper here and its own entry in
// the table below.
void ErrorText(Console* console, const char* text)
{
    // A percent sign is likely in error text, for instance in a quoted format or path, so the
    // fixed format matters here as well.
    console->Error("%s", text);
}
}

// Builds the table on the first call and hands out that same object on every later one. A public
// member of Console becomes callable through this table only when it has an entry here:
// AddCommand, Update, Render and the two touch calls have none and stay on the C++ side.
const LuaClassDef& Console::GetLuaClassDef()
{
    // A function-local static is initialised once, so the whole chain runs a single time. Method
    // entries take a member pointer and Function entries a free function whose first parameter is
    // the console. The quoted name is what scripts use: renaming a C++ member leaves scripts
    // working as long as its string stays, while changing its parameters changes what scripts must
    // pass. Adding an overload to a listed member makes its plain address ambiguous, so that entry
    // would then need a cast.
    static const LuaClassDef def = LuaClassBuilder<Console>("Orvane::Console")
                                       .Method("WriteToLog", &Console::WriteToLog)
                                       .Method("ExecuteCommand", &Console::ExecuteCommand)
                                       .Method("Clear", &Console::Clear)
                                       .Function("Print", &PrintText)
                                       .Function("Error", &ErrorText)
                                       .Function("Warning", &WarningText)
                                       .Method("PrintHelp", &Console::PrintHelp)
                                       .Method("PrintCommands", &Console::PrintCommands)
                                       .Method("PrintGroupCommands", &Console::PrintGroupCommands)
                                       .Method("SetScrollWidth", &Console::SetScrollWidth)
                                       .Method("SetControlButtonWidth", &Console::SetControlButtonWidth)
                                       .Method("SetPadding", &Console::SetPadding)
                                       .Method("SetFontSize", &Console::SetFontSize)
                                       .Method("GetScrollWidth", &Console::GetScrollWidth)
                                       .Method("GetControlButtonWidth", &Console::GetControlButtonWidth)
                                       .Method("GetPadding", &Console::GetPadding)
                                       .Method("GetFontSize", &Console::GetFontSize)
                                       .Method("SetTopLeftCorner", &Console::SetTopLeftCorner)
                                       .Method("GetTopLeftCornerX", &Console::GetTopLeftCornerX)
                                       .Method("GetTopLeftCornerY", &Console::GetTopLeftCornerY)
                                       .Method("SetWindowSize", &Console::SetWindowSize)
                                       .Method("SetSmallWindowSize", &Console::SetSmallWindowSize)
                                       .Method("SetBigWindowSize", &Console::SetBigWindowSize)
                                       .Method("GetWindowWidth", &Console::GetWindowWidth)
                                       .Method("GetWindowHeight", &Console::GetWindowHeight)
                                       .Method("GetSmallWindowWidth", &Console::GetSmallWindowWidth)
                                       .Method("GetSmallWindowHeight", &Console::GetSmallWindowHeight)
                                       .Method("GetBigWindowWidth", &Console::GetBigWindowWidth)
                                       .Method("GetBigWindowHeight", &Console::GetBigWindowHeight)
                                       .Method("SetFont", &Console::SetFont)
                                       .Method("SetWindowVisible", &Console::SetWindowVisible)
                                       .Method("SetControlButtonsVisible", &Console::SetControlButtonsVisible)
                                       .Method("SetGroupButtonsVisible", &Console::SetGroupButtonsVisible)
                                       .Method("SetCommandButtonsVisible", &Console::SetCommandButtonsVisible)
                                       .Method("GetWindowVisible", &Console::GetWindowVisible)
                                       .Method("GetControlButtonsVisible", &Console::GetControlButtonsVisible)
                                       .Method("GetGroupButtonsVisible", &Console::GetGroupButtonsVisible)
                                       .Method("GetCommandButtonsVisible", &Console::GetCommandButtonsVisible)
                                       .Method("ToggleControlButtons", &Console::ToggleControlButtons)
                                       .Method("ToggleGroupButtons", &Console::ToggleGroupButtons)
                                       .Method("ToggleCommandButtons", &Console::ToggleCommandButtons)
                                       .Method("Show", &Console::Show)
                                       .Method("Hide", &Console::Hide)
                                       .Method("Toggle", &Console::Toggle)
                                       .Method("Scroll", &Console::Scroll)
                                       .Method("ScrollLineUp", &Console::ScrollLineUp)
                                       .Method("ScrollLineDown", &Console::ScrollLineDown)
                                       .Method("ScrollPageUp", &Console::ScrollPageUp)
                                       .Method("ScrollPageDown", &Console::ScrollPageDown)
                                       .Method("ScrollToTop", &Console::ScrollToTop)
                                       .Method("ScrollToBottom", &Console::ScrollToBottom)
                                       .Build();
    // The reference stays valid until static objects are destroyed at exit, so a caller may keep
    // it without copying the table.
    return def;
}
}
