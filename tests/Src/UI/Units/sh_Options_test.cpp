// The options screen over a small layout with its switches, the sign-in rows of the Apple and Game
// Center providers, the profile's name and the language button, on a save record of its own, the
// game configuration's languages, the bridge stand-in's answers and SDL's clipboard (offscreen).
#include "Src/UI/Units/sh_Options.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Platform/Clipboard.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/GameDataRig.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/sh_FontFallbackTable.h"
#include "Src/sh_GameConfigs.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"
#include "support/SaveRecordWriter.h"
#include "support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace UITest;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::Options;
using Skyhaul::SavesHelper;

namespace VFS = Plinth::VirtualFileSystem;

// The default text "-" is a marker. A test that still reads "-" knows the screen has not written
// that text since the layout was built.
std::string TextObject(const char* name, const std::string& properties, const char* text = "-")
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" + properties +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">" + text +
           "</Text></Properties></TextSource></Object>";
}

// A row part carries no UI_ObjectID, so tests reach it by its object name through Object, not
// through GetControl. The two properties say which provider's row it belongs to and which piece of
// that row it is.
std::string RowPart(const char* name, const char* row, const char* part)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + name + "\"><Properties>" +
           StringProperty("NimbrelIdentifier", row) + StringProperty("OptionsIDParts", part) +
           "</Properties></Object>";
}

// The id serves both as the object's name and as its UI_ObjectID, so the same string works with
// Object and GetControl. Another class can be passed because HBIDProfile is built as a control of
// its own kind.
std::string Button(const char* id, const char* controlClass = "SmartButton")
{
    return ControlObject(id, "Layout2D:Skin", controlClass, "0;0", StringProperty("UI_ObjectID", id));
}

