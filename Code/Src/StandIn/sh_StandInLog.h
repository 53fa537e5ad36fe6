// The calls that reach the stand-ins of components still to come, in call order and with their
// arguments, written "Class::Operation(arg, arg)". Tests read it to see what the game asked of its
// neighbours; the stand-ins' answers are set through each stand-in's own setters. It records only
// while a reader has switched it on: the game never reads it, and some calls come every frame. Main
// thread only.
#pragma once

#include <string>
#include <vector>

namespace Skyhaul
{
class StandInLog
{
public:
    static void SetRecording(bool recording);
    static void Record(std::string call);
    static const std::vector<std::string>& GetCalls();
    static bool Contains(const std::string& call);
    // The position of the first such call, -1 when there is none.
    static int IndexOf(const std::string& call);
    static void Clear();
};
}
