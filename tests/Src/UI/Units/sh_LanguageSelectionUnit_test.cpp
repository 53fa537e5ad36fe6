// The language popup over a small layout (nine big flags, an active zone, a list and its entry with
// nine small flags) under the dialog manager, with the game configuration's languages read from a
// file of the test's own, the three language fonts as test resources, the saved settings in a folder
// of the test's own and a recorder of engine events; and the game's own popup over the sample data
// drawn for a golden image.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_LanguageSelector.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_LanguageSelectionUnit.h"
#include "Src/sh_GameConfigs.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
#include <string>
#include <vector>

namespace LanguageSelectionUnitTests
{
namespace
{
using Skyhaul::LanguageSelectionUnit;
using Skyhaul::LanguageSelector;
using Skyhaul::SavesHelper;
namespace Helper = Skyhaul::ResourceHelper;
namespace Language = Plinth::Language;
namespace VFS = Plinth::VirtualFileSystem;

// The class name picks the unit's factory row, and the resource id must match the layout that
// SetUp loads as Layout2D:Languages.
constexpr const char* kUnitsXml = R"(<UI><Units>
  <Unit ID="LanguageSelection" ResourceID="Layout2D:Languages" Class="LanguageSelectionUnit" Popup="true"/>
</Units></UI>)";
// ID is the code that the flags and entries carry. Phrase is the short form, which the cases
// expect in the stored setting: choosing JP stores "jp".
constexpr const char* kNineLanguages =
    R"(<Language ID="UK" Phrase="en"/><Language ID="DE" Phrase="de"/><Language ID="FR" Phrase="fr"/>)"
    R"(<Language ID="ES" Phrase="es"/><Language ID="IT" Phrase="it"/><Language ID="RU" Phrase="ru"/>)"
    R"(<Language ID="JP" Phrase="jp"/><Language ID="ZH_HANS" Phrase="zh"/><Language ID="KO" Phrase="ko"/>)";
// Japanese, Korean and Chinese, as the resource helper switches them.
constexpr const char* kFontNames[] = {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.NanumGothicBold_KO",
                                      "Font:GUI.Fonts.Yuanti_ZH"};
// Runs parallel to the font names above, because SetUp pairs the two by index. Index 0 must stay
// Japanese for the case that checks which font is kept.
constexpr Helper::LanguageSlot kFontSlots[] = {Helper::LanguageSlot::Japanese, Helper::LanguageSlot::Korean,
                                               Helper::LanguageSlot::Chinese};
constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/language_selection.png";
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.003};

// The object's name and its UI_ObjectID are separate: Flags("Big_") makes an object named Big_UK
// with the id UK. Big and small flags thus share ids while their names differ.
std::string IdDummy(const std::string& name, const char* id, const char* size = "0.1;0.1")
{
    return "<Object Type=\"Dummy\" Name=\"" + name + "\"><Properties><Size Type=\"Vector2\">" + size +
           "</Size>" + UITest::StringProperty("UI_ObjectID", id) + "</Properties></Object>";
}

std::string Flags(const char* prefix)
{
    std::string flags;
    for (const char* code : LanguageSelector::kFlagCodes)
        flags += IdDummy(std::string(prefix) + code, code);
    return flags;
}

// An entry of 1.6 by 0.2 whose area is most of it; a list whose field holds all eight entries.
std::string EntryXml()
{
    // The area is 0.18 high inside a slot of 0.2, so a tap point at the middle of an entry cannot
    // fall into its neighbour. The Focused container belongs to the state that the saved
    // language's entry takes.
    return UITest::SkinXml("1.6;0.18", IdDummy("Slot", "ItemSize", "1.6;0.2") + Flags("Small_") +
                                           "<Object Type=\"Container\" Name=\"Focused\"><Properties>" +
                                           UITest::StringProperty("UI_ControlState", "Focused") +
                                           "</Properties></Object>");
}

// The codes of the unit's big flags that show.
std::string BigFlagsOf(const LanguageSelectionUnit& unit)
{
    // The codes are joined without a separator, so a result of exactly "UK" also proves that no
    // other flag shows.
    std::string shown;
    for (const auto& [code, flag] : unit.GetFlags())
        if (flag->IsVisible())
            shown += code;
    return shown;
}

// Accepts events of all types and counts language changes, which lets a case tell one change from
// none or from several.
class LanguageEventRecorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        if (event.GetType() == Orvane::EventLanguageChanged)
            ++changes;
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }
    int changes = 0;
};

class LanguageSelectionTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The current language is global to the process, so it is kept here and put back in
        // TearDown.
        m_Language = Language::GetCurrent();
        Language::SetCurrent(Language::LANG_UK);
        // The saved language is set apart from the current one, because the popup focuses the
        // entry of the saved one. With both English, no listed entry starts focused.
        SavesHelper::SetLanguage(Language::LANG_UK);
        SavesHelper::SetLanguageChosen(false);

        // Mounted in front so that the test's configs.xml is found before a file of that name in
        // another volume.
        VFS::Mount(&m_Volume, VFS::kMountFront);
        m_Assets.SetContext(&m_Context, &m_AssetEvents);
        {
            TestSupport::LogCapture quiet;
            ASSERT_TRUE(m_Assets.Init());
        }
        // Each font is registered and requested, and then given to its language slot by the same
        // name. The synchronous load below makes all three loaded at the start, so a font found
        // unloaded later was let go by the choice.
        for (size_t i = 0; i < 3; ++i) {
            m_Fonts[i] = ResourceTest::MakeResource(kFontNames[i], &manager);
            manager.AddResource(kFontNames[i], m_Fonts[i]);
            manager.RequestResource(m_Fonts[i], false, false);
            Helper::SetLanguageFont(kFontSlots[i], kFontNames[i]);
        }
        Helper::SetResourceManager(&manager);
        manager.LoadSyncRequested();
        // Added late in the set-up, so that the count reflects what the case does.
        m_Dispatcher.AddHandler(&m_Events, true);

        // Entry and list come before the popup's layout, which refers to both by resource name.
        // The list's field is 1.7 high and eight entries of 0.2 take 1.6, so they fit without
        // scrolling and each can be tapped.
        manager.RequestResource(LoadLayout("Layout2D:Entry", "Entry", EntryXml()), false, false);
        manager.RequestResource(
            LoadLayout("Layout2D:List", "List",
                       LayoutTest::LayoutXml("1.8", IdDummy("Field", "ContentField", "1.6;1.7"))),
            false, false);
        // The layout has a single LanguageSelector, which serves as the template; the unit clones
        // it for the languages it lists.
        const std::string objects =
            Flags("Big_") + IdDummy("Zone", "ActiveZone", "2;2") +
            UITest::ControlObject("List", "Layout2D:List", "VerticalScroller", "0;0") +
            UITest::ControlObject("LanguageSelector", "Layout2D:Entry", "LanguageSelector", "0;0",
                                  UITest::StringProperty("UI_ObjectID", "LanguageSelector") +
                                      UITest::StringProperty("UI_Action", "Submit"));
        manager.RequestResource(
            LoadLayout("Layout2D:Languages", "Languages", LayoutTest::LayoutXml("1.8", objects)), false,
            false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        PassStartScreen();
        // Touches made by the fixture go straight to the dialog manager. The handler captures
        // this, so TearDown clears it first.
        m_Handler = [this](Orvane::CMappedInput& input) { m_Dialogs->ProcessInput(input); };
    }
    void TearDown() override
    {
        m_Handler = nullptr;
        m_Dispatcher.RemoveHandler(&m_Events);
        // The resource helper keeps its manager and font names outside the fixture, so both are
        // cleared before the manager they refer to goes away.
        Helper::SetResourceManager(nullptr);
        for (Helper::LanguageSlot slot : kFontSlots)
            Helper::SetLanguageFont(slot, "");
        // The asset module is shut down while the volume it read from is still mounted.
        m_Assets.Shutdown();
        VFS::Unmount(&m_Volume);
        Language::SetCurrent(m_Language);
        DialogManagerTest::TearDown();
    }

    void Languages(const std::string& entries)
    {
        const char* name = Skyhaul::GameConfigs::kEnvironmentConfigsResource;
        m_Dir.WriteFile("configs.xml",
                        "<Configs><Language><Available>" + entries + "</Available></Language></Configs>");
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        // A case may call this more than once, so the resource of the previous call is deleted
        // before the new one takes its name.
        if (Orvane::CResourceBase* old = resources->GetResource(name))
            resources->DeleteResource(old);
        auto* xml =
            new Orvane::CResourceXmlFile("configs.xml", Orvane::CResourceXmlFile::CParams(), resources);
        resources->AddResource(name, xml);
        // Loading is driven by hand, so the XML is complete before the configuration reads its
        // languages from it.
        xml->Load();
        xml->FinishLoad();
        TestSupport::LogCapture quiet;
        m_Configs.Load(nullptr);
    }

    LanguageSelectionUnit& Open(const std::string& languages = kNineLanguages)
    {
        // The languages must be in the configuration before the popup is shown, since it builds
        // its list from them then.
        Languages(languages);
        TestSupport::LogCapture quiet;
        Show(LanguageSelectionUnit::kUnitId);
        // Waits out the fade, so that the popup takes input by the time the caller taps it.
        PastFade();
        auto* unit =
            dynamic_cast<LanguageSelectionUnit*>(m_Dialogs->FindUnit(LanguageSelectionUnit::kUnitId));
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    bool IsOpen() const { return Stack().find(LanguageSelectionUnit::kUnitId) != std::string::npos; }

    // The codes of the list's entries in list order, each with the flags it shows after a colon.
    static std::vector<std::string> Listed(const LanguageSelectionUnit& unit)
    {
        std::vector<std::string> listed;
        const auto* list = dynamic_cast<const Skyhaul::ScrollBar*>(unit.GetScroller());
        // A missing list gives a marker text, so the comparison in the case fails with a readable
        // reason.
        if (!list)
            return {"<no list>"};
        for (const Orvane::UI::Control* item : list->GetItems()) {
            const auto* entry = dynamic_cast<const LanguageSelector*>(item);
            // An entry reads as "DE:DE" when it carries German and shows the German flag alone; a
            // second visible flag would make it longer and fail the comparison.
            std::string text = entry && entry->GetCode() ? entry->GetCode() : "?";
            text += ":";
            for (const auto& [code, flag] : entry->GetFlags())
                if (flag->IsVisible())
                    text += code;
            listed.push_back(text);
        }
        return listed;
    }
    static std::string BigFlags(const LanguageSelectionUnit& unit) { return BigFlagsOf(unit); }
    static LanguageSelector* Entry(const LanguageSelectionUnit& unit, const char* code)
    {
        // Slots without an entry give null and are passed over. Slot 0 is the hidden template with
        // the current language, so asking for that language's code would find an entry that cannot
        // be tapped.
        for (int slot = 0; slot < LanguageSelectionUnit::kSlotCount; ++slot)
            if (LanguageSelector* entry = unit.GetSelector(slot))
                if (entry->GetCode() && std::string(entry->GetCode()) == code)
                    return entry;
        ADD_FAILURE() << "no entry " << code;
        return nullptr;
    }
    // Where the entry's area is, in layout units.
    static Vector2 At(const LanguageSelector& entry)
    {
        // The host's offset serves as the tap point, and the hit test confirms that the entry
        // would take a touch there.
        const Vector2 at = entry.GetHostObject()->GetOffset();
        EXPECT_TRUE(entry.HitTest(at));
        return at;
    }
    void Tap(const Vector2& down, const Vector2& up)
    {
        // Press and release may lie apart, and a frame runs after each step so that the popup sees
        // them as separate touches.
        Down(down.x, down.y);
        Frame();
        Move(up.x, up.y);
        Frame();
        // The touch buffer reports a lift in the frame after the one that merged it.
        Up(up.x, up.y);
        Frame();
        Frame();
    }

    int32_t m_Language = 0;
    TestSupport::ScopedUserDefaults m_UserDefaults;
    TestSupport::TempDir m_Dir;
    // Built from the directory's path, so the directory must be declared first; it then also
    // outlives the volume.
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::CEventDispatcher m_AssetEvents;
    Orvane::CAppContext m_Context;
    // The module is given the addresses of the two objects above, which must be declared before it
    // so that they are destroyed after it.
    Orvane::CAssetModule m_Assets{""};
    Skyhaul::GameConfigs m_Configs;
    std::array<ResourceTest::TestResource*, 3> m_Fonts{};
    LanguageEventRecorder m_Events;
};

