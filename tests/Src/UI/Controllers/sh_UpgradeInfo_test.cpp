// Stat rows over a small layout hosted by a scene object: the row's texts, arrow and infinity marks and
// three stat icons, one of them inside a nested scene. What each pair of numbers or texts shows, how
// values are written, the single-value accessors, the two resets that hide an unfilled row, and copies;
// and the game's own row drawn.
#include "Src/UI/Controllers/sh_UpgradeInfo.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_StandInControl.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace UpgradeInfoTests
{
namespace
{
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Skyhaul::UpgradeInfo;

// Only a Text object gets a text source. Its "?" would turn up in the expected strings if the row
// showed a text part without writing to it.
std::string RowObject(const char* type, const char* name, const std::string& properties)
{
    // The type is wrapped in a std::string because comparing two character pointers would compare
    // addresses, not letters.
    const std::string source = std::string(type) == "Text"
                                   ? "<TextSource Type=\"Plain\"><Properties><Text "
                                     "Type=\"string\">?</Text></Properties></TextSource>"
                                   : "";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + source + "</Object>";
}
std::string Id(const char* id)
{
    return std::string("<UI_ObjectID Type=\"string\">") + id + "</UI_ObjectID>";
}
// The icons carry their stat in this property. "IconIncome" stands for "IncomeCoins", so its
// object name alone could not lead the row to it.
std::string StatType(const char* stat)
{
    return std::string("<UpgradeStatType Type=\"string\">") + stat + "</UpgradeStatType>";
}
std::string Scene(const char* name, const char* asset)
{
    return RowObject("Layout2D", name, std::string("<Asset Type=\"Asset\">") + asset + "</Asset>");
}

// Three layouts lie inside each other: the dialog holds the row as a scene, and the row holds one
// of its icons in a further scene. This gives the row a host object that it can hide and clone,
// and makes it look for icons below its own level.
class UpgradeInfoTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The layouts are loaded from the inside out, so the asset a scene names is already known
        // when the layout around it is loaded.
        LoadLayout("Layout2D:RowIcons", "RowIcons",
                   LayoutTest::LayoutXml("1.8", RowObject("Dummy", "IconIncome", StatType("IncomeCoins"))));
        // "Back" has neither an id nor a stat, so it stands for decoration that the row must leave
        // visible in every case.
        std::string row = RowObject("Dummy", "Back", "");
        for (const char* id : {"FromText", "ToText", "IdleText"})
            row += RowObject("Text", id, Id(id));
        for (const char* id : {"StatsArrow", "InfinityFrom", "InfinityTo", "InfinityIdle"})
            row += RowObject("Dummy", id, Id(id));
        row += RowObject("Dummy", "IconSpeed", StatType("Speed"));
        row += RowObject("Dummy", "IconCapacity", StatType("Capacity"));
        row += Scene("Icons", "Layout2D:RowIcons");
        LoadLayout("Layout2D:Row", "Row", LayoutTest::LayoutXml("1.8", row));
        LoadLayout("Layout2D:Dialog", "Dialog", LayoutTest::LayoutXml("1.8", Scene("Row", "Layout2D:Row")));

        m_Dialog.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Dialog")->GetLayout()->Clone());
        m_Row = std::make_unique<UpgradeInfo>();
        // The row has no host before Init, so RowLayout falls back to the scene named "Row" in the
        // dialog. After Init the same helper goes by the host the row reports.
        m_Row->Init(RowLayout(m_Row.get()), nullptr, nullptr);
    }
    void TearDown() override
    {
        // The controls work on objects inside the dialog, so the copy and the row go first, then
        // the dialog, and the base class teardown comes last.
        m_Copy.reset();
        m_Row.reset();
        m_Dialog.reset();
        LayoutFiles::TearDown();
    }

    // Serves the original and a copy alike: a row with a host is looked up through that host, so a
    // copy is read from its own clone and not from the scene named "Row". A host that is missing
    // or is no scene gives null.
    CLayout2D* RowLayout(const UpgradeInfo* row) const
    {
        const IObject* host = row && row->GetHostObject() ? row->GetHostObject()
                                                          : LayoutTest::ChildNamed(m_Dialog.get(), "Row");
        return host && host->GetTypeID() == IObject::TypeScene
                   ? static_cast<const Orvane::Layout::CSceneObject*>(host)->GetLayout()
                   : nullptr;
    }
    // What the row shows: each visible value part in screen order, texts with what they read, then
    // the stat icons shown.
    std::string Shown(const UpgradeInfo& row) const
    {
        const CLayout2D* layout = RowLayout(&row);
        std::string shown;
        // Puts a space before each part but the first, which gives the expected strings their
        // form.
        auto add = [&shown](const std::string& part) { shown += (shown.empty() ? "" : " ") + part; };
        const struct
        {
            const char* name;
            const char* label;
        } parts[] = {{"FromText", "from"},        {"InfinityFrom", "from:inf"},
                     {"StatsArrow", "->"},        {"ToText", "to"},
                     {"InfinityTo", "to:inf"},    {"IdleText", "idle"},
                     {"InfinityIdle", "idle:inf"}};
        // The order of this table is the order in the result and has to match the expected
        // strings, whichever order the layout holds the objects in.
        for (const auto& part : parts) {
            const IObject* object = LayoutTest::ChildNamed(layout, part.name);
            if (!object || !object->IsVisible())
                continue;
            // A text part is written with its label and what it reads, such as "from:2", while an
            // arrow or an infinity mark has no text and is given by its label alone.
            if (object->GetTypeID() == IObject::TypeText)
                add(std::string(part.label) + ":" +
                    static_cast<const Orvane::Layout::CTextObject*>(object)->GetText());
            else
                add(part.label);
        }
        // An icon that is visible by mistake is added as well, so a row that failed to hide the
        // icon of an earlier stat yields a longer string and fails the comparison.
        for (const char* icon : {"IconSpeed", "IconCapacity"})
            if (LayoutTest::ChildNamed(layout, icon)->IsVisible())
                add(icon);
        const auto* icons =
            static_cast<const Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(layout, "Icons"));
        // The nested icon counts when both it and the scene around it are visible, since a hidden
        // scene would hide the icon whatever its own flag says.
        if (icons->IsVisible() && LayoutTest::ChildNamed(icons->GetLayout(), "IconIncome")->IsVisible())
            add("IconIncome");
        return shown;
    }
    // The host is asked apart from the parts, because a reset row can show no part at all while
    // its host is still visible.
    bool HostShown(const UpgradeInfo& row) const { return row.GetHostObject()->IsVisible(); }

    std::unique_ptr<CLayout2D> m_Dialog;
    std::unique_ptr<UpgradeInfo> m_Row;
    std::unique_ptr<UpgradeInfo> m_Copy;
};

