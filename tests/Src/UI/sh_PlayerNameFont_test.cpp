// Player names over a fallback table built from a fixture folder of system fonts (DejaVu Sans as the
// system UI font, the colour emoji font, a copy with "Bold" in its name and a file that is no font),
// measured against the game's GUI font: which font each character of a name is drawn with, what is
// stripped from a name, and that a name never opens a tag of its own.
#include "Src/UI/sh_PlayerNameFont.h"

#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Language.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/GameAssetsRig.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/sh_FontFallbackTable.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
using Skyhaul::FallbackFontEntry;
using Skyhaul::FontFallbackTable;

// The tests need the DejaVu and Noto fonts installed under this folder, in the subfolders named in
// SetUp.
constexpr const char* kPlayerNameTestFontDir = "/usr/share/fonts/truetype/";

std::string PlayerNameTestTag(const char* name, float scale)
{
    char tag[128];
    std::snprintf(tag, sizeof(tag), "{font:%s-Regular}{size:%2.2fem}", name, double(scale));
    return tag;
}

class PlayerNameText : public testing::Test, protected TestSupport::GameAssetsRig
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path folder = m_Folder.Path();
        fs::create_symlink(std::string(kPlayerNameTestFontDir) + "dejavu/DejaVuSans.ttf",
                           folder / "DejaVuSans.ttf");
        fs::create_symlink(std::string(kPlayerNameTestFontDir) + "noto/NotoColorEmoji.ttf",
                           folder / "NotoColorEmoji.ttf");
        // A perfectly loadable font under a name with "Bold" in it, so only the name can be the
        // reason it is left out.
        fs::copy_file(std::string(kPlayerNameTestFontDir) + "dejavu/DejaVuSansMono.ttf",
                      folder / "MonoBold.ttf");
        m_Folder.WriteFile("Broken.ttf", "not a font");
        m_Folder.WriteFile("Notes.txt", "not a font either");

        // The settings and, below, the language are global to the process. The old values are kept
        // so that TearDown can put them back.
        m_Launch = Platform::GetLaunchSettings();
        Platform::LaunchSettings launch = m_Launch;
        launch.bundle.systemFontFolders = {m_Folder.Path()};
        Platform::SetLaunchSettings(launch);

        m_Language = Plinth::Language::GetCurrent();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        // A fatal assertion inside a helper only leaves that helper, so this wrapper is needed to
        // stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(SetUpAssets(nullptr));
        m_Resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        m_Resources->RequestResourceByName("Font:GUI.Fonts.DR_Agu", false, true);
        m_Resources->LoadSyncRequested();
        // The GUI font has to be loaded and set as the language font before the table is built,
        // because the size in each tag is measured against it.
        Skyhaul::ManagementState::SetUpLanguageFonts(m_Resources);
        ASSERT_NE(Skyhaul::ResourceHelper::GetLanguageFont(), nullptr);
        ASSERT_TRUE(Skyhaul::ResourceHelper::GetLanguageFont()->IsLoaded());

        // Empties the capture, so that the build log kept below holds only lines written while the
        // table was built.
        m_Log.Take();
        Skyhaul::BuildFontFallbackTable();
        m_BuildLog = m_Log.Take();
        m_Table = FontFallbackTable::GetInstance();
        ASSERT_NE(m_Table, nullptr);
    }
    void TearDown() override
    {
        // The table goes first, while the resource manager that its fonts are registered with
        // still exists; the assets are torn down after it.
        FontFallbackTable::Destroy();
        Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
        TearDownAssets();
        Plinth::Language::SetCurrent(m_Language);
        Platform::SetLaunchSettings(m_Launch);
    }

    // Finds an entry by its exact name, cut at the stored length, and returns null when there is
    // none, so callers check it before use.
    const FallbackFontEntry* Entry(const std::string& name) const
    {
        for (const FallbackFontEntry* entry : m_Table->GetEntries()) {
            if (std::string(entry->name, entry->nameLength) == name)
                return entry;
        }
        return nullptr;
    }
    // The tag the entry must carry: the GUI font's extent at 40 px over the font's at its size.
    static std::string ExpectedTag(const FallbackFontEntry& entry, uint32_t pixelSize)
    {
        // The scale brings the fallback font to the GUI font's height: if the GUI font's extent
        // were 48 and the other font's 60, the tag would say 0.80em.
        Skyhaul::FallbackFontMetrics gui;
        Skyhaul::FallbackFontMetrics font;
        EXPECT_TRUE(Skyhaul::GetFontMetrics(Skyhaul::ResourceHelper::GetLanguageFont(), 40, gui));
        EXPECT_TRUE(Skyhaul::GetFontMetrics(entry.font, pixelSize, font));
        return PlayerNameTestTag(entry.name, float(gui.GetExtent()) / float(font.GetExtent()));
    }
    static std::string Utf8(const std::u32string& text)
    {
        std::string out;
        for (char32_t c : text) {
            // Four bytes hold any code point in UTF-8. The encoder returns how many it wrote, and
            // just those are appended: 1 for "A", 4 for U+1F44D.
            char bytes[4];
            out.append(bytes, size_t(Plinth::Unicode::EncodeUtf8(bytes, sizeof(bytes), uint32_t(c))));
        }
        return out;
    }

    TestSupport::TempDir m_Folder;
    TestSupport::LogCapture m_Log;
    std::string m_BuildLog;
    Platform::LaunchSettings m_Launch;
    int32_t m_Language = 0;
    // Taken once in SetUp. After a Destroy or a new build it no longer names the current table, so
    // such code must ask GetInstance again.
    FontFallbackTable* m_Table = nullptr;
};

