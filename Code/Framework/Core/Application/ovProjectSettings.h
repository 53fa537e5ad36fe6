// The project settings file "ProjectSettings.xml": the design ("reference") screen size and the name of
// a start-up script, read once by the start state.
//
// Layout (XML):
//     <AnyName FormatVersion="0.1">
//         <ReferenceScreen Width="1920" Height="1080"/>   optional; both attributes required, integers
//         <OnStartup Script="Scripts/Startup.lua"/>       optional
//     </AnyName>
#pragma once

#include "Plinth/CString.h"

#include <cstdint>

namespace Orvane
{
class CProjectSettings
{
public:
    static constexpr int32_t kDefaultReferenceWidth = 1920;
    static constexpr int32_t kDefaultReferenceHeight = 1080;

    // Fills the record from the file at `path` (virtual file system). A null path changes nothing. Fatal:
    // a missing file ("No such file: <path>"); a version other than "0.1", which includes a file that is
    // empty or does not parse (the XML reader logs why first); a "ReferenceScreen" without integer
    // "Width" and "Height".
    void ReadProjectSettings(const char* path);

    int32_t GetReferenceWidth() const { return m_ReferenceWidth; }
    int32_t GetReferenceHeight() const { return m_ReferenceHeight; }
    bool HasStartupScript() const { return !m_StartupScript.IsEmpty(); }
    const CString& GetStartupScript() const { return m_StartupScript; }

private:
    int32_t m_ReferenceWidth = kDefaultReferenceWidth;
    int32_t m_ReferenceHeight = kDefaultReferenceHeight;
    CString m_StartupScript;
};
}