TEST_F(LanguageSelectionTest, NineLanguagesWithEnglishCurrentListTheOtherEightInIndexOrderUnderTheUkFlag)
{
    LanguageSelectionUnit& unit = Open();
    EXPECT_EQ(Listed(unit), (std::vector<std::string>{"DE:DE", "FR:FR", "ES:ES", "IT:IT", "RU:RU", "JP:JP",
                                                      "ZH_HANS:ZH_HANS", "KO:KO"}));
    EXPECT_EQ(BigFlags(unit), "UK");
    EXPECT_TRUE(unit.IsOverlay());
    // The template carries English and is not listed; the clones are the unit's controls by name.
    ASSERT_NE(unit.GetSelector(0), nullptr);
    // English is current and takes the template in slot 0. The eight others fill slots 1 to 8, so
    // slot 9 is null.
    EXPECT_EQ(unit.GetSelector(0)->GetLanguage(), Language::LANG_UK);
    EXPECT_FALSE(unit.GetSelector(0)->IsVisible());
    for (int slot = 1; slot < 9; ++slot)
        EXPECT_EQ(unit.GetControl(("LanguageSelector-" + std::to_string(slot)).c_str()),
                  unit.GetSelector(slot))
            << slot;
    EXPECT_EQ(unit.GetSelector(9), nullptr);
}