TEST_F(PlayerNameText, TheSystemFontComesFirstThenTheEmojiFontAndFilesThatAreNoRegularFontAreLeftOut)
{
    // Five files are in the folder and two entries come out. The emoji font is entered as
    // "AppleColorEmoji", not under its file name.
    ASSERT_EQ(m_Table->GetEntries().size(), 2u);
    const FallbackFontEntry* system = Entry("DejaVuSans.ttf");
    const FallbackFontEntry* emoji = Entry("AppleColorEmoji");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(m_Table->GetEntries()[0], system);
    EXPECT_EQ(emoji->font->GetFormat(), Orvane::CResourceFont::FormatCoreText);
    EXPECT_EQ(system->font->GetFormat(), Orvane::CResourceFont::FormatFreetype);
    EXPECT_EQ(Utf8(system->fontTag), ExpectedTag(*system, 40));
    // The emoji font is measured at 80 px, the system font at 40, both against the GUI font at 40.
    EXPECT_EQ(Utf8(emoji->fontTag), ExpectedTag(*emoji, 80));
    // Markup may also name the font without its extension.
    EXPECT_EQ(m_Resources->GetResource("DejaVuSans"), system->font);
    EXPECT_FALSE(m_Resources->HasResource("MonoBold.ttf"));
    EXPECT_FALSE(m_Resources->HasResource("Notes.txt"));
    EXPECT_FALSE(m_Resources->HasResource("Broken.ttf"));
    // One line for the file that is no font (the build's load logs lines of its own as well).
    const std::string skipped =
        "FontFallbackTable: font file \"Broken.ttf\" did not load or maps no character; skipped\n";
    EXPECT_NE(m_BuildLog.find(skipped), std::string::npos) << m_BuildLog;
    // The first and the last place of the prefix being the same means that it occurs exactly once,
    // so no other file was reported.
    EXPECT_EQ(m_BuildLog.find("FontFallbackTable:"), m_BuildLog.rfind("FontFallbackTable:")) << m_BuildLog;

    // Destroying the table must take its fonts out of the resource manager under both of their
    // names, with and without the extension.
    FontFallbackTable::Destroy();
    EXPECT_FALSE(m_Resources->HasResource("DejaVuSans.ttf"));
    EXPECT_FALSE(m_Resources->HasResource("DejaVuSans"));
    EXPECT_FALSE(m_Resources->HasResource("AppleColorEmoji"));
}

