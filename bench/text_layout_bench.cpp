// Text layout against the least any layout must do, in one process: paragraphs of Latin and CJK text
// with colour, outline and shadow markup laid out into a column from a warm glyph cache, against a
// loop that only looks up each character's glyph index and advance through FreeType (unhinted
// advances, read straight from the font's metrics). Both walk the same characters at the same size,
// so the ratio of their times is the ratio per glyph.
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Unicode/Unicode.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;

// Sets up one World with the parsed paragraphs, the fonts registered in the text system and two
// plain FreeType faces, then times LayOut and LookUp over those paragraphs. Both functions reach
// the World through g_World, so main sets that pointer before running the benchmark and clears it
// afterwards. The benchmark does one untimed layout, adds up seconds per side, and leaves their
// ratio in a counter that the reporter prints last.
constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr uint32_t kSize = 24;
constexpr uint32_t kColumnWidth = 480;

// Adjacent literals join into one string, and only the comma after a closing quote ends a
// paragraph. There are four here; dropping one of those commas would silently merge two.
const char* const kLatin[] = {
    "The {c:gold}galley{:} opens at dawn: carts are loaded with {outline:black 2}coffee, tea and "
    "juice{:}, and the first passengers ask for breakfast before the seat-belt sign goes off. "
    "Serve them quickly and the {shadow:2 2 1 black}smiles{:} add up; keep them waiting and the "
    "coins you earn will shrink with every minute of the flight.",
    "Every location brings new equipment. The {c:#40c0ff}espresso machine{:} needs a moment to warm "
    "up, the oven bakes two trays at once, and the {color:light-green}juice press{:} works faster "
    "after each upgrade. Plan the order of your steps and the whole cabin is served on time.",
    "Daily quests reward you with {outline:dark-red 1}{c:white}gems{:}{:} and fuel. Finish three "
    "flights without a single unhappy passenger, serve twenty desserts, or earn a thousand coins in "
    "one day; the rewards grow when you keep a streak going.",
    "{shadow:1 1 black,2 2 2 dark-blue}Tournament weekend!{:} Fly the special route, collect "
    "stars and climb the leaderboard. The best pilots of the week win a golden cart and a place on "
    "the wall of fame at the airport lounge.",
};

// The literals are cut inside words and even inside a tag and join with nothing between them, so
// the space that ends "{outline:dark-red " is needed to keep the colour apart from the 1 on the
// next line.
const char* const kCjk[] = {
    "ギャレーは夜明けに開きます。カートには{c:gold}コーヒーと紅茶とジュース{:}が積まれ、最初の乗客はシ"
    "ートベルトのサインが消える前に朝食を頼みます。素早く配れば{outline:black 2}笑顔{:}が増え、待たせる"
    "と飛行のたびに稼ぎが減っていきます。",
    "每个地点都会带来新的设备。{c:#40c0ff}咖啡机{:}需要一点时间预热，烤箱一次可以烤两盘，"
    "{shadow:2 2 1 black}果汁机{:}每次升级后都会更快。安排好步骤的顺序，整个机舱就能准时得到服务。",
    "每日任务会奖励{outline:dark-red "
    "1}{c:white}宝石{:}{:}和燃料。完成三次没有一位不满意乘客的飞行，提供二十份甜点，"
    "或者在一天之内赚到一千枚金币；保持连续完成，奖励就会越来越多。",
};

// The font number is used twice: as the registry index in LayoutSettings and as the index into
// World::faces. The two numberings must therefore agree.
struct Paragraph
{
    AttributedText text;
    uint32_t font;
    // Decoded once during setup, so that the timed lookup loop does no UTF-8 work.
    std::u32string codePoints;
};

struct World
{
    World()
    {
        Plinth::VirtualFileSystem::Mount(&root, Plinth::VirtualFileSystem::kMountFront);
        TextSystem::Create();
        TextSystem* system = TextSystem::Instance();
        system->SetGlyphCache(new Plinth::Font::GlyphCache(2048, 2048, 1));
        // The leading slash is skipped because the mounted volume is already rooted at "/":
        // "/usr/share/..." becomes "usr/share/...". FreeType below opens the same files by their
        // full paths.
        sans = std::make_unique<Plinth::Font::Font>(kSansPath + 1, Plinth::Font::Font::kAllowAutoHint);
        cjk = std::make_unique<Plinth::Font::Font>(kCjkPath + 1, Plinth::Font::Font::kAllowAutoHint);
        // Sans is registered before CJK, matching faces[0] and faces[1]. Swapping the two calls,
        // or registering another font ahead of them, would make LookUp use the wrong face or run
        // past the array.
        const uint32_t sansIndex = system->GetFontRegistry()->Add("Sans-Regular", sans.get());
        const uint32_t cjkIndex = system->GetFontRegistry()->Add("Cjk-Regular", cjk.get());
        AttributedTextParser* parser = system->GetAttributedTextParser();
        const auto add = [&](const char* markup, uint32_t font) {
            Paragraph paragraph{parser->Parse(markup, *system->GetErrorAttributeFactory()), font, {}};
            paragraph.codePoints = Plinth::Unicode::Utf8ToUtf32(paragraph.text.GetText().c_str());
            // Counted before the move below, which may leave the source string empty.
            glyphs += paragraph.codePoints.size();
            paragraphs.push_back(std::move(paragraph));
        };
        for (const char* markup : kLatin)
            add(markup, sansIndex);
        for (const char* markup : kCjk)
            add(markup, cjkIndex);

        // The checks run left to right, so the library exists before a face is opened. A failure
        // ends the process, and LookUp can rely on both faces being set.
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSansPath, 0, &faces[0]) != 0 ||
            FT_New_Face(library, kCjkPath, 0, &faces[1]) != 0)
            std::abort();
        // A width of 0 means the same as the height. The size stays set on the face, so LookUp
        // need not repeat it.
        for (FT_Face face : faces)
            FT_Set_Pixel_Sizes(face, 0, kSize);
    }
    ~World()
    {
        // Faces go before the library they belong to. The paragraphs and fonts are released by
        // hand because members are destroyed only after this body ends, which would be after
        // TextSystem::Destroy. The volume is unmounted last, while root still exists.
        for (FT_Face face : faces)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        paragraphs.clear();
        sans.reset();
        cjk.reset();
        TextSystem::Destroy();
        Plinth::VirtualFileSystem::Unmount(&root);
    }

    // Mounted by address, so a World must stay where it was built.
    CVolumeDir_Ios root{"/"};
    std::unique_ptr<Plinth::Font::Font> sans;
    std::unique_ptr<Plinth::Font::Font> cjk;
    std::vector<Paragraph> paragraphs;
    // Code points over all paragraphs, used as the divisor for the per-glyph times.
    size_t glyphs = 0;
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
};