// Splits at line feeds with std::getline, so a final line feed adds no empty last entry: "a\nb\n"
// and "a\nb" both give two lines. An empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Owns everything the options screen reads, so each test starts from fresh saves, profile and
// bridge. The screen itself is not built in SetUp: a test first sets its answers and then calls
// Make.
class OptionsTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // SDL picks its video driver while the subsystem starts, so the variable has to be set
        // before the next call. The offscreen driver needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The slot is registered before the saves helper starts, so the volumes, switches and
        // language the tests set land in a record belonging to this fixture.
        m_SaveModule.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                                  new Skyhaul::DataIniter);
        m_Saves.Init();

        // The temporary directory becomes a volume of the virtual file system. That is how
        // Languages can write configs.xml there and then load it by its bare name.
        VFS::Mount(&m_Volume, VFS::kMountFront);
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        {
            TestSupport::LogCapture quiet;
            ASSERT_TRUE(m_Assets.Init());
        }
        // The instance is a plain pointer to a fixture member, so TearDown has to clear it before
        // the member goes.
        Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Profile = std::make_unique<Skyhaul::ProfileManager>();

        // The factories must be in the registry before Make runs Init, which is handed this
        // registry to create the controls from the class names in the layout.
        Skyhaul::RegisterControlFactories(m_Registry);
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("0.1;0.1"));
        // Two avatar pictures, with ids 1 and 7. The avatar test selects 7, so it needs a picture
        // with that id here.
        std::string pictures;
        for (const char* id : {"1", "7"})
            pictures += std::string("<Object Type=\"Dummy\" Name=\"Avatar") + id + "\"><Properties>" +
                        StringProperty("UI_ObjectID", id) + "</Properties></Object>";
        LoadLayout("Layout2D:AvatarSkin", "AvatarSkin", SkinXml("0.1;0.1", pictures));
        // The Apple row has an icon, a sign-in part and a name, while the Game Center row has just
        // an icon and a name. The sign-in checks therefore concern the Apple row.
        const std::string objects =
            Button("SoundButtonOn") + Button("SoundButtonOff") + Button("MusicButtonOn") +
            Button("MusicButtonOff") + Button("CameraMovementButtonOn") + Button("CameraMovementButtonOff") +
            Button("LangSelectButton") + Button("ButtonHBID") + Button("ButtonFB") + Button("ButtonGC") +
            Button("ButtonApple") + Button("ButtonAndroid") + Button("HBIDProfile", "HBIDProfile") +
            ControlObject("CurrentAvatar", "Layout2D:AvatarSkin", "PlayerProfileAvatarSelector", "0;0",
                          StringProperty("UI_ObjectID", "CurrentAvatar")) +
            RowPart("AppleIcon", "Apple", "Icon") + RowPart("AppleSignIn", "Apple", "SignIn") +
            TextObject("AppleName", StringProperty("NimbrelIdentifier", "Apple") +
                                        StringProperty("OptionsIDParts", "PlayerName")) +
            RowPart("GameCenterIcon", "GameCenter", "Icon") +
            TextObject("GameCenterName", StringProperty("NimbrelIdentifier", "GameCenter") +
                                             StringProperty("OptionsIDParts", "PlayerName")) +
            TextObject("Name", StringProperty("UI_ObjectID", "PlayerName")) +
            TextObject("Device", StringProperty("UI_ObjectID", "DeviceId")) +
            // Plain, so the version phrase is not substituted and the text stays as written.
            TextObject("Version", StringProperty("UI_ObjectID", "VersionId"), "1.4(12)") +
            TextObject("Language", StringProperty("UI_ObjectID", "LanguageName"));
        LoadLayout("Layout2D:Options", "Options", LayoutTest::LayoutXml("1.8", objects));
    }
    void TearDown() override
    {
        // The screen goes first: it was given pointers to the manager, the registry and the ids,
        // and it reads the profile and the bridge that are released after it.
        m_Options.reset();
        m_Profile.reset();
        Nimbrel_Helper::SetInstance(nullptr);
        m_Assets.Shutdown();
        // The file system was given the address of m_Volume, so the volume is unmounted before the
        // fixture's members are destroyed.
        VFS::Unmount(&m_Volume);
        // SDL counts the starts of a subsystem, so this call balances the one in SetUp.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        UIFixture::TearDown();
    }

    // Replaces the previous screen: the new one is constructed, the old one is destroyed by the
    // assignment, and then Init builds the layout. References and objects taken from an earlier
    // Make are dangling afterwards, which is why the loops fetch them again in each pass.
    Options& Make()
    {
        m_Options = std::make_unique<Options>();
        m_Options->Init("Options", "Layout2D:Options", &manager, &m_Registry, &m_Ids);
        return *m_Options;
    }
    Orvane::Layout::IObject* Object(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Options->GetLayout(), name);
    }
    // The cast is unchecked, so the name must be that of an object built by TextObject, and Make
    // must have been called.
    const char* Text(const char* name) const
    {
        return static_cast<Orvane::Layout::CTextObject*>(Object(name))->GetText();
    }
    // False covers three cases: no such control, a hidden one and a disabled one. Tests that mean
    // exactly "hidden" ask the control's IsVisible instead.
    bool Shown(const char* control) const
    {
        const Orvane::UI::Control* found = m_Options->GetControl(control);
        return found && found->IsVisible() && found->IsEnabled();
    }
    // Takes the Language elements as XML and makes them the game configuration's available
    // languages. It must run before the screen is activated, and it may be called repeatedly
    // within a test.
    void Languages(const std::string& entries)
    {
        const char* name = Skyhaul::GameConfigs::kEnvironmentConfigsResource;
        m_Dir.WriteFile("configs.xml",
                        "<Configs><Language><Available>" + entries + "</Available></Language></Configs>");
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        // The resource name is the same on each call, so the document of an earlier call is
        // removed first. Without this the second language case would meet a resource already
        // registered under the name.
        if (Orvane::CResourceBase* old = resources->GetResource(name))
            resources->DeleteResource(old);
        auto* xml =
            new Orvane::CResourceXmlFile("configs.xml", Orvane::CResourceXmlFile::CParams(), resources);
        resources->AddResource(name, xml);
        // The document is loaded and finished here, in the calling thread, because m_Configs.Load
        // reads it right after.
        xml->Load();
        xml->FinishLoad();
        TestSupport::LogCapture quiet;
        m_Configs.Load(nullptr);
    }

    Orvane::CSaveModule m_SaveModule;
    SavesHelper m_Saves;
    TestSupport::GameDataRig m_Game;
    TestSupport::TempDir m_Dir;
    // Initialized from m_Dir's path, so m_Dir must stay declared above it. Members are destroyed
    // in reverse order, so the volume also goes before the directory it reads.
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    Skyhaul::GameConfigs m_Configs;
    Nimbrel_Helper m_Bridge;
    // Held by pointer so that SetUp can create it after the saves and the bridge are in place, and
    // TearDown can release it before the bridge instance is cleared.
    std::unique_ptr<Skyhaul::ProfileManager> m_Profile;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Options> m_Options;
};