TEST_F(PlayerNameText, EachRunOfOneFontIsWrappedInItsTagAndAnUncoveredCharacterBecomesAQuestionMark)
{
    const FallbackFontEntry* system = Entry("DejaVuSans.ttf");
    const FallbackFontEntry* emoji = Entry("AppleColorEmoji");
    ASSERT_TRUE(system && emoji);
    const std::string latin = Utf8(system->fontTag);
    const std::string colour = Utf8(emoji->fontTag);
    // Each run opens two tags, font and size, so it needs two closers.
    const std::string close = "{:}{:}";
    // The last column counts runs, not different fonts: "Ann", the rocket and "Bo" make 3 although
    // the first and third share a font. An uncovered character ends the run before it, and its
    // question mark stands outside any tag. Stripped characters leave nothing behind, so a name of
    // only those gives empty text. In the last case the opening brace is escaped as "{{}" and the
    // closing one stays as it is.
    const struct
    {
        const char* name;
        std::string text;
        size_t fonts;
    } cases[] = {
        {"", "", 0},
        {"Ace", latin + "Ace" + close, 1},
        {"\U0001F44D\U0001F3FD", colour + "\U0001F44D" + close, 1},
        {"\U0001F44D\U0001F680", colour + "\U0001F44D\U0001F680" + close, 1},
        {"Ann\U0001F680Bo", latin + "Ann" + close + colour + "\U0001F680" + close + latin + "Bo" + close, 3},
        {"A\u4E2D", latin + "A" + close + "?", 1},
        {"\u4E2D\u4E2DZ", "??" + latin + "Z" + close, 1},
        {"\u2764\uFE0F", latin + "\u2764" + close, 1},
        {"\uFE0F", "", 0},
        {"\x07", "", 0},
        {"e\u0301", latin + "e\u0301" + close, 1},
        // U+2312 is in the "Bold" file only.
        {"\u2312", "?", 0},
        {"{size:9em}", latin + "{{}size:9em}" + close, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Skyhaul::PlayerNameText shown = Skyhaul::MakePlayerNameText(c.name);
        EXPECT_EQ(shown.text, c.text);
        ASSERT_EQ(shown.fonts.size(), c.fonts);
        for (const Orvane::ResourceReference& font : shown.fonts)
            EXPECT_TRUE(font.Get() == system->font || font.Get() == emoji->font);
    }
}

TEST_F(PlayerNameText, ANameShowsItsBracesAsTextAndKeepsItsFontsRequested)
{
    const Orvane::CResourceFont* system = Entry("DejaVuSans.ttf")->font;
    // The whole name is one run of one font, so the result holds a single request on it, and
    // giving the result up at the end of this scope must release it.
    const int32_t requests = system->GetRequestCount();
    {
        const Skyhaul::PlayerNameText shown = Skyhaul::MakePlayerNameText("{size:9em}{:}x");
        EXPECT_EQ(system->GetRequestCount(), requests + 1);
        Plinth::Text::TextSystem* text = Plinth::Text::TextSystem::Instance();
        ASSERT_NE(text, nullptr);
        // The text goes through the real markup parser: the wrapping tags vanish and the name's
        // own braces come out as typed, so "{size:9em}" neither resizes anything nor closes the
        // run early.
        const Plinth::Text::AttributedText parsed =
            text->GetAttributedTextParser()->Parse(shown.text.c_str(), *text->GetErrorAttributeFactory());
        EXPECT_EQ(parsed.GetText(), "{size:9em}{:}x");
    }
    EXPECT_EQ(system->GetRequestCount(), requests);
}

TEST_F(PlayerNameText, AFolderThatListsNothingIsLoggedAndLeavesEveryCharacterUncovered)
{
    Platform::LaunchSettings launch = Platform::GetLaunchSettings();
    // Nothing creates a folder of this name, so listing it yields no files.
    launch.bundle.systemFontFolders = {m_Folder.Path() + "missing"};
    Platform::SetLaunchSettings(launch);
    Skyhaul::BuildFontFallbackTable();
    EXPECT_TRUE(m_Log.Take().find("FontFallbackTable: system font folder \"" + m_Folder.Path() +
                                  "missing\" lists no files\n") != std::string::npos);
    // The new table took the old one's place, whose fonts are gone with it.
    EXPECT_FALSE(m_Resources->HasResource("DejaVuSans.ttf"));
    ASSERT_NE(FontFallbackTable::GetInstance(), nullptr);
    EXPECT_TRUE(FontFallbackTable::GetInstance()->GetEntries().empty());
    // A table without entries covers no character, so each of the three letters becomes a question
    // mark and no tag is written.
    EXPECT_EQ(Skyhaul::MakePlayerNameText("Ace").text, "???");
}

TEST(PlayerNameCharacters, SkinTonesVariationSelectorsAndControlsAreStrippedPerCharacter)
{
    // The result is compared per code point. Stripping looks at each character alone: a skin tone
    // goes even with no emoji before it, while the joiner U+200D and the combining accent U+0301
    // stay, so joined emoji and accented letters survive.
    const struct
    {
        const char* name;
        std::u32string kept;
    } cases[] = {
        {"Ace", U"Ace"},
        {"\U0001F44D\U0001F3FD!", U"\U0001F44D!"},
        {"\u2764\uFE0Fx", U"\u2764x"},
        {"\uFE0F", U""},
        {"a\tb", U"ab"},
        {"\U0001F3FB", U""},
        {"e\u0301", U"e\u0301"},
        {"\U0001F469\u200D\U0001F4BB", U"\U0001F469\u200D\U0001F4BB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Skyhaul::StripDisallowedCharacters(c.name), c.kept) << c.name;
    // These points sit on both sides of each limit: controls end below 0x20, only 0xFE0F of the
    // two selectors is refused, and the skin tones run from 0x1F3FB to 0x1F3FF, with the
    // neighbours 0x1F3FA and 0x1F400 allowed.
    const struct
    {
        uint32_t codePoint;
        bool allowed;
    } points[] = {{0x1F, false},   {0x20, true},     {0xFE0E, true},   {0xFE0F, false},
                  {0x1F3FA, true}, {0x1F3FB, false}, {0x1F3FF, false}, {0x1F400, true}};
    for (const auto& p : points)
        EXPECT_EQ(Skyhaul::IsNameCharacterAllowed(p.codePoint), p.allowed) << std::hex << p.codePoint;
}

TEST(PlayerNameCharacters, WithoutATableEveryCharacterButAMarkIsAQuestionMark)
{
    // The table is a process-wide instance, so it is removed explicitly to be sure there is none.
    FontFallbackTable::Destroy();
    const Skyhaul::PlayerNameText shown = Skyhaul::MakePlayerNameText("Ab{\u0301");
    // The letters and the brace become question marks, so the brace needs no escaping here, while
    // the combining mark passes through unchanged and asks for no font.
    EXPECT_EQ(shown.text, "???\u0301");
    EXPECT_TRUE(shown.fonts.empty());
}
}