TEST_F(LanguageSelectionTest, ChoosingJapaneseSwitchesTheFontsStoresJpSavesIndexTenAndCloses)
{
    LanguageSelectionUnit& unit = Open();
    LanguageSelector* japanese = Entry(unit, "JP");
    ASSERT_NE(japanese, nullptr);
    Tap(At(*japanese), At(*japanese));

    EXPECT_EQ(Language::GetCurrent(), Language::LANG_JP);
    // The literal pins the number itself, because it is written into the save; comparing with the
    // constant would not notice if the constant moved.
    EXPECT_EQ(SavesHelper::GetLanguage(), 10);
    EXPECT_TRUE(SavesHelper::IsLanguageChosen());
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("userLang"), "jp");
    // Exactly one event, so listeners reload their texts once for a choice.
    EXPECT_EQ(m_Events.changes, 1);
    // The GUI font of Japanese is kept and loaded; the other two families are let go.
    EXPECT_TRUE(m_Fonts[0]->IsLoaded());
    EXPECT_FALSE(manager.IsSkipped("Font:GUI.Fonts.MeiryoBold_JP"));
    EXPECT_TRUE(manager.IsSkipped(kFontNames[1]));
    EXPECT_TRUE(manager.IsSkipped(kFontNames[2]));
    EXPECT_FALSE(m_Fonts[1]->IsLoaded());
    // The popup leaves the stack only once its fade is over, so the stack is asked after that.
    PastFade();
    EXPECT_FALSE(IsOpen()) << Stack();
}

