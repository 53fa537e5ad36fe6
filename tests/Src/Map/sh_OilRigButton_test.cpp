// An oil-rig button of a game unit over small looks of our own, with the dialog fixture's units and two
// rig screens, the player data and the bridge's server clock: the look of a rig without a record, the
// switch when the record changes, where each look's tap leads, and a button without a rig. Then the
// readiness check over the rigs' file and records, and last the game's own layout.
#include "Src/Map/sh_OilRigButton.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/GameDataRig.h"
#include "Src/Map/sh_OilRigs.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"
#include "support/TempDirAssets.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace OilRigButtonTests
{
namespace
{
using namespace UITest;
using Skyhaul::OilRigButton;

// The unit IDs below, the expected arguments "3" and the label "Rig 3" all carry this number, so a
// change here has to reach them too.
constexpr int32_t kRig = 3;
constexpr const char* kButtonFactory = OilRigButton::kClassName;

// The IDs must match what the button builds from the rig's number: OilRigUnlock3 without an
// underscore, OilRig_3 with one. Both units use the same layout, so only the ID tells which screen
// was opened.
constexpr const char* kRigUnits = R"(<UI><Units>
  <Unit ID="OilRigUnlock3" ResourceID="Layout2D:RigScreen"/>
  <Unit ID="OilRig_3" ResourceID="Layout2D:RigScreen"/>
</Units></UI>)";

// Builds one layout object; the body lands after the closing Properties tag, as a sibling of the
// properties. The strings are pasted in unescaped, so they must already be valid XML.
std::string RigObject(const char* type, const char* name, const std::string& properties,
                      const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// The state serves both as the object's name and as its UI_ControlState; extra is added inside the
// same Properties element.
std::string RigLook(const char* state, const std::string& extra = "")
{
    return RigObject("Layout2D", state,
                     "<Asset Type=\"Asset\">Layout2D:RigLook</Asset>" +
                         StringProperty("UI_ControlState", state) + extra);
}

// Each test starts with a button for rig kRig already made and reset while the player data has no
// record of that rig. Tests then change the record through m_Data and call Update themselves, as
// no frame passes on its own.
class OilRigButtonTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        m_Data = std::make_unique<Skyhaul::GameData>();
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        // The locked look names this action in its layout, so a tap on it goes through to the real
        // dialog manager and the tests can read the result from its stack.
        registry.RegisterAction(
            "Show", Orvane::FunctionMember<void, Skyhaul::DialogManager, Orvane::UI::ActionParameters*>(
                        m_Dialogs.get(), &Skyhaul::DialogManager::ShowUnit));

        Hold(LoadLayout("Layout2D:RigScreen", "RigScreen",
                        LayoutTest::LayoutXml("1.8", RigObject("Dummy", "Panel", ""))));
        Hold(LoadLayout("Layout2D:RigLook", "RigLook",
                        LayoutTest::LayoutXml(
                            "1.8", RigObject("Dummy", "Plate", StringProperty("UI_ControlState", "Idle")))));
        const std::string label = "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">Rig</Text>"
                                  "</Properties></TextSource>";
        // Only the locked look gets an action from the layout; the unlocked one has none here, yet
        // its tap is expected to open a screen. The label sits beside the looks, not inside one,
        // and its text "Rig" becomes "Rig 3" once the number is set.
        Hold(LoadLayout("Layout2D:RigButton", "RigButton",
                        LayoutTest::LayoutXml("1.8", RigLook("Locked", StringProperty("UI_Action", "Show")) +
                                                         RigLook("Unlocked") +
                                                         RigObject("Text", "Label", "", label))));
        // The object's name "Rig" is the one MakeButton looks up with GetControl.
        Hold(LoadLayout(
            "Layout2D:RigMap", "RigMap",
            LayoutTest::LayoutXml("1.8", ControlObject("Rig", "Layout2D:RigButton", kButtonFactory, "0;0",
                                                       StringProperty("UI_ObjectID", "Rig")))));
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kRigUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(MakeButton(kRig));
    }
    void TearDown() override
    {
        // The unit goes first, then the data its button follows, and the base fixture with the
        // registry and resources the unit was made with goes last. m_Button dangles from here on.
        m_Unit.reset();
        m_Data.reset();
        DialogManagerTest::TearDown();
    }

    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    // May be called again within a test: the new unit replaces the old one, and m_Button is
    // pointed at the new control. Its assertion only leaves this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void MakeButton(int rig)
    {
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("RigMap", "Layout2D:RigMap", &manager, m_Manager.GetRegistry(), &m_Ids);
        m_Unit->Activate(false);
        m_Button = dynamic_cast<OilRigButton*>(m_Unit->GetControl("Rig"));
        ASSERT_NE(m_Button, nullptr);
        // The number is set before Reset, so that the button already has the right look when a
        // test reads it without calling Update.
        m_Button->SetRig(rig);
        m_Button->Reset();
    }
    // A look that does not exist counts as not shown.
    bool LookShown(int state) const
    {
        const Skyhaul::SmartButton* look = m_Button->GetStateButton(state);
        return look && look->GetHostObject()->IsVisible();
    }
    // Runs the look's action directly, with no touch input and no regard to whether the look is
    // visible. The look and its action must both exist.
    void Tap(int state) { m_Button->GetStateButton(state)->GetAction()->Execute(); }

    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
    // Borrowed from m_Unit and valid only as long as that unit lives.
    OilRigButton* m_Button = nullptr;
};

