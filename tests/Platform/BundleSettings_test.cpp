// The program's settings file: every value read from a good file, each bad value replaced by its
// default with one message, and a file that cannot be used leaving every default.
#include "Platform/BundleSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::BundleSettings;

namespace
{
// Vectors compare element by element, so the order of the two names is part of the expected
// default.
const std::vector<std::string> kDefaultOrientations = {"UIInterfaceOrientationLandscapeRight",
                                                       "UIInterfaceOrientationLandscapeLeft"};

// Compares with literal values and not with a fresh BundleSettings, so a changed default shows up
// here too.
void ExpectDefaults(const BundleSettings& s)
{
    EXPECT_EQ(s.orientations, kDefaultOrientations);
    EXPECT_EQ(s.bundleIdentifier, "com.harbrook.skyhaul");
    EXPECT_EQ(s.buildNumber, 1);
    EXPECT_EQ(s.shortVersion, "1.0");
    EXPECT_EQ(s.displayName, "Skyhaul");
    EXPECT_EQ(s.dynamicLinksDomain, "https://links.harbrook.example/skyhaul");
    EXPECT_EQ(s.inviteImageUrl, "https://www.harbrook.example/skyhaul/invite.png");
    // An empty name stands for no answers file, which is why the messages about this key end with
    // "no answers file is used" and name no default.
    EXPECT_EQ(s.servicesAnswersFile, "");
    EXPECT_EQ(s.systemFontFolders, (std::vector<std::string>{"/usr/share/fonts/truetype/dejavu",
                                                             "/usr/share/fonts/truetype/noto"}));
    EXPECT_EQ(s.systemFontFile, "DejaVuSans.ttf");
    EXPECT_EQ(s.colorEmojiFontFile, "NotoColorEmoji.ttf");
    EXPECT_EQ(s.colorEmojiFontName, "Noto Color Emoji");
    // Empty means that no game services are used; the port and the secure flag keep their own
    // defaults even so.
    EXPECT_EQ(s.servicesMainHost, "");
    EXPECT_EQ(s.servicesMainPort, 8080);
    // The default is the secure setting, so a mistyped value such as the text "false" does not
    // switch it off.
    EXPECT_TRUE(s.servicesMainSecure);
    EXPECT_EQ(s.servicesDevelopmentHost, "");
    // Differs from the main port, so a mix-up of the two servers' settings would be seen.
    EXPECT_EQ(s.servicesDevelopmentPort, 8081);
    EXPECT_TRUE(s.servicesDevelopmentSecure);
    // Empty means that no key is used.
    EXPECT_EQ(s.servicesKey, "");
    EXPECT_TRUE(s.servicesProbeHosts.empty());
    EXPECT_TRUE(s.servicesPingUrls.empty());
}
}