TEST_F(OptionsTest, OpeningBringsTheSwitchesInLineAndStoresAnyNonZeroVolumeAsOne)
{
    // Neither 0 nor 1, to show the rounding: 0.5 opens with the switch on and is stored as 1,
    // while the music's 0 stays 0 with the switch off.
    SavesHelper::SetSoundVolume(0.5f);
    SavesHelper::SetMusicVolume(0.0f);
    SavesHelper::SetCameraMovementEnabled(true);
    Options& options = Make();
    options.Activate(false);
    EXPECT_TRUE(Shown("SoundButtonOn"));
    EXPECT_FALSE(Shown("SoundButtonOff"));
    EXPECT_EQ(SavesHelper::GetSoundVolume(), 1.0f);
    EXPECT_TRUE(Shown("MusicButtonOff"));
    EXPECT_FALSE(Shown("MusicButtonOn"));
    EXPECT_EQ(SavesHelper::GetMusicVolume(), 0.0f);
    EXPECT_TRUE(Shown("CameraMovementButtonOn"));

    options.SoundEffectsDisable();
    options.CameraMovementDisable();
    // The flag is cleared after the switches were used, so a dirty record below can come just from
    // Deactivate.
    m_Saves.SetDirty(false);
    options.Deactivate(false);
    EXPECT_EQ(SavesHelper::GetSoundVolume(), 0.0f);
    EXPECT_FALSE(SavesHelper::IsCameraMovementEnabled());
    EXPECT_TRUE(m_Saves.IsDirty());
}

TEST_F(OptionsTest, TheLanguageButtonIsEnabledOnlyWithMoreThanOneLanguage)
{
    const struct
    {
        const char* entries;
        bool enabled;
    } cases[] = {
        {"<Language ID=\"US\" Phrase=\"lang_us\"/>", false},
        {"<Language ID=\"US\" Phrase=\"lang_us\"/><Language ID=\"DE\" Phrase=\"lang_de\"/>", true},
    };
    // Index 0 is the first entry, and both cases list US first. The label is therefore the same in
    // both, and only the button's state depends on the number of languages.
    SavesHelper::SetLanguage(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        Languages(c.entries);
        Options& options = Make();
        options.Activate(false);
        EXPECT_EQ(options.GetControl("LangSelectButton")->IsEnabled(), c.enabled);
        // Without a dictionary the language shows as its upper-cased phrase id.
        EXPECT_STREQ(Text("Language"), "LANG_US");
    }
}

TEST_F(OptionsTest, WithoutTheLegacyFlagEveryRowIsHiddenAndTheAccountProfileShown)
{
    // Provider 4 is the one whose name appears in the Apple row in the next test. Being signed in
    // with it still brings up no row here, because the legacy flag is not set.
    Nimbrel_Helper::SetLoggedIn(4, true);
    Options& options = Make();
    options.Activate(false);
    for (const char* button : {"ButtonHBID", "ButtonFB", "ButtonGC", "ButtonApple", "ButtonAndroid"}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(options.GetControl(button)->IsVisible());
    }
    EXPECT_FALSE(Object("AppleIcon")->IsVisible());
    EXPECT_FALSE(Object("AppleName")->IsVisible());
    EXPECT_TRUE(options.GetControl("HBIDProfile")->IsVisible());
}