TEST_F(OilRigButtonTest, ARigWithoutARecordShowsLockedAndOpensItsUnlockScreenWithItsNumber)
{
    EXPECT_EQ(m_Button->GetState(), OilRigButton::kStateLocked);
    EXPECT_TRUE(m_Button->GetHostObject()->IsVisible());
    EXPECT_TRUE(LookShown(OilRigButton::kStateLocked));
    EXPECT_FALSE(LookShown(OilRigButton::kStateUnlocked));
    EXPECT_STREQ(m_Button->GetLabel()->GetText(), "Rig 3");

    Tap(OilRigButton::kStateLocked);
    // The stack is read only after the fade has passed.
    PastFade();
    EXPECT_EQ(Stack(), "OilRigUnlock3");
    EXPECT_STREQ(m_Dialogs->FindUnit("OilRigUnlock3")->GetArguments(), "3");
}

TEST_F(OilRigButtonTest, TheButtonFollowsTheRigsRecordFromTheNextFrameOn)
{
    // A state of -1 means unlocked. The call only writes the record; the button notices it in its
    // next Update, for which a time step of 0 is enough.
    m_Data->SetOilRigState(kRig, -1);
    EXPECT_EQ(m_Button->GetState(), OilRigButton::kStateLocked) << "no frame has passed";
    m_Button->Update(0.0f);
    EXPECT_EQ(m_Button->GetState(), OilRigButton::kStateUnlocked);
    EXPECT_TRUE(LookShown(OilRigButton::kStateUnlocked));
    EXPECT_FALSE(LookShown(OilRigButton::kStateLocked));

    // A state of 0 or more is locked again.
    m_Data->SetOilRigState(kRig, 2);
    m_Button->Update(0.0f);
    EXPECT_EQ(m_Button->GetState(), OilRigButton::kStateLocked);
    EXPECT_TRUE(LookShown(OilRigButton::kStateLocked));
}

TEST_F(OilRigButtonTest, AnUnlockedRigOpensItsScreenAndAScreenAlreadyMadeLearnsItsRig)
{
    m_Data->SetOilRigState(kRig, -1);
    m_Button->Update(0.0f);
    Tap(OilRigButton::kStateUnlocked);
    PastFade();
    EXPECT_EQ(Stack(), "OilRig_3");
    EXPECT_STREQ(m_Dialogs->FindUnit("OilRig_3")->GetArguments(), "3");

    Hide("OilRig_3");
    PastFade();
    // A wrong argument is planted in the existing screen and showing units is blocked. The stack
    // then stays empty while the argument still turns back to "3", which proves that the tap
    // itself updates the screen, not the act of showing it.
    m_Dialogs->FindUnit("OilRig_3")->SetArguments("1");
    m_Dialogs->SetUnitsBlocked(true);
    Tap(OilRigButton::kStateUnlocked);
    PastFade();
    EXPECT_EQ(Stack(), "");
    EXPECT_STREQ(m_Dialogs->FindUnit("OilRig_3")->GetArguments(), "3");
}

