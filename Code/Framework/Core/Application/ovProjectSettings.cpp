// Reads the project settings file "ProjectSettings.xml" through the engine's XML reader.
//
// Layout (XML):
//     <AnyName FormatVersion="0.1">                      the root element; the version must be exactly "0.1"
//         <ReferenceScreen Width="1920" Height="1080"/>  optional; both attributes required, decimal integers
//         <OnStartup Script="Scripts/Startup.lua"/>      optional
//     </AnyName>
#include "Framework/Core/Application/ovProjectSettings.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Plinth.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace
{
constexpr const char* kFormatVersion = "0.1";

// A decimal integer attribute, the whole text: "7.5", "12px" or an out-of-range value is no integer.
bool ReadIntAttribute(const tinyxml2::XMLElement* element, const char* name, int32_t& value)
{
    const char* text = element->Attribute(name);
    if (!text || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}
}

void CProjectSettings::ReadProjectSettings(const char* path)
{
    if (!path)
        return;
    tinyxml2::XMLDocument document;
    // The program cannot run without its settings. A file that is empty, too large or not XML has been
    // reported by the reader and leaves no root element, so no version: fatal below.
    if (LoadXmlDocument(path, document) == tinyxml2::XML_ERROR_FILE_NOT_FOUND)
        PLINTH_FATAL("No such file: %s", path);

    const tinyxml2::XMLElement* root = document.FirstChildElement();
    const char* version = root ? root->Attribute("FormatVersion") : nullptr;
    if (!version || std::strcmp(version, kFormatVersion) != 0)
        PLINTH_FATAL("Unknown project settings version: \"%s\"!", version ? version : "");

    if (const tinyxml2::XMLElement* screen = root->FirstChildElement("ReferenceScreen")) {
        int32_t width = 0;
        int32_t height = 0;
        if (!ReadIntAttribute(screen, "Width", width))
            PLINTH_FATAL("Failed to read reference width attribute!");
        if (!ReadIntAttribute(screen, "Height", height))
            PLINTH_FATAL("Failed to read reference height attribute!");
        m_ReferenceWidth = width;
        m_ReferenceHeight = height;
    }

    if (const tinyxml2::XMLElement* startup = root->FirstChildElement("OnStartup"))
        if (const char* script = startup->Attribute("Script"))
            m_StartupScript = script;
}
}
