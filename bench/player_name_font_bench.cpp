// Player-name fonts, in one process: building the fallback table over the installed system fonts (the
// settings' default folders) against the least a build must do, opening the same eligible files with
// FreeType and walking their character maps; and the markup of a 20-character name of Latin, Cyrillic
// and emoji against a plain copy of it, decoded and encoded again code point by code point.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/sh_FontFallbackTable.h"
#include "Src/UI/sh_PlayerNameFont.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Each name is used twice, to register the benchmark and to look up its result for the ratio
// printed after the run, so both uses have to go through the same constant.
constexpr const char* kTableBenchmark = "BM_FallbackTableAgainstCharacterMaps";
constexpr const char* kNameBenchmark = "BM_NameMarkupAgainstCopy";
// 20 code points: Latin, Cyrillic and emoji.
constexpr const char* kName = "AnaМария\U0001F680IvanДима\U0001F389\U0001F44DL";

// Owns what both benchmarks share. Clean-up is in Stop, not in a destructor, so whoever calls
// Start has to call Stop as well, even when Start fails.
struct Stage
{
    // Returns false at the first step that fails, with the reason in error, and leaves the earlier
    // steps in place for Stop to undo.
    bool Start(std::string& error)
    {
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        if (!m_Assets.Init()) {
            error = "the asset module did not start";
            return false;
        }
        m_Resources = m_Assets.GetResourceManager();
        // The request only marks the font; LoadSyncRequested does the loading. Both come before
        // the font check below, which asks ResourceHelper and so also needs the manager to be set
        // there.
        m_Resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        m_Resources->RequestResourceByName("Font:GUI.Fonts.DR_Agu", false, true);
        m_Resources->LoadSyncRequested();
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        if (Skyhaul::ResourceHelper::GetLanguageFont() == nullptr) {
            error = "no GUI font";
            return false;
        }
        if (FT_Init_FreeType(&m_Library) != 0) {
            error = "no FreeType";
            return false;
        }
        // The files the build loads: the same filters on the same listing.
        for (const std::string& folder : Platform::GetLaunchSettings().bundle.systemFontFolders) {
            // A folder that cannot be opened gives a null dir. The loop condition then yields null
            // at once, so the folder adds no files and is not treated as an error.
            DIR* dir = opendir(folder.c_str());
            while (const dirent* entry = dir ? readdir(dir) : nullptr) {
                const std::string name = entry->d_name;
                // The lower-case copy serves the style filter only. "Sans-BOLD.ttf" is dropped
                // because "bold" is found in the copy, while the extension is compared in the
                // original spelling, so "Sans.Ttf" is not taken.
                std::string lower = name;
                for (char& c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                // The length test comes first because size() - 4 would wrap around for a shorter
                // name and compare would throw. A file called just ".ttf" has exactly four
                // characters and is left out too.
                const bool font = name.size() > 4 && (name.compare(name.size() - 4, 4, ".ttf") == 0 ||
                                                      name.compare(name.size() - 4, 4, ".TTF") == 0 ||
                                                      name.compare(name.size() - 4, 4, ".ttc") == 0 ||
                                                      name.compare(name.size() - 4, 4, ".TTC") == 0);
                if (font && lower.find("bold") == std::string::npos &&
                    lower.find("italic") == std::string::npos)
                    m_Files.push_back(folder + "/" + name);
            }
            if (dir)
                closedir(dir);
        }
        // With no files the baseline would have nothing to open, and a ratio against it would mean
        // nothing.
        if (m_Files.empty()) {
            error = "no system font files in the default folders";
            return false;
        }
        return true;
    }
    // Undoes Start in reverse: the table and the helper's pointer go while the resource manager
    // behind them still exists, then the asset module shuts down, and the volumes are unmounted
    // last, the later one first.
    void Stop()
    {
        Skyhaul::FontFallbackTable::Destroy();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        // Still null when Start gave up before reaching FreeType.
        if (m_Library)
            FT_Done_FreeType(m_Library);
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Game);
        Plinth::VirtualFileSystem::Unmount(&m_System);
    }