TEST_F(OilRigButtonTest, ARigNumberOfZeroOrLessKeepsTheButtonHidden)
{
    for (int rig : {0, -2}) {
        ASSERT_NO_FATAL_FAILURE(MakeButton(rig));
        // The record says unlocked, so it is the number alone that keeps the button and both looks
        // hidden.
        m_Data->SetOilRigState(rig, -1);
        m_Button->Update(0.0f);
        EXPECT_FALSE(m_Button->GetHostObject()->IsVisible()) << rig;
        EXPECT_FALSE(LookShown(OilRigButton::kStateLocked)) << rig;
        EXPECT_FALSE(LookShown(OilRigButton::kStateUnlocked)) << rig;
    }
}

// Rig tables as the rigs' file gives them: the rate 5 per hour at level 0 and 10 at level 1, the
// capacity 20, the wear limit 3.
constexpr int64_t kNow = 500LL * 3600 * 1000;
// In milliseconds, like kNow. The longest age in the cases is 50 hours against a clock of 500, so
// collection times stay positive.
constexpr int64_t kHour = 3600LL * 1000;
// A marker for the case table only; it is never written to the player data.
constexpr int32_t kNoRecord = 1000;
constexpr const char* kRigTables = R"(<Rate><Level Nr="0" Value="5"/><Level Nr="1" Value="10"/></Rate>)"
                                   R"(<Capacity><Level Nr="0" Value="20"/></Capacity>)"
                                   R"(<WearLimit><Level Nr="0" Value="3"/></WearLimit>)";

// One rig of a case. collectedAgo is in milliseconds before kNow, and a negative value puts the
// collection in the future.
struct RigSetup
{
    int32_t number;
    bool configured;
    // kNoRecord for a rig the player data has no record of.
    int32_t state;
    int32_t rateLevel;
    int64_t collectedAgo;
    int32_t odometer;
};

class OilRigReadiness : public testing::Test, protected TestSupport::TempDirAssets
{
protected:
    void SetUp() override { StartAssets(); }
    void TearDown() override { StopAssets(); }
};

TEST_F(OilRigReadiness, TheFirstUnlockedRigThatProducedItsCapacityIsReady)
{
    // Production is hours times rate, held against the capacity of 20: 2 h at 10 gives 20 and is
    // ready, one second less gives about 19.997 and is not, and 2 h at 5 gives 10. The 50 h cases
    // produce far more than enough, so only wear, lock or configuration can stop them. In the case
    // with rig 2 unconfigured, rig 3 has made 30 but is never reached. A result of 0 means no rig
    // is ready.
    const struct
    {
        const char* name;
        std::vector<RigSetup> rigs;
        int32_t ready;
    } cases[] = {
        {"2 h at 10 per hour fill 20", {{1, true, -1, 1, 2 * kHour, 0}}, 1},
        {"one second less does not", {{1, true, -1, 1, 2 * kHour - 1000, 0}}, 0},
        {"the rate of level 0 is 5 per hour", {{1, true, -1, 0, 2 * kHour, 0}}, 0},
        {"the odometer at the wear limit needs repair", {{1, true, -1, 1, 50 * kHour, 3}}, 0},
        {"just below the wear limit", {{1, true, -1, 1, 50 * kHour, 2}}, 1},
        {"a collection in the future counts as none", {{1, true, -1, 1, -2 * kHour, 0}}, 0},
        {"a locked rig is skipped", {{1, true, 0, 1, 50 * kHour, 0}, {2, true, -1, 1, 2 * kHour, 0}}, 2},
        {"a rig without a record is locked", {{1, true, kNoRecord, 1, 0, 0}}, 0},
        {"the first ready rig of several",
         {{1, true, -1, 1, kHour, 0}, {2, true, -1, 1, 3 * kHour, 0}, {3, true, -1, 1, 3 * kHour, 0}},
         2},
        {"the check stops at the first rig without configuration",
         {{1, true, -1, 1, kHour, 0}, {2, false, -1, 1, 3 * kHour, 0}, {3, true, -1, 1, 3 * kHour, 0}},
         0},
        {"an empty configuration", {{1, false, -1, 1, 50 * kHour, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Player data and configuration are made anew for each case, so no record or table carries
        // over to the next one.
        TestSupport::GameDataRig rig;
        Skyhaul::GameConfigs configs;
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNow);
        std::string file = "<OilRigs>";
        for (const RigSetup& setup : c.rigs) {
            // An unconfigured rig is left out of the file but still gets its record below, so only
            // the missing configuration can decide its case.
            if (setup.configured)
                file += "<OilRig Nr=\"" + std::to_string(setup.number) + "\">" + kRigTables + "</OilRig>";
            // Skips every setter, since a rig without a record must not be touched at all.
            if (setup.state == kNoRecord)
                continue;
            rig.Data().SetOilRigState(setup.number, setup.state);
            rig.Data().SetOilRigUpgrade(setup.number, Skyhaul::kOilRigRate, setup.rateLevel);
            rig.Data().SetOilRigCollectTime(setup.number, kNow - setup.collectedAgo);
            rig.Data().SetOilRigOdometer(setup.number, setup.odometer);
        }
        RegisterXmlFile(Skyhaul::GameConfigs::kOilRigsResource, file + "</OilRigs>");
        {
            // The other files are not there, which is reported.
            TestSupport::LogCapture log;
            configs.Load(nullptr);
            // Only the rigs' file has to load without a report; the log may name the others.
            ASSERT_FALSE(log.Contains(Skyhaul::GameConfigs::kOilRigsResource)) << log.Text();
        }
        EXPECT_EQ(Skyhaul::FindReadyOilRig(), c.ready);
    }
}

// The game's layout, over its data.
class OilRigButtonData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(160, 160));
        // The class has to be registered before Build, which creates the control under this name.
        m_Picture.RegisterControl<OilRigButton>(OilRigButton::kClassName);
        m_Picture.GetRegistry().RegisterAction(
            "Show", Orvane::FunctionMember<void, OilRigButtonData, Orvane::UI::ActionParameters*>(
                        this, &OilRigButtonData::OnShow));
    }
    // Takes the place of the dialog manager: it only notes the unit asked for, so no screen has to
    // exist.
    void OnShow(Orvane::UI::ActionParameters* parameters) { m_Shown.push_back(parameters->GetTargetUnit()); }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
    std::vector<std::string> m_Shown;
};