TEST_F(UpgradeInfoTest, EachPairOfValuesShowsItsPartsAndTheIconOfItsStat)
{
    // Two numbers have a meaning of their own here: -1 is no value and 888 is unlimited. With -1
    // to 4 the from side is dropped and the arrow leads to 4; with 5 to -1 there is nothing to
    // change to, so 5 stands alone as the idle value. Equal values also give the idle form. As
    // texts, "-" as the new value leaves the old one idle, and "888" still gives the infinity
    // mark.
    const struct
    {
        const char* name;
        const char* stat;
        float from;
        float to;
        // Text mode when given.
        const char* fromText;
        const char* toText;
        const char* shown;
    } cases[] = {
        {"a change", "Speed", 2.0f, 3.0f, nullptr, nullptr, "from:2 -> to:3 IconSpeed"},
        {"no change", "Capacity", 2.5f, 2.5f, nullptr, nullptr, "idle:2.5 IconCapacity"},
        {"unlocking", "Speed", -1.0f, 4.0f, nullptr, nullptr, "-> to:4 IconSpeed"},
        {"maximum level", "Speed", 5.0f, -1.0f, nullptr, nullptr, "idle:5 IconSpeed"},
        {"to unlimited", "Speed", 10.0f, 888.0f, nullptr, nullptr, "from:10 -> to:inf IconSpeed"},
        {"from unlimited", "Speed", 888.0f, 12.0f, nullptr, nullptr, "from:inf -> to:12 IconSpeed"},
        {"unlimited stays", "Speed", 888.0f, 888.0f, nullptr, nullptr, "idle:inf IconSpeed"},
        {"a stat inside a nested scene", "IncomeCoins", 1.0f, 2.0f, nullptr, nullptr,
         "from:1 -> to:2 IconIncome"},
        {"stat names compared exactly", "speed", 1.0f, 2.0f, nullptr, nullptr, "from:1 -> to:2"},
        {"whole numbers without decimals", "Speed", 3.0f, 3.0f, nullptr, nullptr, "idle:3 IconSpeed"},
        {"one decimal, rounded", "Speed", 2.46f, 2.46f, nullptr, nullptr, "idle:2.5 IconSpeed"},
        {"zero is a value", "Speed", 0.0f, 0.0f, nullptr, nullptr, "idle:0 IconSpeed"},
        {"-1 is no value", "Speed", -1.0f, -1.0f, nullptr, nullptr, "IconSpeed"},
        {"dashes", "Speed", 0.0f, 0.0f, "-", "-", "idle:- IconSpeed"},
        {"two texts", "Capacity", 0.0f, 0.0f, "Small", "Large", "from:Small -> to:Large IconCapacity"},
        {"a text to a dash", "Capacity", 0.0f, 0.0f, "Small", "-", "idle:Small IconCapacity"},
        {"a text to unlimited", "Capacity", 0.0f, 0.0f, "Small", "888", "from:Small -> to:inf IconCapacity"},
        {"texts with no from", "Capacity", 0.0f, 0.0f, "", "Large", "-> to:Large IconCapacity"},
    };
    // The order of the cases matters for what they prove: number and text cases follow each other
    // on the same row, so a part, an icon or a text mode left over from one case would show in the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One row for every case: what a case shows must not depend on what the row showed before.
        if (c.fromText)
            m_Row->SetTexts(c.stat, c.fromText, c.toText);
        else
            m_Row->SetValues(c.stat, c.from, c.to);
        EXPECT_EQ(Shown(*m_Row), c.shown);
        EXPECT_TRUE(HostShown(*m_Row));
        EXPECT_TRUE(LayoutTest::ChildNamed(RowLayout(m_Row.get()), "Back")->IsVisible());
        // The name is kept as it was given, even for "speed", which matches no icon.
        EXPECT_EQ(m_Row->GetStatName(), c.stat);
    }
}