    // Opens every file and walks its character map; false when one does not open.
    bool WalkCharacterMaps(size_t& codes) const
    {
        // Adds to codes without resetting it, so the count grows over repeated calls.
        for (const std::string& file : m_Files) {
            FT_Face face = nullptr;
            // Face index 0 means that only the first face of a .ttc collection is walked. On
            // failure no face is open, so the early return has nothing to release.
            if (FT_New_Face(m_Library, file.c_str(), 0, &face) != 0)
                return false;
            FT_UInt glyph = 0;
            // FreeType marks the end of the map with glyph index 0, not with a special character
            // code, so the loop has to test glyph.
            for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
                 code = FT_Get_Next_Char(face, code, &glyph))
                ++codes;
            FT_Done_Face(face);
        }
        return true;
    }

    CVolumePkf_Ios m_System{SKYHAUL_BENCH_VFS_DIR "/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_BENCH_VFS_DIR "/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    // Borrowed from m_Assets, so it must not be used after the module's Shutdown.
    Orvane::CResourceManager* m_Resources = nullptr;
    FT_Library m_Library = nullptr;
    std::vector<std::string> m_Files;
};

// The benchmark functions receive only the library's state, so they reach the stage through this
// pointer. Run sets it after a successful Start and clears it before Stop.
Stage* g_Stage = nullptr;

// The measured callable fails unless a table exists and covers at least one range, so an empty
// build cannot pass for a fast one. The clean-up callable destroys the table, because a build that
// found one already there would not be the same work.
void BM_FallbackTableAgainstCharacterMaps(benchmark::State& state)
{
    size_t codes = 0;
    Bench::Alternate(
        state,
        [] {
            Skyhaul::BuildFontFallbackTable();
            const Skyhaul::FontFallbackTable* table = Skyhaul::FontFallbackTable::GetInstance();
            return table != nullptr && !table->GetRanges().empty();
        },
        [&codes] { g_Stage->WalkCharacterMaps(codes); }, [] { Skyhaul::FontFallbackTable::Destroy(); },
        "the table covers nothing");
    benchmark::DoNotOptimize(codes);
    state.counters["files"] = double(g_Stage->m_Files.size());
}

// The table is built once, ahead of the timed work, so its cost stays out of the name's time. Both
// callables handle the name 100 times, which makes one call long enough to time and cancels out in
// the ratio.
void BM_NameMarkupAgainstCopy(benchmark::State& state)
{
    Skyhaul::BuildFontFallbackTable();
    const std::string name = kName;
    size_t bytes = 0;
    Bench::Alternate(
        state,
        [&name, &bytes] {
            for (int i = 0; i < 100; ++i) {
                const Skyhaul::PlayerNameText shown = Skyhaul::MakePlayerNameText(name);
                bytes += shown.text.size();
            }
            return true;
        },
        [&name, &bytes] {
            for (int i = 0; i < 100; ++i) {
                std::string copy;
                // Holds one encoded code point at a time. The name has 38 bytes in UTF-8, so one
                // call of this side adds 3800 to bytes.
                char sequence[Plinth::Unicode::kMaxSequenceLength];
                for (Plinth::Unicode::Utf8Iterator it(name.c_str()); it.Get() != 0; it.Advance())
                    copy.append(sequence, Plinth::Unicode::EncodeUtf8(sequence, sizeof(sequence), it.Get()));
                bytes += copy.size();
            }
        },
        [] {}, "");
    // Using the sum keeps the compiler from discarding the strings built above.
    benchmark::DoNotOptimize(bytes);
    Skyhaul::FontFallbackTable::Destroy();
}

int Run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Stage stage;
    std::string error;
    if (!stage.Start(error)) {
        std::fprintf(stderr, "player_name_font_bench: %s\n", error.c_str());
        stage.Stop();
        return 1;
    }
    // Set only now, since a failed Start returns above without running a benchmark.
    g_Stage = &stage;
    std::printf("%zu eligible system font files; name \"%s\" (%zu code points)\n", stage.m_Files.size(),
                kName, Plinth::Unicode::CountCodePoints(kName));
    // With manual time the library takes the durations handed to it instead of timing the whole
    // loop, which would put both sides into one figure.
    benchmark::RegisterBenchmark(kTableBenchmark, BM_FallbackTableAgainstCharacterMaps)->UseManualTime();
    benchmark::RegisterBenchmark(kNameBenchmark, BM_NameMarkupAgainstCopy)->UseManualTime();
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratios to the baselines of the same run:\n");
    reporter.PrintPairedRatio("fallback table build / FreeType open and character-map walk", kTableBenchmark);
    reporter.PrintPairedRatio("player-name markup / UTF-8 copy", kNameBenchmark);
    g_Stage = nullptr;
    stage.Stop();
    benchmark::Shutdown();
    return 0;
}
}

int main(int argc, char** argv)
{
    return Run(argc, argv);
}
