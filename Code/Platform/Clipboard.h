// The system clipboard through SDL. Where the video driver has no clipboard of its own (the
// offscreen driver) SDL keeps the text itself, so headless runs read back what they set.
// Main thread only, while SDL's video subsystem runs (the platform's launch starts it).
#pragma once

#include <string>

namespace Platform
{
// A null text empties the clipboard. False, with SDL's reason logged, when SDL refuses.
bool SetClipboardText(const char* utf8);
// "" when the clipboard holds no text or SDL cannot read it.
std::string GetClipboardText();
}