TEST_F(OilRigButtonData, TheGamesLockedLookOpensTheRigsUnlockScreen)
{
    auto* button = dynamic_cast<OilRigButton*>(
        m_Picture.Build("Layout2D:GUI.Skins.OilRigButton", OilRigButton::kClassName));
    ASSERT_NE(button, nullptr);
    // No Reset follows: setting the number is enough for the locked look's action to aim at
    // OilRigUnlock2.
    button->SetRig(2);
    ASSERT_NE(button->GetStateButton(OilRigButton::kStateUnlocked), nullptr);
    Skyhaul::SmartButton* locked = button->GetStateButton(OilRigButton::kStateLocked);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->GetAction(), nullptr);
    locked->GetAction()->Execute();
    EXPECT_EQ(m_Shown, std::vector<std::string>{"OilRigUnlock2"});
}

TEST_F(OilRigButtonData, TheGamesLayoutShowsEachLookLikeItsGoldenImage)
{
    const struct
    {
        int32_t state;
        const char* golden;
    } cases[] = {
        {0, SKYHAUL_TEST_DATA "ui/oil_rig_button_locked.png"},
        {-1, SKYHAUL_TEST_DATA "ui/oil_rig_button_unlocked.png"},
    };
    for (const auto& c : cases) {
        TestSupport::GameDataRig rig;
        // The record is written before the button is built and reset, so Reset already finds the
        // state whose look is to be drawn.
        rig.Data().SetOilRigState(2, c.state);
        auto* button = dynamic_cast<OilRigButton*>(
            m_Picture.Build("Layout2D:GUI.Skins.OilRigButton", OilRigButton::kClassName));
        ASSERT_NE(button, nullptr);
        button->SetRig(2);
        button->Reset();
        EXPECT_STREQ(button->GetLabel()->GetText(), "Rig 2");
        m_Picture.Frames(2, 0.05f);
        m_Picture.ExpectLikeGolden(c.golden, TestSupport::SGoldenTolerance{24, 0.003});
    }
    // Stands after the loop so that both images are written first; the run is then reported as
    // skipped, not as a passed comparison.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote the oil-rig button's goldens";
}
}
}
