// The game's bridge to the cloud kit's crash reporter: the collection switch, the player's id, custom
// keys and non-fatal errors, and the engine's fatal-message hook that records every fatal report
// before the program stops. Every call goes straight to the reporter's shared instance; any thread.
#pragma once

#include <cstdint>

namespace Skyhaul
{
namespace CrashReport
{
// Switches collection on and sends the reports not yet sent. Once, at start-up, after the Firebase
// glue's Init.
void Init();
void SetUserId(const char* id);
void SetCustomValue(const char* key, int value);
void SetCustomValue(const char* key, const char* value);
void SetCustomValue(const char* key, float value);
void SetCustomValue(const char* key, uint64_t value);
// Sets the custom key "BUILD_TYPE" to "Public", then records a non-fatal error of the domain and code
// (0 in the first form) whose only user-info entry is "Message" = message. A null text counts as
// empty.
void RecordError(const char* domain, const char* message);
void RecordError(const char* domain, int code, const char* message);
// Makes RecordError(source path, line, message) the engine's fatal-message hook (Orvane::SetFatalHook).
void InstallFatalHook();
}
}
