// The variables that the error popup's texts refer to: "errorId", "errorDomain" and "errorTxt".
// Main thread only.
#pragma once

namespace Skyhaul
{
class BaseUnit;

// Sets the code's decimal text, the domain (null as empty) and an empty message as plain texts in the
// text system's replacement cache, replacing the values of an earlier error. The unit and the message
// are not used. Nothing without a text system.
void SetErrorTextReplacements(BaseUnit* unit, int code, const char* message, const char* domain);
}