TEST_F(OptionsTest, LegacySignedInWithAppleHidesGameCenterAndShowsTheNameCutAfterThirtyCodePoints)
{
    // "Ångström-" is 9 code points but 11 bytes in UTF-8, so the whole name is 30 code points in
    // 32 bytes. A limit counted in bytes would already cut this one.
    const std::string thirty = "Ångström-" + std::string(21, 'x');
    // The second name has 31 code points. It keeps the first 27, which are the 9 of the prefix and
    // 18 x's, and the three dots bring it back to 30.
    const struct
    {
        std::string name;
        std::string shown;
    } cases[] = {
        {thirty, thirty},
        {thirty + "y", "Ångström-" + std::string(18, 'x') + "..."},
    };
    m_Game.Data().SetLegacyLogin(true);
    Nimbrel_Helper::SetLoggedIn(4, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nimbrel_Helper::SetProviderName(4, c.name);
        Options& options = Make();
        options.Activate(false);
        EXPECT_FALSE(options.GetControl("ButtonGC")->IsVisible());
        EXPECT_FALSE(Object("GameCenterIcon")->IsVisible());
        EXPECT_FALSE(options.GetControl("ButtonAndroid")->IsVisible());
        EXPECT_TRUE(Shown("ButtonHBID"));
        EXPECT_TRUE(Shown("ButtonApple"));
        EXPECT_TRUE(Object("AppleName")->IsVisible());
        EXPECT_FALSE(Object("AppleSignIn")->IsVisible());
        // One side is a std::string, so this compares the characters. Two char pointers would need
        // EXPECT_STREQ, as used elsewhere in these tests.
        EXPECT_EQ(Text("AppleName"), c.shown);
        EXPECT_FALSE(options.GetControl("HBIDProfile")->IsVisible());
    }
}

TEST_F(OptionsTest, LegacySignedInWithGameCenterShowsItsNameWithTheAccountAndFacebookRows)
{
    m_Game.Data().SetLegacyLogin(true);
    // Provider 3 is the Game Center row's, as the name set for it next turns up in GameCenterName.
    Nimbrel_Helper::SetLoggedIn(3, true);
    Nimbrel_Helper::SetProviderName(3, "Pilot");
    Options& options = Make();
    options.Activate(false);
    EXPECT_TRUE(Shown("ButtonGC"));
    EXPECT_TRUE(Object("GameCenterName")->IsVisible());
    EXPECT_STREQ(Text("GameCenterName"), "Pilot");
    EXPECT_FALSE(options.GetControl("ButtonAndroid")->IsVisible());
    EXPECT_TRUE(Shown("ButtonHBID"));
    EXPECT_TRUE(Shown("ButtonFB"));
}

// The platform-account row is offered from OS 13 on; before, it is hidden with its button.
TEST_F(OptionsTest, LegacySignedOutOffersThePlatformAccountRowFromVersion13)
{
    m_Game.Data().SetLegacyLogin(true);
    TestSupport::MemoryPlatform platform;
    // Holds a reference to the platform, so it is declared after it. The screen is not handed the
    // client, yet the version set on the platform decides the row, so both stay alive for the
    // whole loop.
    Nimbrel::Utils::Utils client(nullptr, platform);
    for (const auto& [version, offered] : {std::pair<const char*, bool>{"12.4.0", false}, {"13.0", true}}) {
        SCOPED_TRACE(version);
        // Set before the screen is built and activated, so each pass decides the row from its own
        // version.
        platform.osVersion = version;
        Options& options = Make();
        options.Activate(false);
        EXPECT_EQ(Shown("ButtonApple"), offered);
        EXPECT_EQ(Object("AppleIcon")->IsVisible(), offered);
        EXPECT_EQ(Object("AppleSignIn")->IsVisible(), offered);
        EXPECT_TRUE(Shown("ButtonGC"));
    }
}

