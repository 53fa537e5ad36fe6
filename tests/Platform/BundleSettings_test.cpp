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
const std::vector<std::string> kDefaultOrientations = {"UIInterfaceOrientationLandscapeRight",
                                                       "UIInterfaceOrientationLandscapeLeft"};

void ExpectDefaults(const BundleSettings& s)
{
    EXPECT_EQ(s.orientations, kDefaultOrientations);
    EXPECT_EQ(s.bundleIdentifier, "com.harbrook.skyhaul");
    EXPECT_EQ(s.buildNumber, 1);
    EXPECT_EQ(s.shortVersion, "1.0");
    EXPECT_EQ(s.displayName, "Skyhaul");
    EXPECT_EQ(s.dynamicLinksDomain, "https://links.harbrook.example/skyhaul");
    EXPECT_EQ(s.inviteImageUrl, "https://www.harbrook.example/skyhaul/invite.png");
    EXPECT_EQ(s.servicesAnswersFile, "");
    EXPECT_EQ(s.systemFontFolders, (std::vector<std::string>{"/usr/share/fonts/truetype/dejavu",
                                                             "/usr/share/fonts/truetype/noto"}));
    EXPECT_EQ(s.systemFontFile, "DejaVuSans.ttf");
    EXPECT_EQ(s.colorEmojiFontFile, "NotoColorEmoji.ttf");
    EXPECT_EQ(s.colorEmojiFontName, "Noto Color Emoji");
}
}

TEST(BundleSettings, ReadsEveryValueOfAGoodFile)
{
    TestSupport::TempDir dir;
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
        "SystemFontFolders": ["/opt/fonts", "/srv/more fonts"],
        "SystemFontFile": "Kite.ttf",
        "ColorEmojiFontFile": "KiteEmoji.ttc",
        "ColorEmojiFontName": "Kite Emoji"
    })");
    BundleSettings s;
    std::vector<std::string> warnings;
    Platform::ReadBundleSettings(path, s, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(s.orientations, (std::vector<std::string>{"UIInterfaceOrientationPortrait",
                                                        "UIInterfaceOrientationPortraitUpsideDown"}));
    EXPECT_EQ(s.bundleIdentifier, "org.example.kite");
    EXPECT_EQ(s.buildNumber, 412);
    EXPECT_EQ(s.shortVersion, "1.4.2");
    EXPECT_EQ(s.displayName, "Kite Ünïcode");
    EXPECT_EQ(s.termsUrl, "https://kite.example/terms");
    EXPECT_EQ(s.dynamicLinksDomain, "https://kite.example/go");
    EXPECT_EQ(s.inviteImageUrl, "https://kite.example/invite.png");
    EXPECT_EQ(s.servicesAnswersFile, "Kite answers.json");
    EXPECT_EQ(s.playerErrorUrl, "https://kite.example/error");
    EXPECT_EQ(s.storePageUrl, "https://kite.example/store");
    EXPECT_EQ(s.systemFontFolders, (std::vector<std::string>{"/opt/fonts", "/srv/more fonts"}));
    EXPECT_EQ(s.systemFontFile, "Kite.ttf");
    EXPECT_EQ(s.colorEmojiFontFile, "KiteEmoji.ttc");
    EXPECT_EQ(s.colorEmojiFontName, "Kite Emoji");
}

TEST(BundleSettings, KeysLeftOutKeepTheirDefaults)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    Platform::ParseBundleSettings(R"({"CFBundleVersion": 7})", "Settings.json", s, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.buildNumber, 7);
    EXPECT_EQ(s.orientations, kDefaultOrientations);
    EXPECT_EQ(s.displayName, "Skyhaul");
}

TEST(BundleSettings, TheShippedFileReadsWithoutAMessage)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    Platform::ReadBundleSettings(std::string(SKYHAUL_TEST_RESOURCE_DIR) + Platform::kBundleSettingsFile, s,
                                 warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(BundleSettings, EachBadValueGivesOneMessageAndItsDefault)
{
    const struct
    {
        const char* json;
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
        {R"({"CFBundleVersoin": 3})", "S.json: unknown key \"CFBundleVersoin\" is ignored"},
        {R"({"CFBundleVersion": 3)", "S.json: not a JSON object; the defaults are used"},
        {R"(["CFBundleVersion", 3])", "S.json: not a JSON object; the defaults are used"},
        {"", "S.json: not a JSON object; the defaults are used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        BundleSettings s;
        std::vector<std::string> warnings;
        Platform::ParseBundleSettings(c.json, "S.json", s, warnings);
        EXPECT_EQ(warnings, std::vector<std::string>{c.message});
        ExpectDefaults(s);
    }
}

TEST(BundleSettings, ABadValueLeavesTheGoodOnesRead)
{
    BundleSettings s;
    std::vector<std::string> warnings;
    Platform::ParseBundleSettings(R"({"CFBundleVersion": "x", "CFBundleDisplayName": "Kite",
                                      "UISupportedInterfaceOrientations": ["Up"]})",
                                  "S.json", s, warnings);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(s.displayName, "Kite");
    EXPECT_EQ(s.buildNumber, 1);
    EXPECT_EQ(s.orientations, kDefaultOrientations);
}

TEST(BundleSettings, AFileThatCannotBeReadLeavesEveryDefault)
{
    TestSupport::TempDir dir;
    dir.WriteFile("folder/Settings.json/inside", "{}");
    const struct
    {
        std::string path;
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
        EXPECT_EQ(warnings, std::vector<std::string>{c.message});
        ExpectDefaults(s);
    }
}