// The item dialog adds to a filled row's values and lays it out again.
TEST_F(UpgradeInfoTest, SingleValuesChangeTheRowAtTheNextLayout)
{
    // The values start at 5 and 8, and the additions make them 7 and 10.5. The getters return the
    // new numbers at once, while the display is checked after UpdateLayout.
    m_Row->SetValues("IncomeCoins", 5.0f, 8.0f);
    m_Row->SetFromValue(m_Row->GetFromValue() + 2.0f);
    m_Row->SetToValue(m_Row->GetToValue() + 2.5f);
    EXPECT_EQ(m_Row->GetFromValue(), 7.0f);
    EXPECT_EQ(m_Row->GetToValue(), 10.5f);
    m_Row->UpdateLayout(true);
    EXPECT_EQ(Shown(*m_Row), "from:7 -> to:10.5 IconIncome");

    // The from value is still 7, so equal values switch the row from the arrow form to the idle
    // form, and the idle text must read 7 and not the 5 the row was filled with.
    m_Row->SetToValue(7.0f);
    m_Row->UpdateLayout(true);
    EXPECT_EQ(Shown(*m_Row), "idle:7 IconIncome") << "the idle value follows the from value";
}

// The dialogs reset their rows twice before each fill, so only the rows filled again stay.
TEST_F(UpgradeInfoTest, AFilledRowSurvivesOneResetAndAnUnfilledRowNone)
{
    // Init has already run in SetUp and counts as one reset, which is why the host is still
    // visible although no value is shown.
    EXPECT_TRUE(HostShown(*m_Row)) << "creation makes the first reset";
    EXPECT_EQ(Shown(*m_Row), "");
    // This is the second reset with no fill in between, and the host goes.
    m_Row->Reset();
    EXPECT_FALSE(HostShown(*m_Row));

    // A fill makes the row good for one more reset: the first after it leaves the host visible,
    // the second hides it.
    m_Row->SetValues("Speed", 2.0f, 3.0f);
    m_Row->Reset();
    EXPECT_TRUE(HostShown(*m_Row));
    m_Row->Reset();
    EXPECT_FALSE(HostShown(*m_Row));

    // Filling a hidden row brings its host back at once, with no call to UpdateLayout.
    m_Row->SetTexts("Speed", "Small", "Large");
    EXPECT_TRUE(HostShown(*m_Row));
    EXPECT_EQ(Shown(*m_Row), "from:Small -> to:Large IconSpeed");
}

TEST_F(UpgradeInfoTest, ACopyIsARowOfItsOwnOnACloneOfTheHost)
{
    m_Row->SetValues("Speed", 2.0f, 3.0f);
    // CreateCopy hands back a bare pointer, and m_Copy takes it over so that TearDown can destroy
    // the copy before the dialog.
    m_Copy.reset(UpgradeInfo::CreateCopy(m_Row.get()));
    ASSERT_NE(m_Copy, nullptr);
    IObject* clone = m_Copy->GetHostObject();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, m_Row->GetHostObject());
    // The caller owns the clone and places it.
    clone->SetName("UpgradeInfo-1");
    // The new name was given before this call, so a lookup of "Row" in the dialog still finds the
    // original and not the clone.
    m_Dialog->AddObject(clone, true);

    // Another stat and another form than the original's, so parts shared between the two rows
    // would show up in one of the next two lines.
    m_Copy->SetValues("IncomeCoins", 888.0f, 888.0f);
    EXPECT_EQ(Shown(*m_Copy), "idle:inf IconIncome");
    EXPECT_EQ(Shown(*m_Row), "from:2 -> to:3 IconSpeed");
    // The fill above is used up by the first reset, and the second hides the clone. The original
    // has been filled too but not reset, so its host stays.
    m_Copy->Reset();
    m_Copy->Reset();
    EXPECT_FALSE(HostShown(*m_Copy));
    EXPECT_TRUE(HostShown(*m_Row));
}