// A row button's action names its provider; anything but a whole provider id toggles nothing.
TEST_F(OptionsTest, TheToggleLoginActionTogglesTheRowItsArgumentNames)
{
    m_Game.Data().SetLegacyLogin(true);
    Options& options = Make();
    options.Activate(false);
    Orvane::UI::Action* action = options.FindAction("ToggleLogin");
    ASSERT_NE(action, nullptr);
    // "4x" and " 4" would both read as 4 with atoi or strtol, so they show that the whole argument
    // has to be the number. "77" is a clean number that names no provider.
    const struct
    {
        const char* arguments;
        std::vector<std::string> toggled;
    } cases[] = {
        {"4", {"Nimbrel_Helper::ToggleLogin(4)"}},
        {"8", {"Nimbrel_Helper::ToggleLogin(8)"}},
        {"", {}},
        {"4x", {}},
        {" 4", {}},
        {"77", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The log gathers calls across passes, so it is emptied to leave just the calls of this
        // one.
        Skyhaul::StandInLog::Clear();
        action->GetParameters()->SetArguments(c.arguments);
        action->Execute();
        std::vector<std::string> toggled;
        // Other calls to the bridge may be logged as well; rfind with position 0 keeps the entries
        // that begin with the toggle's name.
        for (const std::string& call : Skyhaul::StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::ToggleLogin(", 0) == 0)
                toggled.push_back(call);
        EXPECT_EQ(toggled, c.toggled);
    }
}

TEST_F(OptionsTest, OnlyTheAvatarSelectionClosingRefreshesTheProfileView)
{
    Options& options = Make();
    options.Activate(false);
    // One update of a second carries the screen through its opening, and the assertion after it
    // makes sure the screen is active before events are sent.
    options.Update(1.0f);
    ASSERT_TRUE(options.IsActive());
    // The name is drawn through the fallback table, here one font over ASCII.
    auto* table = new Skyhaul::FontFallbackTable();
    auto* sans = new Skyhaul::FallbackFontEntry();
    sans->fontTag = U"{font:Sans-Regular}{size:1.00em}";
    std::vector<uint32_t> ascii;
    // Covers 0x20 to 0x7E, the printable ASCII characters, which include the digits, the percent
    // sign and the space in the name below.
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        ascii.push_back(c);
    table->AddFontRanges(sans, ascii);
    Skyhaul::FontFallbackTable::SetInstance(table);
    // The percent sign must come out unchanged, so the name may not pass through a printf-style
    // format on its way to the text.
    m_Profile->SetName(KettleCore::Utilities::TextHelper::Utf8ToCodePoints("100% Ace"));
    m_Profile->SetAvatar(7);
    const auto* avatar =
        dynamic_cast<Skyhaul::PlayerProfileAvatarSelector*>(options.GetControl("CurrentAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetTag(), "option-avatar");
    EXPECT_TRUE(avatar->IsEnabled());
    // The profile already holds the new name and avatar. The text still being "-" and the avatar 0
    // show that the view is not refreshed by another unit's closing.
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "Shop");
    EXPECT_STREQ(Text("Name"), "-");
    EXPECT_EQ(avatar->GetAvatarId(), 0);
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "PlayerProfileAvatarSelection");
    // The font tag opens two groups, font and size, so two "{:}" close them after the name.
    EXPECT_STREQ(Text("Name"), "{font:Sans-Regular}{size:1.00em}100% Ace{:}{:}");
    EXPECT_EQ(avatar->GetAvatarId(), 7);
    EXPECT_TRUE(avatar->GetSprites().at(7)->IsVisible());
    // The table instance is static and would otherwise stay set for the tests that follow.
    Skyhaul::FontFallbackTable::Destroy();
}

TEST_F(OptionsTest, TheSupportTextReachesTheClipboardLineByLine)
{
    Options& options = Make();
    options.Activate(false);
    Orvane::UI::ActionParameters parameters;
    parameters.SetTargetUnit("PopupCopied");
    options.SubmitSupportInfo(&parameters);
    // The device and player ids are empty here, so those lines end with the space after the colon.
    // The version is what the layout's VersionId text shows.
    const std::vector<std::string> expected = {
        Skyhaul::GetAppDisplayName().CStr(),
        "DEVICE ID: ",
        "PLAYER ID: ",
        "VERSION: 1.4(12)",
        std::string("OS VERSION: ") + Skyhaul::GetSystemVersion().CStr(),
        Skyhaul::GetDeviceModel().CStr(),
        "DATA: " + m_Game.Data().GetSupportSummary(),
    };
    EXPECT_EQ(Lines(Platform::GetClipboardText()), expected);
}
}