// Goes through a real file on disk, while most of the other tests hand the JSON text straight to
// the parser.
TEST(BundleSettings, ReadsEveryValueOfAGoodFile)
{
    TestSupport::TempDir dir;
    // Where ExpectDefaults names a default, the value here is a different one, so a key that is
    // not read would be noticed; ServicesDevelopmentSecure is the exception, true in both. Some
    // values sit at the edge of what is allowed: ports 1 and 65535, a bracketed IPv6 host, names
    // and folders with spaces, and a display name outside ASCII.
    const std::string path = dir.WriteFile("Settings.json", R"({
        "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait",
                                             "UIInterfaceOrientationPortraitUpsideDown"],
        "CFBundleIdentifier": "org.example.kite",
        "CFBundleVersion": 412,
        "CFBundleShortVersionString": "1.4.2",
        "CFBundleDisplayName": "Kite Ünïcode",
        "TermsAndConditionsURL": "https://kite.example/terms",
        "DynamicLinksDomain": "https://kite.example/go",
        "InviteImageURL": "https://kite.example/invite.png",
        "ServicesAnswersFile": "Kite answers.json",
        "playerErrorUrl": "https://kite.example/error",
        "StorePageURL": "https://kite.example/store",
        "ReviewPageURL": "https://kite.example/review",
        "SocialPageURL": "https://kite.example/social",
        "SystemFontFolders": ["/opt/fonts", "/srv/more fonts"],
        "SystemFontFile": "Kite.ttf",
        "ColorEmojiFontFile": "KiteEmoji.ttc",
        "ColorEmojiFontName": "Kite Emoji",
        "ServicesMainHost": "127.0.0.1",
        "ServicesMainPort": 40123,
        "ServicesMainSecure": false,
        "ServicesDevelopmentHost": "dev-1.kite.example",
        "ServicesDevelopmentPort": 443,
        "ServicesDevelopmentSecure": true,
        "ServicesKey": "k7m2q9x4p1wz",
        "ServicesProbeHosts": [{"host": "127.0.0.1", "port": 40123}, {"host": "[::1]", "port": 1}],
        "ServicesPingUrls": ["http://127.0.0.1:40123/", "http://[::1]:65535/"],
        "SupportBaseURL": "https://help.kite.example/"
    })");
    // Starts with the defaults, which the read then replaces key by key.
    BundleSettings s;
    std::vector<std::string> warnings;
    Platform::ReadBundleSettings(path, s, warnings);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // Read in the order of the file, which here is the portrait entry first.
    EXPECT_EQ(s.orientations, (std::vector<std::string>{"UIInterfaceOrientationPortrait",
                                                        "UIInterfaceOrientationPortraitUpsideDown"}));
    EXPECT_EQ(s.bundleIdentifier, "org.example.kite");
    EXPECT_EQ(s.buildNumber, 412);
    EXPECT_EQ(s.shortVersion, "1.4.2");
    // The non-ASCII letters must come through as the same bytes.
    EXPECT_EQ(s.displayName, "Kite Ünïcode");
    EXPECT_EQ(s.termsUrl, "https://kite.example/terms");
    EXPECT_EQ(s.dynamicLinksDomain, "https://kite.example/go");
    EXPECT_EQ(s.inviteImageUrl, "https://kite.example/invite.png");
    EXPECT_EQ(s.servicesAnswersFile, "Kite answers.json");
    EXPECT_EQ(s.playerErrorUrl, "https://kite.example/error");
    EXPECT_EQ(s.storePageUrl, "https://kite.example/store");
    EXPECT_EQ(s.reviewPageUrl, "https://kite.example/review");
    EXPECT_EQ(s.socialPageUrl, "https://kite.example/social");
    EXPECT_EQ(s.systemFontFolders, (std::vector<std::string>{"/opt/fonts", "/srv/more fonts"}));
    EXPECT_EQ(s.systemFontFile, "Kite.ttf");
    EXPECT_EQ(s.colorEmojiFontFile, "KiteEmoji.ttc");
    EXPECT_EQ(s.colorEmojiFontName, "Kite Emoji");
    EXPECT_EQ(s.servicesMainHost, "127.0.0.1");
    EXPECT_EQ(s.servicesMainPort, 40123);
    // The one flag in this file that differs from its default of true.
    EXPECT_FALSE(s.servicesMainSecure);
    EXPECT_EQ(s.servicesDevelopmentHost, "dev-1.kite.example");
    EXPECT_EQ(s.servicesDevelopmentPort, 443);
    EXPECT_TRUE(s.servicesDevelopmentSecure);
    EXPECT_EQ(s.servicesKey, "k7m2q9x4p1wz");
    // Each object becomes a pair of host and port, in the order of the list; the brackets of an
    // IPv6 host stay part of the host.
    EXPECT_EQ(s.servicesProbeHosts,
              (std::vector<std::pair<std::string, int32_t>>{{"127.0.0.1", 40123}, {"[::1]", 1}}));
    EXPECT_EQ(s.servicesPingUrls,
              (std::vector<std::string>{"http://127.0.0.1:40123/", "http://[::1]:65535/"}));
    EXPECT_EQ(s.supportBaseUrl, "https://help.kite.example/");
}

// A missing key is not an error: it gives no message, unlike a key that is there with a bad value.
TEST(BundleSettings, KeysLeftOutKeepTheirDefaults)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    // The second argument is only the name that messages start with; no file is opened here.
    Platform::ParseBundleSettings(R"({"CFBundleVersion": 7})", "Settings.json", s, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.buildNumber, 7);
    // One key of the file was read, and its neighbours are left as they were.
    EXPECT_EQ(s.orientations, kDefaultOrientations);
    EXPECT_EQ(s.displayName, "Skyhaul");
}

