// The program's settings file.
#include "Platform/BundleSettings.h"

#include "Plinth/CString.h"
#include "Plinth/JsonInput.h"
#include "Plinth/PxVFS/FopenUtils.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

namespace Platform
{
namespace
{
// Far more than the handful of keys need; a larger file is not this one.
constexpr size_t kMaxBundleSettingsBytes = 64 * 1024;

// DetectOrientations compares with the same four spellings. A name added here alone would be
// accepted but set no bit in its mask.
const char* const kOrientationNames[] = {
    "UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
    "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"};

bool IsOrientationName(const std::string& name)
{
    for (const char* known : kOrientationNames)
        if (name == known)
            return true;
    return false;
}

// Adds the quotes and escapes nothing inside the text, unlike dump(), which writes a valid JSON
// string.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Follows the contract that the Read and BundleRead functions here share: on success they set out
// and return true; on failure they put the middle of a warning sentence in problem, return false
// and leave out untouched, which is how a bad value keeps its default.
bool ReadOrientations(const nlohmann::json& value, std::vector<std::string>& out, std::string& problem)
{
    // An empty list is refused because the first entry decides the interface's orientation.
    if (!value.is_array() || value.empty()) {
        problem = "must be a list of one or more orientation names";
        return false;
    }
    // Collected aside, so that a list with two good names and a bad third one changes nothing in
    // out.
    std::vector<std::string> names;
    for (const nlohmann::json& entry : value) {
        if (!entry.is_string()) {
            problem = "must hold orientation names only, not " + entry.dump();
            return false;
        }
        if (!IsOrientationName(entry.get<std::string>())) {
            problem = "names an unknown orientation " + Quoted(entry.get<std::string>());
            return false;
        }
        names.push_back(entry.get<std::string>());
    }
    out = std::move(names);
    return true;
}

bool ReadText(const nlohmann::json& value, std::string& out, std::string& problem)
{
    // The type test must come first: get<std::string>() throws on a value that is not a string.
    if (!value.is_string() || value.get<std::string>().empty()) {
        problem = "must be a text that is not empty, not " + value.dump();
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool ReadPlainFileName(const nlohmann::json& value, std::string& out, std::string& problem)
{
    if (!value.is_string() || value.get<std::string>().empty()) {
        problem = "must be a file name that is not empty, not " + value.dump();
        return false;
    }
    const std::string name = value.get<std::string>();
    // The name is meant to be joined to a folder, so anything that could lead elsewhere is
    // refused: "a/b.json" and ".." fail, while "b.json" passes.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        problem = "must be a plain file name, not " + value.dump();
        return false;
    }
    out = name;
    return true;
}

// A list of texts each of which passes the check; what names them in the messages.
bool ReadTextList(const nlohmann::json& value, bool (*good)(const nlohmann::json&), const char* what,
                  std::vector<std::string>& out, std::string& problem)
{
    // Unlike the orientations, an empty list is accepted here and replaces the default list with
    // nothing.
    if (!value.is_array()) {
        problem = std::string("must be a list of ") + what + ", not " + value.dump();
        return false;
    }
    std::vector<std::string> texts;
    for (const nlohmann::json& entry : value) {
        // The check has to refuse values that are not strings, because the get below would throw
        // on them; both checks passed in by this file's readers do so.
        if (!good(entry)) {
            problem = std::string("must hold ") + what + " only, not " + entry.dump();
            return false;
        }
        texts.push_back(entry.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

// The order of the tests matters: get_ref needs a string, and the first character is looked at
// once the text is known not to be empty.
bool BundleIsAbsoluteFolder(const nlohmann::json& value)
{
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>()[0] == '/';
}

bool ReadFolderList(const nlohmann::json& value, std::vector<std::string>& out, std::string& problem)
{
    return ReadTextList(value, &BundleIsAbsoluteFolder, "absolute folder paths", out, problem);
}

// The link service and the previews take secure-web addresses only.
bool ReadHttpsUrl(const nlohmann::json& value, std::string& out, std::string& problem)
{
    static constexpr char kScheme[] = "https://";
    const bool secure = value.is_string() && value.get<std::string>().size() > sizeof kScheme - 1 &&
                        value.get<std::string>().compare(0, sizeof kScheme - 1, kScheme) == 0;
    if (!secure) {
        problem = "must be an https:// address, not " + value.dump();
        return false;
    }
    out = value.get<std::string>();
    return true;
}

// The unsigned case is tested first because is_number_integer() is also true for unsigned numbers.
// Comparing in 64 bits before narrowing keeps large values from wrapping: 2147483648 is refused
// rather than turned negative. -1 fails the signed branch, and 1.0 is refused because it is a
// floating-point number.
bool ReadBuildNumber(const nlohmann::json& value, int& out, std::string& problem)
{
    // JSON reads a number without a sign as unsigned.
    const bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= INT_MAX
                         : value.is_number_integer()
                             ? value.get<int64_t>() >= 0 && value.get<int64_t>() <= INT_MAX
                             : false;
    if (!inRange) {
        problem = "must be a whole number from 0 to " + std::to_string(INT_MAX) + ", not " + value.dump();
        return false;
    }
    // The range test above makes this narrowing to int lossless.
    out = value.get<int>();
    return true;
}

// A host name, an IPv4 address or a bracketed IPv6 one: a scheme, port or path would reach the client
// glued to the host.
bool BundleIsHostText(const std::string& host)
{
    // The size test asks for at least one character between the brackets. "[::1]" is accepted
    // here; "[]" falls through to the loop below, which refuses the bracket.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        // Runs from 1 to size - 2, leaving out both brackets. The cast to unsigned char is needed
        // because isxdigit is undefined for negative values, which bytes above 127 can be as plain
        // char.
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
                return false;
        return true;
    }
    // A colon or slash fails here, so "host:8080" and an IPv6 address without brackets are both
    // refused.
    for (const char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    // The loop passes an empty text, so that case is refused here; callers that allow an empty
    // host must test for it themselves.
    return !host.empty();
}

// Empty means no server.
bool BundleReadHost(const nlohmann::json& value, std::string& out, std::string& problem)
{
    // An empty text skips the host check and is stored, which lets the file switch a server off
    // explicitly.
    if (!value.is_string() ||
        (!value.get<std::string>().empty() && !BundleIsHostText(value.get<std::string>()))) {
        problem = "must be a host name or address without scheme, port or path, not " + value.dump();
        return false;
    }
    out = value.get<std::string>();
    return true;
}

// Signed and unsigned numbers are tested in their own 64-bit types, so 65536 and -1 are both
// refused before anything is narrowed. A port written as text, such as "8080", is refused too.
bool BundleIsPort(const nlohmann::json& value)
{
    return value.is_number_unsigned()  ? value.get<uint64_t>() >= 1 && value.get<uint64_t>() <= 65535
           : value.is_number_integer() ? value.get<int64_t>() >= 1 && value.get<int64_t>() <= 65535
                                       : false;
}

bool BundleReadPort(const nlohmann::json& value, int32_t& out, std::string& problem)
{
    if (!BundleIsPort(value)) {
        problem = "must be a whole number from 1 to 65535, not " + value.dump();
        return false;
    }
    out = value.get<int32_t>();
    return true;
}

bool BundleReadFlag(const nlohmann::json& value, bool& out, std::string& problem)
{
    // Numbers and texts do not count as flags: 1 and "true" are both refused.
    if (!value.is_boolean()) {
        problem = "must be true or false, not " + value.dump();
        return false;
    }
    out = value.get<bool>();
    return true;
}

// The message never shows the value: it may be the key itself, mistyped.
bool BundleReadSecret(const nlohmann::json& value, std::string& out, std::string& problem)
{
    // An empty text is accepted, unlike in ReadText, so the file can state that there is no key.
    if (!value.is_string()) {
        problem = "must be a text";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool BundleReadProbeHosts(const nlohmann::json& value, std::vector<std::pair<std::string, int32_t>>& out,
                          std::string& problem)
{
    if (!value.is_array()) {
        problem = "must be a list of {\"host\": host, \"port\": 1 to 65535} objects, not " + value.dump();
        return false;
    }
    // One bad entry rejects the whole list; the hosts before it are not kept.
    std::vector<std::pair<std::string, int32_t>> hosts;
    for (const nlohmann::json& entry : value) {
        // The order of these tests matters: operator[] on a constant object must not be given a
        // missing key, so contains() comes before each lookup. A size of 2 with both keys present
        // rules out extra keys. The host may not be empty here, because BundleIsHostText is called
        // without the exception that BundleReadHost makes.
        const bool good = entry.is_object() && entry.size() == 2 && entry.contains("host") &&
                          entry.contains("port") && entry["host"].is_string() &&
                          BundleIsHostText(entry["host"].get<std::string>()) && BundleIsPort(entry["port"]);
        if (!good) {
            problem = "must hold {\"host\": host, \"port\": 1 to 65535} objects only, not " + entry.dump();
            return false;
        }
        hosts.emplace_back(entry["host"].get<std::string>(), entry["port"].get<int32_t>());
    }
    out = std::move(hosts);
    return true;
}

bool BundleIsPingUrl(const nlohmann::json& value)
{
    static constexpr char kScheme[] = "http://";
    if (!value.is_string())
        return false;
    const std::string& url = value.get_ref<const std::string&>();
    if (url.size() <= sizeof kScheme - 1 || url.compare(0, sizeof kScheme - 1, kScheme) != 0)
        return false;
    // Refuses spaces, control characters and DEL. The cast matters: without it, bytes of a
    // non-ASCII character could be negative and would count as less than a space.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    return true;
}

bool BundleReadPingUrls(const nlohmann::json& value, std::vector<std::string>& out, std::string& problem)
{
    return ReadTextList(value, &BundleIsPingUrl, "http:// addresses", out, problem);
}
}

// Values go straight into settings as their keys are read. A failed or absent key leaves its field
// as the caller passed it, so settings should arrive default-constructed for the "is used" part of
// the warnings to be true.
void ParseBundleSettings(const std::string& text, const std::string& name, BundleSettings& settings,
                         std::vector<std::string>& warnings)
{
    const nlohmann::json root = Plinth::ParseJson(text, "the bundle settings");
    // Text that cannot be parsed and valid JSON of another kind, such as a list, end here with one
    // warning and no field changed.
    if (root.is_discarded() || !root.is_object()) {
        warnings.push_back(name + ": not a JSON object; the defaults are used");
        return;
    }
    // Serves the wording of the warnings; nothing is copied from it into settings.
    const BundleSettings defaults;
    for (const auto& [key, value] : root.items()) {
        // Doubles as the result of the branch below: still empty after a successful read, so a new
        // reader must fill it whenever it fails.
        std::string problem;
        std::string fallback;
        if (key == "UISupportedInterfaceOrientations") {
            // A new key needs a branch here with its own reader and a fallback text. The fallback
            // is words for the warning and does not set the field, so it has to agree with the
            // default in BundleSettings.
            if (!ReadOrientations(value, settings.orientations, problem))
                fallback = nlohmann::json(defaults.orientations).dump();
        } else if (key == "CFBundleIdentifier") {
            if (!ReadText(value, settings.bundleIdentifier, problem))
                fallback = Quoted(defaults.bundleIdentifier);
        } else if (key == "CFBundleVersion") {
            if (!ReadBuildNumber(value, settings.buildNumber, problem))
                fallback = std::to_string(defaults.buildNumber);
        } else if (key == "CFBundleShortVersionString") {
            if (!ReadText(value, settings.shortVersion, problem))
                fallback = Quoted(defaults.shortVersion);
        } else if (key == "CFBundleDisplayName") {
            if (!ReadText(value, settings.displayName, problem))
                fallback = Quoted(defaults.displayName);
        } else if (key == "TermsAndConditionsURL") {
            if (!ReadText(value, settings.termsUrl, problem))
                fallback = Quoted(defaults.termsUrl);
        } else if (key == "DynamicLinksDomain") {
            if (!ReadHttpsUrl(value, settings.dynamicLinksDomain, problem))
                fallback = Quoted(defaults.dynamicLinksDomain);
        } else if (key == "InviteImageURL") {
            if (!ReadHttpsUrl(value, settings.inviteImageUrl, problem))
                fallback = Quoted(defaults.inviteImageUrl);
        } else if (key == "playerErrorUrl") {
            if (!ReadHttpsUrl(value, settings.playerErrorUrl, problem))
                fallback = Quoted(defaults.playerErrorUrl);
        } else if (key == "StorePageURL") {
            if (!ReadHttpsUrl(value, settings.storePageUrl, problem))
                fallback = Quoted(defaults.storePageUrl);
        } else if (key == "ReviewPageURL") {
            if (!ReadHttpsUrl(value, settings.reviewPageUrl, problem))
                fallback = Quoted(defaults.reviewPageUrl);
        } else if (key == "SocialPageURL") {
            if (!ReadHttpsUrl(value, settings.socialPageUrl, problem))
                fallback = Quoted(defaults.socialPageUrl);
        } else if (key == "ServicesAnswersFile") {
            // The default is an empty name, which Main takes as no answers file, so the message
            // says that instead of showing empty quotes.
            if (!ReadPlainFileName(value, settings.servicesAnswersFile, problem))
                fallback = "no answers file";
        } else if (key == "ServicesMainHost") {
            if (!BundleReadHost(value, settings.servicesMainHost, problem))
                fallback = "no game services";
        } else if (key == "ServicesMainPort") {
            if (!BundleReadPort(value, settings.servicesMainPort, problem))
                fallback = std::to_string(defaults.servicesMainPort);
        } else if (key == "ServicesMainSecure") {
            if (!BundleReadFlag(value, settings.servicesMainSecure, problem))
                fallback = defaults.servicesMainSecure ? "true" : "false";
        } else if (key == "ServicesDevelopmentHost") {
            if (!BundleReadHost(value, settings.servicesDevelopmentHost, problem))
                fallback = "no development server";
        } else if (key == "ServicesDevelopmentPort") {
            if (!BundleReadPort(value, settings.servicesDevelopmentPort, problem))
                fallback = std::to_string(defaults.servicesDevelopmentPort);
        } else if (key == "ServicesDevelopmentSecure") {
            if (!BundleReadFlag(value, settings.servicesDevelopmentSecure, problem))
                fallback = defaults.servicesDevelopmentSecure ? "true" : "false";
        } else if (key == "ServicesKey") {
            // The fallback is a fixed phrase, and the problem text from BundleReadSecret leaves
            // out the value, so the assembled warning does not contain it either.
            if (!BundleReadSecret(value, settings.servicesKey, problem))
                fallback = "no key";
        } else if (key == "ServicesProbeHosts") {
            if (!BundleReadProbeHosts(value, settings.servicesProbeHosts, problem))
                fallback = "[]";
        } else if (key == "ServicesPingUrls") {
            if (!BundleReadPingUrls(value, settings.servicesPingUrls, problem))
                fallback = "[]";
        } else if (key == "SupportBaseURL") {
            // Checks the scheme; a closing slash is not tested for here.
            if (!ReadHttpsUrl(value, settings.supportBaseUrl, problem))
                fallback = "no support site";
        } else if (key == "SystemFontFolders") {
            if (!ReadFolderList(value, settings.systemFontFolders, problem))
                fallback = nlohmann::json(defaults.systemFontFolders).dump();
        } else if (key == "SystemFontFile") {
            if (!ReadPlainFileName(value, settings.systemFontFile, problem))
                fallback = Quoted(defaults.systemFontFile);
        } else if (key == "ColorEmojiFontFile") {
            if (!ReadPlainFileName(value, settings.colorEmojiFontFile, problem))
                fallback = Quoted(defaults.colorEmojiFontFile);
        } else if (key == "ColorEmojiFontName") {
            if (!ReadText(value, settings.colorEmojiFontName, problem))
                fallback = Quoted(defaults.colorEmojiFontName);
        } else {
            // A misspelt key would otherwise leave its default in place without a word.
            warnings.push_back(name + ": unknown key " + Quoted(key) + " is ignored");
            // Skips the shared warning below, since this key has its message already.
            continue;
        }
        // Joins the pieces into one sentence. With the name "Settings.json" and the text "2" as
        // CFBundleVersion it reads: Settings.json: CFBundleVersion must be a whole number from 0
        // to 2147483647, not "2"; 1 is used.
        if (!problem.empty())
            warnings.push_back(name + ": " + key + " " + problem + "; " + fallback + " is used");
    }
}

// Reads the file into memory and passes its text to ParseBundleSettings, with the path as the name
// that starts each warning.
void ReadBundleSettings(const std::string& path, BundleSettings& settings, std::vector<std::string>& warnings)
{
    CString error;
    size_t size = 0;
    // The buffer is released with std::free rather than delete, on both ways out of the function.
    std::unique_ptr<char, decltype(&std::free)> bytes(
        static_cast<char*>(Plinth::VirtualFileSystem::TryReadWholeFile(path.c_str(), kMaxBundleSettingsBytes,
                                                                       &size, &error)),
        &std::free);
    // A null buffer means that the read failed; error then supplies the start of the warning, and
    // settings stays as it was.
    if (!bytes) {
        warnings.push_back(std::string(error.CStr()) + "; the program's default settings are used");
        return;
    }
    // The explicit size keeps the text complete even if it contains a null byte, and needs no
    // terminator in the buffer.
    ParseBundleSettings(std::string(bytes.get(), size), path, settings, warnings);
}
}