TEST_F(LanguageSelectionTest, APressReleasedOffItsEntryChoosesNothingAndAPressOutsideTheZoneCloses)
{
    // The zone is 2 by 2 around the origin and reaches from -1 to 1. A release at 0.95 is off the
    // German entry but inside the zone, so the popup stays; a press at -1.5 is outside and closes
    // it.
    const struct
    {
        const char* name;
        Vector2 release;
        Vector2 press;
        bool pressOnEntry;
        bool closes;
    } cases[] = {
        {"released outside the entry", {0.0f, 0.95f}, {}, true, false},
        {"pressed outside the zone", {-1.5f, 0.0f}, {-1.5f, 0.0f}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageSelectionUnit& unit = Open();
        LanguageSelector* german = Entry(unit, "DE");
        ASSERT_NE(german, nullptr);
        const Vector2 press = c.pressOnEntry ? At(*german) : c.press;
        Tap(press, c.release);
        EXPECT_EQ(Language::GetCurrent(), Language::LANG_UK);
        EXPECT_EQ(SavesHelper::GetLanguage(), Language::LANG_UK);
        EXPECT_FALSE(SavesHelper::IsLanguageChosen());
        EXPECT_EQ(m_Events.changes, 0);
        // The entry must not be left in its pressed state when the finger has slid off it.
        EXPECT_EQ(german->GetState(), Orvane::UI::Control::StateIdle);
        PastFade();
        EXPECT_EQ(IsOpen(), !c.closes) << Stack();
        // Only the first case leaves the popup open; it is hidden so that the next round opens it
        // afresh.
        if (IsOpen())
            Hide(LanguageSelectionUnit::kUnitId);
        PastFade();
    }
}

// Saved but not yet current (the saved choice is applied at the next start): that entry shows focused and
// takes no tap, while another entry still can be chosen.
TEST_F(LanguageSelectionTest, TheSavedLanguagesEntryIsFocusedAndInert)
{
    SavesHelper::SetLanguage(Language::LANG_DE);
    LanguageSelectionUnit& unit = Open();
    LanguageSelector* german = Entry(unit, "DE");
    LanguageSelector* french = Entry(unit, "FR");
    ASSERT_NE(german, nullptr);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(german->GetState(), Orvane::UI::Control::StateFocused);
    EXPECT_EQ(french->GetState(), Orvane::UI::Control::StateIdle);
    // The language would also stay English if the tap had missed, so the tap on French below, made
    // in the same way, shows that taps do reach the entries.
    Tap(At(*german), At(*german));
    EXPECT_EQ(Language::GetCurrent(), Language::LANG_UK);
    EXPECT_EQ(m_Events.changes, 0);
    EXPECT_TRUE(IsOpen());
    Tap(At(*french), At(*french));
    EXPECT_EQ(Language::GetCurrent(), Language::LANG_FR);
    EXPECT_EQ(SavesHelper::GetLanguage(), Language::LANG_FR);
    EXPECT_EQ(Skyhaul::UserDefaults::GetString("userLang"), "fr");
}

TEST_F(LanguageSelectionTest, ACodeThatIsNoLanguageAddsNoEntry)
{
    // XX is unknown and "jp" differs from JP in case alone, yet neither gets an entry. German
    // follows them and still takes slot 1, so a refused code leaves no gap.
    LanguageSelectionUnit& unit = Open(R"(<Language ID="UK" Phrase="en"/><Language ID="XX" Phrase="xx"/>)"
                                       R"(<Language ID="jp" Phrase="jp"/><Language ID="DE" Phrase="de"/>)");
    EXPECT_EQ(Listed(unit), (std::vector<std::string>{"DE:DE"}));
    EXPECT_EQ(unit.GetSelector(2), nullptr);
}

// Shown again while its layout lives, the popup lists the same entries and adds no controls.
TEST_F(LanguageSelectionTest, ShowingThePopupAgainReusesItsEntries)
{
    LanguageSelectionUnit& unit = Open();
    // The count includes the clones made at the first showing, so clones made a second time would
    // raise it.
    const size_t controls = unit.GetControls().size();
    Hide(LanguageSelectionUnit::kUnitId);
    PastFade();
    ASSERT_FALSE(IsOpen());
    LanguageSelectionUnit& again = Open();
    EXPECT_EQ(again.GetControls().size(), controls);
    EXPECT_EQ(Listed(again).size(), 8u);
    EXPECT_EQ(BigFlags(again), "UK");
}
}

// The game's popup, as the sample data declares it, over the game configuration's languages with
// English current.
TEST(LanguageSelectionPicture, TheGamesLanguageListWithEnglishCurrentDrawsLikeItsGoldenImage)
{
    // A plain test has no TearDown, so the language is put back by hand near the end.
    const int32_t language = Language::GetCurrent();
    Language::SetCurrent(Language::LANG_UK);
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 240));
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    // English saved as well, so that no entry shows focused.
    Orvane::CSaveModule saves;
    // The save slot has to be registered before the settings start, because SetLanguage writes the
    // language into the saved record.
    saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                       new Skyhaul::DataIniter);
    SavesHelper settings;
    settings.Init();
    SavesHelper::SetLanguage(Language::LANG_UK);
    Skyhaul::GameConfigs configs;
    // The configuration file must be loaded as a resource before configs.Load reads the languages
    // from it.
    picture.LoadResources(R"(<Directory Path="Environments\" ExplicitDir="True">)"
                          R"(<XmlFile Name="XmlFile:Environments.Configs" FileName="Configs"/></Directory>)");
    {
        TestSupport::LogCapture quiet;
        configs.Load(nullptr);
    }
    // US, UK, DE and FR, the languages the sample has texts for: three entries under the UK flag.
    ASSERT_EQ(configs.GetAvailableLanguages().size(), 4u);
    auto* unit = picture.BuildUnit<LanguageSelectionUnit>("Layout2D:GUI.Units.LanguageSelection",
                                                          LanguageSelectionUnit::kUnitId);
    ASSERT_NE(unit, nullptr);
    {
        TestSupport::LogCapture quiet;
        // The unit is activated directly, without a dialog manager, so no stack or popup fade
        // takes part in the picture.
        unit->Activate(false);
    }
    picture.Frames(2, 0.05f);
    EXPECT_EQ(BigFlagsOf(*unit), "UK");
    picture.ExpectLikeGolden(kGolden, kTolerance);
    picture.TearDownPicture();
    // Restored before the skip below, since GTEST_SKIP returns from the test at once.
    Language::SetCurrent(language);
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