// Guards the settings file in the resource folder: a misspelled key, a wrong type or a value out
// of range in it would give a message and fail here.
TEST(BundleSettings, TheShippedFileReadsWithoutAMessage)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    // The folder and the file name are joined as they are, with no separator added between them.
    Platform::ReadBundleSettings(std::string(SKYHAUL_TEST_RESOURCE_DIR) + Platform::kBundleSettingsFile, s,
                                 warnings);
    // The first message is printed on failure, which names the key to look at.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Each row is a whole settings file with one thing wrong. A message gives the file name, the key,
// the rule it broke, mostly the offending value as compact JSON, and what is used instead.
// Changing a rule, a default or the wording means changing the rows here.
TEST(BundleSettings, EachBadValueGivesOneMessageAndItsDefault)
{
    // One bad element rejects its whole list: "Sideways" after a good orientation brings back both
    // default orientations. Numbers are tested just past their ends, such as 2147483648 for the
    // build number and 0 and 65536 for a port. The largest unsigned 64-bit number must be printed
    // as given; through a signed value it would read as -1. Probe hosts must have exactly the two
    // members, so an extra "tls" is refused. Text that is cut off, an array at the top and empty
    // text all count as not a JSON object.
    const struct
    {
        // The complete text given to the parser; it also labels the row in a failure.
        const char* json;
        // The exact message, compared character by character. Keys whose default is empty end with
        // a phrase such as "no development server is used" in place of a quoted value.
        const char* message;
    } cases[] = {
        {R"({"UISupportedInterfaceOrientations": "UIInterfaceOrientationPortrait"})",
         "S.json: UISupportedInterfaceOrientations must be a list of one or more orientation names; "
         "[\"UIInterfaceOrientationLandscapeRight\",\"UIInterfaceOrientationLandscapeLeft\"] is used"},
        {R"({"UISupportedInterfaceOrientations": []})",
         "S.json: UISupportedInterfaceOrientations must be a list of one or more orientation names; "
         "[\"UIInterfaceOrientationLandscapeRight\",\"UIInterfaceOrientationLandscapeLeft\"] is used"},
        {R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait", "Sideways"]})",
         "S.json: UISupportedInterfaceOrientations names an unknown orientation \"Sideways\"; "
         "[\"UIInterfaceOrientationLandscapeRight\",\"UIInterfaceOrientationLandscapeLeft\"] is used"},
        {R"({"UISupportedInterfaceOrientations": [3]})",
         "S.json: UISupportedInterfaceOrientations must hold orientation names only, not 3; "
         "[\"UIInterfaceOrientationLandscapeRight\",\"UIInterfaceOrientationLandscapeLeft\"] is used"},
        {R"({"CFBundleIdentifier": 5})", "S.json: CFBundleIdentifier must be a text that is not empty, not "
                                         "5; \"com.harbrook.skyhaul\" is used"},
        {R"({"CFBundleIdentifier": ""})",
         "S.json: CFBundleIdentifier must be a text that is not empty, not \"\"; \"com.harbrook.skyhaul\" is "
         "used"},
        {R"({"CFBundleVersion": "412"})",
         "S.json: CFBundleVersion must be a whole number from 0 to 2147483647, not \"412\"; 1 is used"},
        {R"({"CFBundleVersion": 4.5})",
         "S.json: CFBundleVersion must be a whole number from 0 to 2147483647, not 4.5; 1 is used"},
        {R"({"CFBundleVersion": -1})",
         "S.json: CFBundleVersion must be a whole number from 0 to 2147483647, not -1; 1 is used"},
        {R"({"CFBundleVersion": 2147483648})",
         "S.json: CFBundleVersion must be a whole number from 0 to 2147483647, not 2147483648; 1 is used"},
        {R"({"CFBundleVersion": 18446744073709551615})",
         "S.json: CFBundleVersion must be a whole number from 0 to 2147483647, not 18446744073709551615; 1 "
         "is "
         "used"},
        {R"({"CFBundleShortVersionString": null})",
         "S.json: CFBundleShortVersionString must be a text that is not empty, not null; \"1.0\" is used"},
        {R"({"CFBundleDisplayName": ["Skyhaul"]})", "S.json: CFBundleDisplayName must be a text that is not "
                                                    "empty, not [\"Skyhaul\"]; \"Skyhaul\" is used"},
        {R"({"DynamicLinksDomain": "http://links.example"})",
         "S.json: DynamicLinksDomain must be an https:// address, not \"http://links.example\"; "
         "\"https://links.harbrook.example/skyhaul\" is used"},
        {R"({"DynamicLinksDomain": "https://"})",
         "S.json: DynamicLinksDomain must be an https:// address, not \"https://\"; "
         "\"https://links.harbrook.example/skyhaul\" is used"},
        {R"({"InviteImageURL": 3})", "S.json: InviteImageURL must be an https:// address, not 3; "
                                     "\"https://www.harbrook.example/skyhaul/invite.png\" is used"},
        {R"({"playerErrorUrl": "ftp://error.example"})",
         "S.json: playerErrorUrl must be an https:// address, not \"ftp://error.example\"; "
         "\"https://www.harbrook.example/skyhaul/error\" is used"},
        {R"({"ReviewPageURL": "http://review.example"})",
         "S.json: ReviewPageURL must be an https:// address, not \"http://review.example\"; "
         "\"https://www.harbrook.example/skyhaul/review\" is used"},
        {R"({"SocialPageURL": null})", "S.json: SocialPageURL must be an https:// address, not null; "
                                       "\"https://www.harbrook.example/skyhaul/social\" is used"},
        {R"({"ServicesAnswersFile": 3})",
         "S.json: ServicesAnswersFile must be a file name that is not empty, not 3; no answers file is used"},
        {R"({"ServicesAnswersFile": ""})",
         "S.json: ServicesAnswersFile must be a file name that is not empty, not \"\"; "
         "no answers file is used"},
        {R"({"ServicesAnswersFile": "../Settings.json"})",
         "S.json: ServicesAnswersFile must be a plain file name, not \"../Settings.json\"; "
         "no answers file is used"},
        {R"({"ServicesAnswersFile": "/tmp/a.json"})",
         "S.json: ServicesAnswersFile must be a plain file name, not \"/tmp/a.json\"; "
         "no answers file is used"},
        {R"({"ServicesAnswersFile": ".."})",
         "S.json: ServicesAnswersFile must be a plain file name, not \"..\"; no answers file is used"},
        {R"({"SystemFontFolders": "/usr/share/fonts"})",
         "S.json: SystemFontFolders must be a list of absolute folder paths, not \"/usr/share/fonts\"; "
         "[\"/usr/share/fonts/truetype/dejavu\",\"/usr/share/fonts/truetype/noto\"] is used"},
        {R"({"SystemFontFolders": ["/usr/share/fonts", "fonts"]})",
         "S.json: SystemFontFolders must hold absolute folder paths only, not \"fonts\"; "
         "[\"/usr/share/fonts/truetype/dejavu\",\"/usr/share/fonts/truetype/noto\"] is used"},
        {R"({"SystemFontFolders": [7]})",
         "S.json: SystemFontFolders must hold absolute folder paths only, not "
         "7; [\"/usr/share/fonts/truetype/dejavu\",\"/usr/share/fonts/"
         "truetype/noto\"] is used"},
        {R"({"SystemFontFile": "fonts/Sans.ttf"})", "S.json: SystemFontFile must be a plain file name, not "
                                                    "\"fonts/Sans.ttf\"; \"DejaVuSans.ttf\" is used"},
        {R"({"ColorEmojiFontFile": ""})", "S.json: ColorEmojiFontFile must be a file name that is not empty, "
                                          "not \"\"; \"NotoColorEmoji.ttf\" is used"},
        {R"({"ColorEmojiFontName": false})",
         "S.json: ColorEmojiFontName must be a text that is not empty, not "
         "false; \"Noto Color Emoji\" is used"},
        {R"({"ServicesMainHost": "https://services.example"})",
         "S.json: ServicesMainHost must be a host name or address without scheme, port or path, not "
         "\"https://services.example\"; no game services is used"},
        {R"({"ServicesMainHost": "127.0.0.1:8080"})",
         "S.json: ServicesMainHost must be a host name or address without scheme, port or path, not "
         "\"127.0.0.1:8080\"; no game services is used"},
        {R"({"ServicesMainHost": 127})",
         "S.json: ServicesMainHost must be a host name or address without scheme, port or path, not 127; "
         "no game services is used"},
        {R"({"ServicesDevelopmentHost": "dev host"})",
         "S.json: ServicesDevelopmentHost must be a host name or address without scheme, port or path, not "
         "\"dev host\"; no development server is used"},
        {R"({"ServicesMainPort": 0})",
         "S.json: ServicesMainPort must be a whole number from 1 to 65535, not 0; 8080 is used"},
        {R"({"ServicesMainPort": 65536})",
         "S.json: ServicesMainPort must be a whole number from 1 to 65535, not 65536; 8080 is used"},
        {R"({"ServicesDevelopmentPort": "8081"})", "S.json: ServicesDevelopmentPort must be a whole number "
                                                   "from 1 to 65535, not \"8081\"; 8081 is used"},
        {R"({"ServicesDevelopmentPort": -443})",
         "S.json: ServicesDevelopmentPort must be a whole number from 1 to 65535, not -443; 8081 is used"},
        {R"({"ServicesMainSecure": "false"})",
         "S.json: ServicesMainSecure must be true or false, not \"false\"; true is used"},
        {R"({"ServicesDevelopmentSecure": 0})",
         "S.json: ServicesDevelopmentSecure must be true or false, not 0; true is used"},
        {R"({"ServicesProbeHosts": {"host": "127.0.0.1", "port": 1}})",
         "S.json: ServicesProbeHosts must be a list of {\"host\": host, \"port\": 1 to 65535} objects, not "
         "{\"host\":\"127.0.0.1\",\"port\":1}; [] is used"},
        {R"({"ServicesProbeHosts": [{"host": "127.0.0.1", "port": 1}, {"host": "127.0.0.1"}]})",
         "S.json: ServicesProbeHosts must hold {\"host\": host, \"port\": 1 to 65535} objects only, not "
         "{\"host\":\"127.0.0.1\"}; [] is used"},
        {R"({"ServicesProbeHosts": [{"host": "", "port": 80}]})",
         "S.json: ServicesProbeHosts must hold {\"host\": host, \"port\": 1 to 65535} objects only, not "
         "{\"host\":\"\",\"port\":80}; [] is used"},
        {R"({"ServicesProbeHosts": [{"host": "a", "port": 70000}]})",
         "S.json: ServicesProbeHosts must hold {\"host\": host, \"port\": 1 to 65535} objects only, not "
         "{\"host\":\"a\",\"port\":70000}; [] is used"},
        {R"({"ServicesProbeHosts": [{"host": "a", "port": 7, "tls": true}]})",
         "S.json: ServicesProbeHosts must hold {\"host\": host, \"port\": 1 to 65535} objects only, not "
         "{\"host\":\"a\",\"port\":7,\"tls\":true}; [] is used"},
        {R"({"ServicesPingUrls": "http://127.0.0.1/"})", "S.json: ServicesPingUrls must be a list of http:// "
                                                         "addresses, not \"http://127.0.0.1/\"; [] is used"},
        {R"({"ServicesPingUrls": ["http://127.0.0.1/", "https://www.example.com/"]})",
         "S.json: ServicesPingUrls must hold http:// addresses only, not \"https://www.example.com/\"; [] is "
         "used"},
        {R"({"SupportBaseURL": "http://help.example/"})",
         "S.json: SupportBaseURL must be an https:// address, not \"http://help.example/\"; no support site "
         "is "
         "used"},
        {R"({"ServicesPingUrls": ["http://"]})",
         "S.json: ServicesPingUrls must hold http:// addresses only, not \"http://\"; [] is used"},
        {R"({"ServicesPingUrls": ["http://a b/"]})",
         "S.json: ServicesPingUrls must hold http:// addresses only, not \"http://a b/\"; [] is used"},
        {R"({"CFBundleVersoin": 3})", "S.json: unknown key \"CFBundleVersoin\" is ignored"},
        {R"({"CFBundleVersion": 3)", "S.json: not a JSON object; the defaults are used"},
        {R"(["CFBundleVersion", 3])", "S.json: not a JSON object; the defaults are used"},
        {"", "S.json: not a JSON object; the defaults are used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh objects for each row, so neither a message nor a value is carried over from the
        // row before.
        BundleSettings s;
        std::vector<std::string> warnings;
        Platform::ParseBundleSettings(c.json, "S.json", s, warnings);
        // Comparing the whole list checks the text and also that there is no second message.
        EXPECT_EQ(warnings, std::vector<std::string>{c.message});
        // Holds for the broken JSON rows too: the build number 3 before the missing brace must not
        // be taken over.
        ExpectDefaults(s);
    }
}

// Two bad keys and a good one in the same object show that reading goes on after an error and that
// each bad key gets its own message.
TEST(BundleSettings, ABadValueLeavesTheGoodOnesRead)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    // "x" is not a number and "Up" is not a known orientation, while the display name is valid.
    Platform::ParseBundleSettings(R"({"CFBundleVersion": "x", "CFBundleDisplayName": "Kite",
                                      "UISupportedInterfaceOrientations": ["Up"]})",
                                  "S.json", s, warnings);
    // Only the count is checked, since the table above already covers the wording.
    EXPECT_EQ(warnings.size(), 2u);
    // The good value is kept although the same file has errors.
    EXPECT_EQ(s.displayName, "Kite");
    // Back to the default of 1, not to 0 as a failed conversion might give.
    EXPECT_EQ(s.buildNumber, 1);
    EXPECT_EQ(s.orientations, kDefaultOrientations);
}