TEST_F(UpgradeInfoTest, NoCopyIsMadeOfWhatIsNoStatRow)
{
    Skyhaul::StandInControl standIn;
    UpgradeInfo unhosted;
    // Each refusal has its own log line: no row at all, a control of another class, and a stat row
    // that was never given a host by Init.
    const struct
    {
        const char* name;
        Orvane::UI::Control* row;
        const char* line;
    } cases[] = {
        {"null", nullptr, "UpgradeInfo: no copy made of a null row\n"},
        {"another control", &standIn, "UpgradeInfo: no copy made of a control that is no stat row\n"},
        {"no host", &unhosted, "UpgradeInfo: no copy made of a row without host object\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made anew for each case, and its whole text is compared, so a second
        // message would fail the case as well.
        TestSupport::LogCapture log;
        EXPECT_EQ(UpgradeInfo::CreateCopy(c.row), nullptr);
        EXPECT_EQ(log.Text(), c.line);
    }
}

// The game's own row on a portrait screen, where its fonts are legible: "10", the arrow and the
// infinity mark of the new value beside the speed icon.
TEST(UpgradeInfoPicture, TheGameRowDrawsAChangeToUnlimitedLikeItsGoldenImage)
{
    // The path is joined from two adjacent literals, so the macro has to expand to a string
    // literal.
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/upgrade_info_row.png";
    // Enough for rounding between GL drivers, not for a missing number (some 40 pixels) or anything larger.
    constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.0002};
    TestSupport::ControlPictureRig picture;
    // A fatal failure inside a helper ends the helper alone. The macro ends the test too, before
    // it draws on a rig that was not set up.
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(224, 448));
    // The test layout only holds the row; its control takes no part.
    picture.RegisterControl<Skyhaul::StandInControl>("UpgradeRowFrameUnderTest");
    // The resource directory in this file declares the skin under the name the scene's asset uses,
    // so the scene gets the game's own row.
    picture.AddFile(
        "Test/UpgradeRow.2dl",
        LayoutTest::LayoutXml("1.8",
                              "<Object Type=\"Layout2D\" Name=\"Row\"><Properties>"
                              "<Asset Type=\"Asset\">Layout2D:GUI.Skins.UpgradeInfo</Asset>"
                              "</Properties></Object>",
                              "",
                              "<Resources><Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\"><Layout2D "
                              "Name=\"Layout2D:GUI.Skins.UpgradeInfo\" FileName=\"UpgradeInfo\"/></Directory>"
                              "</Resources>"));
    ASSERT_NE(picture.Build("Layout2D:Test.UpgradeRow", "UpgradeRowFrameUnderTest"), nullptr);
    const auto* host =
        static_cast<const Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(picture.GetLayout(), "Row"));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetLayout(), nullptr);
    // The row is created and bound here by hand, on the layout inside the scene. It is declared
    // after the rig and so destroyed before it, while the objects it points to still exist.
    UpgradeInfo row;
    row.Init(host->GetLayout(), &picture.GetInputIds(), &picture.GetRegistry());
    row.SetValues("Speed", 10.0f, 888.0f);
    // The parts are checked by name before anything is compared as a picture, so a wrong choice of
    // parts is reported as such and not just as differing pixels.
    for (const char* name : {"FromText", "StatsArrow", "InfinityTo", "IconSpeed"})
        EXPECT_TRUE(LayoutTest::ChildNamed(host->GetLayout(), name)->IsVisible()) << name;
    // The nested or unused marks and the other two icons must be hidden. The game's skin names its
    // income icon differently from the small layout above.
    for (const char* name :
         {"ToText", "IdleText", "InfinityFrom", "InfinityIdle", "IconCapacity", "IconIncomeCoins"})
        EXPECT_FALSE(LayoutTest::ChildNamed(host->GetLayout(), name)->IsVisible()) << name;
    picture.Frames(2, 0.05f);
    picture.ExpectLikeGolden(kGolden, kTolerance);
    // While golden images are being updated the test reports itself as skipped, so that a run that
    // wrote a picture is not taken for one that compared it.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
