// The program's settings that the phone keeps in its bundle, read on Linux from a small JSON file
// in the data folder, beside VFS/:
//   {"UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeRight", ...],
//    "CFBundleIdentifier": "com.harbrook.skyhaul", "CFBundleVersion": 1,
//    "CFBundleShortVersionString": "1.0", "CFBundleDisplayName": "Skyhaul",
//    "TermsAndConditionsURL": "https://...",
//    "DynamicLinksDomain": "https://...", "InviteImageURL": "https://...",
//    "ServicesAnswersFile": "Sample.json", "playerErrorUrl": "https://...", "StorePageURL": "https://...",
//    "ReviewPageURL": "https://...", "SocialPageURL": "https://...",
//    "SystemFontFolders": ["/usr/share/fonts/...", ...], "SystemFontFile": "DejaVuSans.ttf",
//    "ColorEmojiFontFile": "NotoColorEmoji.ttf", "ColorEmojiFontName": "Noto Color Emoji",
//    "ServicesMainHost": "services.example", "ServicesMainPort": 8080, "ServicesMainSecure": true,
//    "ServicesDevelopmentHost": "", "ServicesDevelopmentPort": 8081, "ServicesDevelopmentSecure": true,
//    "ServicesKey": "...", "ServicesProbeHosts": [{"host": "127.0.0.1", "port": 8080}, ...],
//    "ServicesPingUrls": ["http://127.0.0.1:8080/", ...], "SupportBaseURL": "https://.../"}
// Every key may be left out; the phone's default stands for a missing or bad one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
struct BundleSettings
{
    // The first entry decides portrait and the interface angle.
    std::vector<std::string> orientations = {"UIInterfaceOrientationLandscapeRight",
                                             "UIInterfaceOrientationLandscapeLeft"};
    std::string bundleIdentifier = "com.harbrook.skyhaul";
    int buildNumber = 1;
    std::string shortVersion = "1.0";
    std::string displayName = "Skyhaul";
    // The maker's terms-and-conditions page, which the game's privacy-policy button opens.
    std::string termsUrl = "https://www.harbrook.example/terms";
    // The URL prefix of the short referral links, and the picture their previews show.
    std::string dynamicLinksDomain = "https://links.harbrook.example/skyhaul";
    std::string inviteImageUrl = "https://www.harbrook.example/skyhaul/invite.png";
    // The maker's page that the game's error texts link to.
    std::string playerErrorUrl = "https://www.harbrook.example/skyhaul/error";
    // The game's page in the store, which its update prompt opens.
    std::string storePageUrl = "https://www.harbrook.example/skyhaul/store";
    // The store's page where the player writes a review of the game, which the rate prompt opens, and
    // the game's page on the social network.
    std::string reviewPageUrl = "https://www.harbrook.example/skyhaul/review";
    std::string socialPageUrl = "https://www.harbrook.example/skyhaul/social";
    // A file in the data folder's services/ whose answers stand in for the game services; none when
    // empty. A plain file name, so that it cannot reach outside that folder.
    std::string servicesAnswersFile;
    // The game services' main and development servers: a host name or address without scheme, port
    // or path, the port, and whether the connection is TLS. The game runs without the game services
    // while the main host is empty.
    std::string servicesMainHost;
    int32_t servicesMainPort = 8080;
    bool servicesMainSecure = true;
    std::string servicesDevelopmentHost;
    int32_t servicesDevelopmentPort = 8081;
    bool servicesDevelopmentSecure = true;
    // The key of the requests' content hashes, shared with the backend. A secret: no message of the
    // reader shows it.
    std::string servicesKey;
    // Where the client checks that there is a connection: hosts that take a bare TCP connection, and
    // addresses that answer a HEAD request. Empty: the client's own public sites.
    std::vector<std::pair<std::string, int32_t>> servicesProbeHosts;
    std::vector<std::string> servicesPingUrls;
    // The support site's scheme and host, ending in "/", that the support page's address starts with;
    // none when empty.
    std::string supportBaseUrl;
    // The device's font folders that player names fall back to, where Debian's DejaVu and Noto
    // colour emoji packages install their files; absolute paths.
    std::vector<std::string> systemFontFolders = {"/usr/share/fonts/truetype/dejavu",
                                                  "/usr/share/fonts/truetype/noto"};
    // The file of the platform's UI font in those folders, and the file of its colour emoji font
    // with the platform font name that font is loaded by.
    std::string systemFontFile = "DejaVuSans.ttf";
    std::string colorEmojiFontFile = "NotoColorEmoji.ttf";
    std::string colorEmojiFontName = "Noto Color Emoji";
};

constexpr const char* kServicesAnswersFolder = "services/";

constexpr const char* kBundleSettingsFile = "Settings.json";

// The file is outside input: each bad value (wrong type, unknown orientation, unknown key) adds one
// message to warnings and keeps its default; a file that is missing, unreadable or not a JSON object
// adds one message and keeps every default. Nothing is fatal.
void ReadBundleSettings(const std::string& path, BundleSettings& settings,
                        std::vector<std::string>& warnings);
// The same over the file's text; name starts each message.
void ParseBundleSettings(const std::string& text, const std::string& name, BundleSettings& settings,
                         std::vector<std::string>& warnings);
}