// Covers failures that come before any JSON is parsed: a path with nothing there, and a path that
// is a folder.
TEST(BundleSettings, AFileThatCannotBeReadLeavesEveryDefault)
{
    TestSupport::TempDir dir;
    // Writing a file below it makes Settings.json itself a folder, so the second row's path exists
    // but cannot be read as a file.
    dir.WriteFile("folder/Settings.json/inside", "{}");
    // Not a static table, because the paths and messages contain the temporary folder, which
    // differs from run to run.
    const struct
    {
        std::string path;
        // These messages give the full path and say that the defaults are used; they do not begin
        // with the file name and a colon as the parser's do.
        std::string message;
    } cases[] = {
        {dir.Path() + "missing/Settings.json",
         "File " + dir.Path() + "missing/Settings.json not found; the program's default settings are used"},
        {dir.Path() + "folder/Settings.json", "File " + dir.Path() +
                                                  "folder/Settings.json is not a regular file; the program's "
                                                  "default settings are used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BundleSettings s;
        std::vector<std::string> warnings;
        Platform::ReadBundleSettings(c.path, s, warnings);
        // A file that cannot be read gives one message in all, not one for each key.
        EXPECT_EQ(warnings, std::vector<std::string>{c.message});
        // An unusable file is not fatal: the settings stay complete and can be used as they are.
        ExpectDefaults(s);
    }
}

// The content-hash key is a secret: a good one is read without a word, and the message about a bad one
// names the key but shows nothing of the value, however it was mistyped.
TEST(BundleSettings, NoMessageShowsTheServicesKey)
{
    BundleSettings good;
    std::vector<std::string> warnings;
    // The port of 0 is wrong on purpose: it produces a message, so there is something to search
    // for the key's value.
    Platform::ParseBundleSettings(R"({"ServicesKey": "q8w3e5r1t7y2", "ServicesMainPort": 0})", "S.json", good,
                                  warnings);
    // The error in the other key does not keep the good key from being read.
    EXPECT_EQ(good.servicesKey, "q8w3e5r1t7y2");
    // An assertion and not an expectation, because the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("q8w3e5r1t7y2"), std::string::npos) << warnings[0];

    // Three wrong types: a number, a list that holds the text, and an object that has it both as
    // member name and as value. Printing the offending JSON, as the messages for other keys do,
    // would reveal it in each case.
    for (const char* json : {R"({"ServicesKey": 518273946})", R"({"ServicesKey": ["q8w3e5r1t7y2"]})",
                             R"({"ServicesKey": {"q8w3e5r1t7y2": "q8w3e5r1t7y2"}})"}) {
        SCOPED_TRACE(json);
        BundleSettings s;
        std::vector<std::string> bad;
        // A separate list is used here, as the one above already holds the message about the port.
        Platform::ParseBundleSettings(json, "S.json", s, bad);
        // The message is compared as a whole, so it cannot carry any part of the value. It names
        // only the key and the expected type.
        EXPECT_EQ(bad, std::vector<std::string>{"S.json: ServicesKey must be a text; no key is used"});
        // A value of the wrong type is not converted to text; the key stays empty.
        EXPECT_EQ(s.servicesKey, "");
    }
}