World* g_World = nullptr;

// Lays every paragraph out; false when one did not lay out completely.
bool LayOut(size_t& clusters)
{
    // One column serves all the paragraphs of a pass, while settings and builder are made anew for
    // each, so those costs are part of the timed layout.
    UnlimitedHeightContainer column(kColumnWidth);
    for (const Paragraph& paragraph : g_World->paragraphs) {
        LayoutSettings settings;
        settings.fontIndex = paragraph.font;
        settings.fontSize = kSize;
        settings.wrap = true;
        LayoutBuilder builder(settings);
        builder.AddContainer(&column, 0, 0);
        if (builder.Run(paragraph.text, nullptr) != LayoutStatus::Complete)
            return false;
        const LayoutResult result = builder.Finish();
        clusters += result.clusters.size();
    }
    return true;
}

// The least a layout must do: a glyph index and an advance for every character.
bool LookUp(FT_Fixed& total)
{
    for (const Paragraph& paragraph : g_World->paragraphs) {
        FT_Face face = g_World->faces[paragraph.font];
        for (const char32_t codePoint : paragraph.codePoints) {
            const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
            FT_Fixed advance = 0;
            // A character the font lacks gives glyph 0, which still has an advance, so it is not a
            // failure here. Only a FreeType error stops the loop.
            if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) != 0)
                return false;
            total += advance;
        }
    }
    return true;
}

// Times the baseline and the layout alternately, each going first every other iteration, so that both
// see the same machine; the ratio of their total times is the benchmark's kRatioCounter.
void BM_LayoutAgainstGlyphLookup(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    size_t clusters = 0;
    FT_Fixed total = 0;
    // This untimed pass fills the glyph cache and reports a paragraph that cannot be laid out
    // before timing starts.
    if (!LayOut(clusters)) {
        state.SkipWithError("a paragraph did not lay out");
        return;
    }
    double totals[2] = {0, 0};
    bool layoutFirst = false;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            // Side 0 is the lookup and side 1 the layout. With layoutFirst false, turn 0 compares
            // true with false and gives 0, then turn 1 gives 1; with it true, the order is
            // reversed.
            const int side = (turn == 0) == layoutFirst ? 1 : 0;
            const Clock::time_point start = Clock::now();
            const bool ok = side ? LayOut(clusters) : LookUp(total);
            seconds[side] = std::chrono::duration<double>(Clock::now() - start).count();
            if (!ok) {
                state.SkipWithError(side ? "a paragraph did not lay out" : "an advance was not found");
                return;
            }
        }
        layoutFirst = !layoutFirst;
        totals[0] += seconds[0];
        totals[1] += seconds[1];
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
    // Keeps both sums observable, so the compiler cannot discard the work that produced them.
    benchmark::DoNotOptimize(clusters);
    benchmark::DoNotOptimize(total);
    // Characters handled per side over the run: 100 iterations of 1,000 characters make 100,000,
    // and 0.001 s spent on them comes out as 10 ns per glyph.
    const double glyphs = static_cast<double>(state.iterations()) * static_cast<double>(g_World->glyphs);
    state.counters[Bench::kRatioCounter] = totals[0] > 0 ? totals[1] / totals[0] : 0;
    state.counters["baseline_ns_per_glyph"] = 1e9 * totals[0] / glyphs;
    state.counters["layout_ns_per_glyph"] = 1e9 * totals[1] / glyphs;
}

// Needed for the SetIterationTime call above to count; the reported time is then both sides
// together.
BENCHMARK(BM_LayoutAgainstGlyphLookup)->UseManualTime();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // The inner scope destroys the World, and with it the text system and the mount, before
        // the benchmark library shuts down.
        World world;
        g_World = &world;
        std::printf("%zu glyphs in %zu paragraphs of Latin and CJK text with markup\n", world.glyphs,
                    world.paragraphs.size());
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time per glyph to the FreeType glyph and advance lookup:\n");
        reporter.PrintPairedRatio("layout with markup / glyph index and advance",
                                  "BM_LayoutAgainstGlyphLookup");
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
