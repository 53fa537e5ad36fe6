// The resource functions over a manager of test resources, with request counts read back from it: the
// language switch taking the other families' requests away and giving them back, its skip list, the
// releases that give them back first, and the resource trees. Then the game's own fonts as the
// management state hands them over.
#include "Src/UI/Controllers/sh_ResourceHelper.h"

#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Src/GameAssetsRig.h"
#include "Src/Utilities/sh_ManagementState.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ResourceHelperTests
{
namespace
{
namespace Helper = Skyhaul::ResourceHelper;
namespace Language = Plinth::Language;
using Helper::LanguageSlot;
using Counts = std::array<int32_t, 3>;
using Flags = std::array<bool, 3>;

// Japanese, Korean and Chinese, in the order of the switch.
constexpr const char* kFontNames[] = {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.NanumGothicBold_KO",
                                      "Font:GUI.Fonts.Yuanti_ZH"};
constexpr LanguageSlot kSlots[] = {LanguageSlot::Japanese, LanguageSlot::Korean, LanguageSlot::Chinese};
// What the fonts' users hold: distinct, so that a count given to the wrong font shows.
constexpr Counts kUserCounts = {2, 1, 3};

class LanguageFontsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Language = Language::GetCurrent();
        for (size_t i = 0; i < 3; ++i) {
            m_Fonts[i] = Add(kFontNames[i]);
            Helper::SetLanguageFont(kSlots[i], kFontNames[i]);
            for (int32_t n = 0; n < kUserCounts[i]; ++n)
                m_Resources.RequestResource(m_Fonts[i], false, false);
        }
        Helper::SetResourceManager(&m_Resources);
        m_Resources.LoadSyncRequested();
    }
    void TearDown() override
    {
        Helper::SetResourceManager(nullptr);
        for (LanguageSlot slot : kSlots)
            Helper::SetLanguageFont(slot, "");
        Language::SetCurrent(m_Language);
    }

    ResourceTest::TestResource* Add(const char* name, bool hasChildren = false)
    {
        ResourceTest::TestResource* resource = ResourceTest::MakeResource(name, &m_Resources);
        resource->hasChildren = hasChildren;
        m_Resources.AddResource(name, resource);
        return resource;
    }
    Counts RequestCounts() const
    {
        return {m_Fonts[0]->GetRequestCount(), m_Fonts[1]->GetRequestCount(), m_Fonts[2]->GetRequestCount()};
    }
    Flags Loaded() const { return {m_Fonts[0]->IsLoaded(), m_Fonts[1]->IsLoaded(), m_Fonts[2]->IsLoaded()}; }
    Flags Skipped() const
    {
        return {m_Resources.IsSkipped(kFontNames[0]), m_Resources.IsSkipped(kFontNames[1]),
                m_Resources.IsSkipped(kFontNames[2])};
    }

    Orvane::CResourceManager m_Resources;
    std::array<ResourceTest::TestResource*, 3> m_Fonts{};
    int32_t m_Language = 0;
};

TEST_F(LanguageFontsTest, EnglishReleasesAndUnloadsTheJapaneseFontAndJapaneseTakesItBack)
{
    Helper::SwitchLanguageFontsTo(Language::LANG_JP);
    EXPECT_EQ(RequestCounts(), (Counts{2, 0, 0}));
    EXPECT_EQ(Skipped(), (Flags{false, true, true}));
    EXPECT_EQ(Loaded(), (Flags{true, false, false}));

    Helper::SwitchLanguageFontsTo(Language::LANG_UK);
    EXPECT_EQ(RequestCounts(), (Counts{0, 0, 0}));
    EXPECT_EQ(Skipped(), (Flags{true, true, true}));
    EXPECT_EQ(Loaded(), (Flags{false, false, false}));

    Language::SetCurrent(Language::LANG_JP);
    Helper::SwitchLanguageFonts();
    EXPECT_EQ(RequestCounts(), (Counts{2, 0, 0}));
    EXPECT_EQ(Skipped(), (Flags{false, true, true}));
    Helper::LoadSyncRequested();
    EXPECT_EQ(Loaded(), (Flags{true, false, false}));
}

