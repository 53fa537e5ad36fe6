// Currency segments over a small layout of the amount, the five currency icons and three souvenir
// objects: the grouped amount with only its own icon, which souvenir object shows, and a setting made
// while hidden.
#include "Src/UI/Controllers/sh_CurrencySegment.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CurrencySegmentTests
{
namespace
{
using Skyhaul::CurrencySegment;

// A sixteenth is exact in binary floating point.
constexpr float kFrame = 0.0625f;

// An object named by its id; a souvenir object carries the given properties after its name.
std::string SegmentObject(const char* type, const char* name, const char* id, const std::string& extra = "")
{
    // A null id leaves the property out. The souvenir objects use this, as they are recognised by
    // their souvenir properties and not by an id.
    const std::string idProperty =
        id ? std::string("<UI_ObjectID Type=\"string\">") + id + "</UI_ObjectID>" : "";
    const std::string source = std::string(type) == "Text"
                                   ? "<TextSource Type=\"Plain\"><Properties><Text "
                                     "Type=\"string\">-</Text></Properties></TextSource>"
                                   : "";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + idProperty +
           extra + "</Properties>" + source + "</Object>";
}

std::string Souvenir(const char* name, int locationNr, int souvenirId)
{
    // A negative number leaves its property out, so the segment has to fill in its own default.
    // This is how "Plain" comes to be registered with -1 for both.
    std::string properties = std::string("<SouvenirName Type=\"string\">") + name + "</SouvenirName>";
    if (locationNr >= 0)
        properties += "<LocationNr Type=\"int\">" + std::to_string(locationNr) + "</LocationNr>";
    if (souvenirId >= 0)
        properties += "<SouvenirId Type=\"int\">" + std::to_string(souvenirId) + "</SouvenirId>";
    return properties;
}

class CurrencySegmentTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        std::string objects = SegmentObject("Text", "TextValue", "TextValue");
        for (const char* icon : {"Coins", "Gems", "Fuel", "Stars", "Smiles"})
            objects += SegmentObject("Dummy", icon, icon);
        // Compass and Lantern share location 2 and differ only in their id, so a match on the
        // location alone would show both. They are registered in this order, which the first test
        // relies on when it indexes the list.
        objects += SegmentObject("Dummy", "Plain", nullptr, Souvenir("Plain", -1, -1));
        objects += SegmentObject("Dummy", "Compass", nullptr, Souvenir("Compass", 2, 5));
        objects += SegmentObject("Dummy", "Lantern", nullptr, Souvenir("Lantern", 2, 6));
        LoadLayout("Layout2D:Segment", "Segment", LayoutTest::LayoutXml("1.8", objects));
        m_Layout.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Segment")->GetLayout()->Clone());
        m_Segment = std::make_unique<CurrencySegment>();
        // No ids and no registry are passed, as the layout names no control class that would have
        // to be created.
        m_Segment->Init(m_Layout.get(), nullptr, nullptr);
    }
    void TearDown() override
    {
        // The segment works on objects of the layout, so it is released before them.
        m_Segment.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }
    // What is on screen: the amount, then the names of the other objects shown.
    std::string Shown() const
    {
        // The cast is unchecked and needs "TextValue" to be a text object, which holds for the
        // layout of the fixture. The names follow in the fixed order of the list below, so an
        // expected string must use that order too.
        std::string shown = static_cast<Orvane::Layout::CTextObject*>(Named("TextValue"))->GetText();
        for (const char* name : {"Coins", "Gems", "Fuel", "Stars", "Smiles", "Plain", "Compass", "Lantern"})
            if (Named(name)->IsVisible())
                shown += std::string(" ") + name;
        return shown;
    }

    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<CurrencySegment> m_Segment;
};

TEST_F(CurrencySegmentTest, RegistrationTakesSouvenirPropertiesOrMinusOne)
{
    const auto& souvenirs = m_Segment->GetSouvenirObjects();
    ASSERT_EQ(souvenirs.size(), 3u);
    EXPECT_EQ(souvenirs[0].object, Named("Plain"));
    EXPECT_EQ(souvenirs[0].name, "Plain");
    EXPECT_EQ(souvenirs[0].locationNr, -1);
    EXPECT_EQ(souvenirs[0].souvenirId, -1);
    EXPECT_EQ(souvenirs[2].name, "Lantern");
    EXPECT_EQ(souvenirs[2].locationNr, 2);
    EXPECT_EQ(souvenirs[2].souvenirId, 6);
}

