// The operating-system version test the game's sign-in rows depend on.
#pragma once

namespace Nimbrel
{
namespace Utils
{
// True when the current client's platform reports an OS version of at least 13.0. False without a
// client, and for a version text that is not dot-separated decimal numbers ("13", "13.0", "17.4.1").
bool IsOs13OrLater();
}
}