// The second switch gives back what the first took and takes it again; no name is on the skip list
// twice, so one removal clears it.
TEST_F(LanguageFontsTest, TwoSwitchesToOneLanguageLeaveTheCountsOfTheFirst)
{
    const struct
    {
        int32_t language;
        Counts counts;
    } cases[] = {{Language::LANG_JP, {2, 0, 0}},
                 {Language::LANG_KO, {0, 1, 0}},
                 {Language::LANG_ZH_HANS, {0, 0, 3}},
                 {Language::LANG_ZH_HANT, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Helper::SwitchLanguageFontsTo(c.language);
        Helper::SwitchLanguageFontsTo(c.language);
        EXPECT_EQ(RequestCounts(), c.counts);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(m_Resources.IsSkipped(kFontNames[i]), c.counts[i] == 0) << kFontNames[i];
            m_Resources.RemoveSkip(kFontNames[i]);
            EXPECT_FALSE(m_Resources.IsSkipped(kFontNames[i])) << kFontNames[i];
        }
        Helper::RestoreLanguageFontRequests();
        EXPECT_EQ(RequestCounts(), kUserCounts);
    }
}

// Each release first gives the switched-off fonts their requests back; their names stay on the skip
// list, so a bulk load still leaves them out.
TEST_F(LanguageFontsTest, AReleaseWhileTheFontsAreSwitchedOffGivesTheirRequestsBack)
{
    ResourceTest::TestResource* texture = Add("Texture:GUI.Plain");
    ResourceTest::TestResource* list = Add("ResourceList:GUI.List", true);
    const struct
    {
        const char* form;
        void (*release)(Orvane::CResourceBase* texture, Orvane::CResourceBase* list);
        const ResourceTest::TestResource* released;
    } cases[] = {
        {"ReleaseResource",
         [](Orvane::CResourceBase* t, Orvane::CResourceBase*) { Helper::ReleaseResource(t, false, false); },
         texture},
        {"ReleaseResourceByName",
         [](Orvane::CResourceBase*, Orvane::CResourceBase*) {
             Helper::ReleaseResourceByName("Texture:GUI.Plain", false, false);
         },
         texture},
        {"ReleaseResourceTree",
         [](Orvane::CResourceBase*, Orvane::CResourceBase* l) { Helper::ReleaseResourceTree(l); }, list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        m_Resources.RequestResource(texture, false, false);
        m_Resources.RequestResource(list, false, false);
        Helper::SwitchLanguageFontsTo(Language::LANG_DE);
        ASSERT_EQ(RequestCounts(), (Counts{0, 0, 0}));
        const int32_t before = c.released->GetRequestCount();

        c.release(texture, list);
        EXPECT_EQ(c.released->GetRequestCount(), before - 1);
        EXPECT_EQ(RequestCounts(), kUserCounts);
        EXPECT_EQ(Skipped(), (Flags{true, true, true}));
        Helper::LoadSyncRequested();
        EXPECT_EQ(Loaded(), (Flags{false, false, false}));
    }
}

// Only resources that list children are requested and released, each once and not recursively; the
// leaves keep their counts, a child listed below itself is not entered again, and a release enters only
// children still requested.
TEST_F(LanguageFontsTest, ResourceTreesActOnTheResourcesThatListChildren)
{
    ResourceTest::TestResource* root = Add("ResourceList:Root", true);
    ResourceTest::TestResource* leaf = Add("Texture:Leaf");
    ResourceTest::TestResource* inner = Add("ResourceList:Inner", true);
    ResourceTest::TestResource* innerLeaf = Add("Texture:InnerLeaf");
    root->GetChildren() = {leaf, inner};
    inner->GetChildren() = {innerLeaf, root};
    const auto counts = [&] {
        return std::array<int32_t, 4>{root->GetRequestCount(), leaf->GetRequestCount(),
                                      inner->GetRequestCount(), innerLeaf->GetRequestCount()};
    };

    Helper::RequestResourceTree(root);
    EXPECT_EQ(counts(), (std::array<int32_t, 4>{1, 0, 1, 0}));
    Helper::ReleaseResourceTree(root);
    EXPECT_EQ(counts(), (std::array<int32_t, 4>{0, 0, 0, 0}));

    Helper::RequestResourceTree(root);
    m_Resources.ReleaseResource(inner, false, false);
    Helper::ReleaseResourceTree(root);
    EXPECT_EQ(counts(), (std::array<int32_t, 4>{0, 0, 0, 0})) << "the unrequested inner list is left alone";

    // A resource without children is not even the occasion for giving the fonts their requests back.
    m_Resources.RequestResource(leaf, false, false);
    Helper::SwitchLanguageFontsTo(Language::LANG_UK);
    Helper::ReleaseResourceTree(leaf);
    EXPECT_EQ(leaf->GetRequestCount(), 1);
    EXPECT_EQ(RequestCounts(), (Counts{0, 0, 0}));
}

// The counts on the stacks belong to the fonts of the manager they were taken from.
TEST_F(LanguageFontsTest, AnotherManagerStartsWithNothingToGiveBack)
{
    Helper::SwitchLanguageFontsTo(Language::LANG_UK);
    Orvane::CResourceManager other;
    ResourceTest::TestResource* otherFont = ResourceTest::MakeResource(kFontNames[0], &other);
    other.AddResource(kFontNames[0], otherFont);
    Helper::SetResourceManager(&other);
    Helper::RestoreLanguageFontRequests();
    EXPECT_EQ(otherFont->GetRequestCount(), 0);
    Helper::SetResourceManager(&m_Resources);
}

// The game's lists declare the fonts under the names the functions look for, and the switch works on
// the real fonts the management state hands over.
class GameLanguageFontsTest : public testing::Test, protected TestSupport::GameAssetsRig
{
protected:
    void SetUp() override
    {
        m_Language = Language::GetCurrent();
        ASSERT_NO_FATAL_FAILURE(SetUpAssets(nullptr));
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"}});
        Skyhaul::ManagementState::SetUpLanguageFonts(m_Resources);
    }
    void TearDown() override
    {
        Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
        Language::SetCurrent(m_Language);
        TearDownAssets();
    }
    bool IsLoaded(const char* name) const
    {
        const Orvane::CResourceBase* resource = m_Resources->GetResource(name);
        return resource && resource->IsLoaded();
    }

    int32_t m_Language = 0;
};

TEST_F(GameLanguageFontsTest, EachLanguageFindsItsFontsAndKeepsOnlyItsFamilyLoaded)
{
    const struct
    {
        int32_t language;
        const char* font;
        const char* placeholder;
    } cases[] = {{Language::LANG_JP, "Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP"},
                 {Language::LANG_ZH_HANS, "Font:GUI.Fonts.Yuanti_ZH", "Font:GUI.Fonts.Empty_ZH-HANS"},
                 {Language::LANG_KO, "Font:GUI.Fonts.NanumGothicBold_KO", "Font:GUI.Fonts.Empty_KO"},
                 {Language::LANG_ZH_HANT, "Font:GUI.Fonts.DR_Agu", "Font:GUI.Fonts.DR_Agu"},
                 {Language::LANG_UK, "Font:GUI.Fonts.DR_Agu", "Font:GUI.Fonts.DR_Agu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language::SetCurrent(c.language);
        Orvane::CResourceFont* font = Helper::GetLanguageFont();
        Orvane::CResourceFont* placeholder = Helper::GetLanguagePlaceholderFont();
        ASSERT_NE(font, nullptr);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_STREQ(font->GetName(), c.font);
        EXPECT_STREQ(placeholder->GetName(), c.placeholder);

        Helper::SwitchLanguageFonts();
        Helper::LoadSyncRequested();
        EXPECT_TRUE(font->IsLoaded());
        EXPECT_TRUE(placeholder->IsLoaded());
        for (const char* family : kFontNames)
            EXPECT_EQ(IsLoaded(family), family == std::string(c.font)) << family;
    }
}
}
}