TEST_F(CurrencySegmentTest, UpdateShowsTheAmountWithOnlyItsIconOrSouvenir)
{
    // A souvenir object shows when both its id and its location equal those set. With 5 at 2 that
    // is Compass alone, with 5 at 3 it is none, and with -1 and -1 it is Plain, which was
    // registered with those numbers. The currency icon shows in either case.
    const struct
    {
        const char* name;
        int amount;
        int souvenirId;
        int locationNr;
        CurrencySegment::CurrencyKind kind;
        const char* shown;
    } cases[] = {
        {"gems", 1234567, -1, -1, CurrencySegment::Gems, "1,234,567 Gems Plain"},
        {"coins", 0, -1, -1, CurrencySegment::Coins, "0 Coins Plain"},
        {"smiles, negative", -2500, -1, -1, CurrencySegment::Smiles, "-2,500 Smiles Plain"},
        {"a souvenir", 3, 5, 2, CurrencySegment::Fuel, "3 Fuel Compass"},
        {"its id elsewhere", 3, 5, 3, CurrencySegment::Stars, "3 Stars"},
    };
    // The same segment runs through all the cases, so each one also checks that the icon and the
    // souvenir of the case before are hidden again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Segment->Set(c.amount, c.souvenirId, c.locationNr, c.kind);
        m_Segment->Update(kFrame);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FALSE(m_Segment->IsDirty());
    }
}

TEST_F(CurrencySegmentTest, SetWhileHiddenShowsOnceVisible)
{
    m_Segment->Set(10, -1, -1, CurrencySegment::Coins);
    m_Segment->Update(kFrame);
    m_Segment->SetVisible(false);
    m_Segment->Set(1234567, -1, -1, CurrencySegment::Gems);
    // An update while hidden applies nothing and keeps the segment dirty. The amount stays at 10
    // and no icon shows, and the new setting waits for the first update after the segment is
    // visible again.
    m_Segment->Update(kFrame);
    EXPECT_TRUE(m_Segment->IsDirty());
    EXPECT_EQ(Shown(), "10");
    m_Segment->SetVisible(true);
    m_Segment->Update(kFrame);
    EXPECT_EQ(Shown(), "1,234,567 Gems Plain");
}

TEST_F(CurrencySegmentTest, ResetAndReshowingPutTheIconsRightAtTheNextUpdate)
{
    const std::string all = " Coins Gems Fuel Stars Smiles Plain Compass Lantern";
    m_Segment->Set(7, -1, -1, CurrencySegment::Stars);
    m_Segment->Update(kFrame);
    // A reset makes all the objects visible and marks the segment dirty but keeps the amount and
    // the kind, so the next update can restore "7 Stars Plain" without another Set.
    m_Segment->Reset();
    EXPECT_TRUE(m_Segment->IsDirty());
    EXPECT_EQ(Shown(), "7" + all);
    m_Segment->Update(kFrame);
    EXPECT_EQ(Shown(), "7 Stars Plain");

    // Hiding and showing again also makes all the icons visible, yet leaves the segment clean. The
    // next update must therefore put the icons right even when the dirty flag is not set.
    m_Segment->SetVisible(false);
    m_Segment->SetVisible(true);
    EXPECT_FALSE(m_Segment->IsDirty());
    EXPECT_EQ(Shown(), "7" + all);
    m_Segment->Update(kFrame);
    EXPECT_EQ(Shown(), "7 Stars Plain");
}

TEST_F(CurrencySegmentTest, ValueTextThatIsNoTextObjectIsLoggedAndTheRestShows)
{
    // The capture starts before Init, which is where the message is written.
    TestSupport::LogCapture log;
    LoadLayout("Layout2D:SegmentNoText", "SegmentNoText",
               LayoutTest::LayoutXml("1.8", SegmentObject("Dummy", "TextValue", "TextValue") +
                                                SegmentObject("Dummy", "Gems", "Gems")));
    std::unique_ptr<Orvane::Layout::CLayout2D> layout(
        manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:SegmentNoText")->GetLayout()->Clone());
    // Declared after the layout it works on, so it is destroyed first.
    CurrencySegment segment;
    segment.Init(layout.get(), nullptr, nullptr);
    EXPECT_TRUE(log.Contains("CurrencySegment: \"TextValue\" \"TextValue\" is not a text object"))
        << log.Text();
    segment.Set(5, -1, -1, CurrencySegment::Coins);
    segment.Update(kFrame);
    // Gems is hidden because the kind set is Coins, which shows that the icons are still updated
    // when there is no text to write. The layout has no Coins icon, and the update completes
    // without it and clears the dirty flag.
    EXPECT_FALSE(LayoutTest::ChildNamed(layout.get(), "Gems")->IsVisible());
    EXPECT_FALSE(segment.IsDirty());
}
}
}
