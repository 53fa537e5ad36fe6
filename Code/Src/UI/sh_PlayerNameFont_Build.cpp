// Building the player-name font fallback table from the system font folders.
#include "Src/UI/sh_PlayerNameFont.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/TextView/CoreTextFont.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/sh_FontFallbackTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace Skyhaul
{
namespace
{
// Loads the system fonts found in the configured folders and enters them in the fallback table
// with the characters they cover. File names are filtered first, the remaining fonts are
// registered and requested, and one synchronous load brings them all in. Only then can coverage
// and metrics be read, which decide whether a font is kept, how far its glyphs are scaled to match
// the GUI font, and its place in the order. Rejected fonts are destroyed at once; kept ones are
// referenced by their table entries.
constexpr const char* kFallbackEmojiResourceName = "AppleColorEmoji";
constexpr uint32_t kFallbackReferencePixelSize = 40;
// Emoji are measured at twice the reference size, which halves their scale: a face with an extent
// of 48 at 40 pixels and 96 at 80, against a GUI extent of 48, gets 0.5 instead of 1.
constexpr uint32_t kFallbackEmojiPixelSize = 80;

// A font that passed the checks, held back until its turn to enter the table. The distance says
// how far its ascender and descender lie from the GUI font's, in pixels; smaller goes in earlier.
struct FallbackCandidate
{
    std::vector<uint32_t> coverage;
    int32_t distance = 0;
    FallbackFontEntry* entry = nullptr;
};

// The volume is held by pointer because the virtual file system is given its address, which must
// not change when the vector grows.
struct FallbackFontVolume
{
    std::string folder;
    std::unique_ptr<CVolumeDir_Ios> volume;
};

// The folders stay mounted for the whole run; a later build mounts each folder once only.
std::vector<FallbackFontVolume>& FallbackFontVolumes()
{
    static std::vector<FallbackFontVolume> volumes;
    return volumes;
}

CVolumeDir_Ios* FallbackFontMountFolder(const std::string& folder)
{
    std::vector<FallbackFontVolume>& volumes = FallbackFontVolumes();
    auto it = std::find_if(volumes.begin(), volumes.end(),
                           [&folder](const FallbackFontVolume& v) { return v.folder == folder; });
    if (it == volumes.end()) {
        volumes.push_back({folder, std::make_unique<CVolumeDir_Ios>(folder.c_str())});
        // Adding to the vector may move its elements and invalidate the old iterator, so it is
        // taken again from the end.
        it = volumes.end() - 1;
    }
    // Checked on each call, not just for a new folder, so a volume that was unmounted in the
    // meantime is mounted again.
    if (!Plinth::VirtualFileSystem::IsMounted(it->volume.get()))
        Plinth::VirtualFileSystem::Mount(it->volume.get(), Plinth::VirtualFileSystem::kMountBack);
    return it->volume.get();
}

bool FallbackFontHasExtension(const std::string& name)
{
    static const char* const kExtensions[] = {".ttf", ".TTF", ".ttc", ".TTC"};
    for (const char* extension : kExtensions) {
        const size_t length = std::strlen(extension);
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the extension. The comparison is exact, so "a.ttf" and "a.TTF" pass but
        // "a.Ttf" does not.
        if (name.size() >= length && name.compare(name.size() - length, length, extension) == 0)
            return true;
    }
    return false;
}

// Takes a copy so it can be lowercased in place. The match is on any part of the name, so
// "Foo-SemiBold.ttf" counts as styled too.
bool FallbackFontIsStyled(std::string name)
{
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("bold") != std::string::npos || name.find("italic") != std::string::npos;
}

// Returns the regular face only when the font's format and the object's type id agree. Callers
// rely on this: after a non-null result, checking the format alone is enough to choose the
// static_cast. A non-null result can still have no face loaded, which hasFace reports separately.
Plinth::Font::IBasicFont* FallbackFontFace(const Orvane::CResourceFont* font, bool& hasFace)
{
    hasFace = false;
    if (font == nullptr)
        return nullptr;
    const Orvane::CResourceFont::SFace* face = font->GetFace(Orvane::CResourceFont::FaceRegular);
    Plinth::Font::IFont* object = face != nullptr ? face->font.get() : nullptr;
    if (object == nullptr)
        return nullptr;
    if (font->GetFormat() == Orvane::CResourceFont::FormatFreetype &&
        object->GetTypeId() == Plinth::TypeIdOf<Plinth::Font::Font>()) {
        auto* freetype = static_cast<Plinth::Font::Font*>(object);
        hasFace = freetype->HasFace();
        return freetype;
    }
    if (font->GetFormat() == Orvane::CResourceFont::FormatCoreText &&
        object->GetTypeId() == Plinth::TypeIdOf<Plinth::Font::CoreTextFont>()) {
        auto* platform = static_cast<Plinth::Font::CoreTextFont*>(object);
        hasFace = platform->HasFace();
        return platform;
    }
    return nullptr;
}

bool FallbackFontHasColourLayers(const Orvane::CResourceFont* font)
{
    bool hasFace = false;
    Plinth::Font::IBasicFont* face = FallbackFontFace(font, hasFace);
    // The null test must stay first: it also covers a null font, which the format test would
    // dereference.
    return face != nullptr && font->GetFormat() == Orvane::CResourceFont::FormatFreetype &&
           static_cast<Plinth::Font::Font*>(face)->HasColrTable();
}

std::u32string FallbackFontTag(const char* name, float scale)
{
    // The first call only measures. The buffer gets one more character for the terminator, which
    // the resize removes again. The name "Foo.ttf" with scale 0.8 gives
    // "{font:Foo.ttf-Regular}{size:0.80em}".
    const int length = std::snprintf(nullptr, 0, "{font:%s-Regular}{size:%2.2fem}", name, double(scale));
    std::string tag(size_t(length) + 1, '\0');
    std::snprintf(&tag[0], tag.size(), "{font:%s-Regular}{size:%2.2fem}", name, double(scale));
    tag.resize(size_t(length));
    // Registered names are file names: ASCII is all the tag needs widened.
    return std::u32string(tag.begin(), tag.end());
}

bool FallbackCandidateBefore(const FallbackCandidate& a, const FallbackCandidate& b)
{
    if (a.distance != b.distance)
        return a.distance < b.distance;
    // Equal distances fall back to the name, so the order does not depend on how the folders list
    // their files.
    return std::string(a.entry->name, a.entry->nameLength) < std::string(b.entry->name, b.entry->nameLength);
}
}

std::vector<uint32_t> GetFontCoverage(const Orvane::CResourceFont* font)
{
    bool hasFace = false;
    Plinth::Font::IBasicFont* face = FallbackFontFace(font, hasFace);
    if (face == nullptr || !hasFace)
        return {};
    std::vector<uint32_t> codes;
    if (font->GetFormat() == Orvane::CResourceFont::FormatFreetype)
        codes = static_cast<Plinth::Font::Font*>(face)->GetCharacterCodes();
    else
        codes = static_cast<Plinth::Font::CoreTextFont*>(face)->GetCharacterCodes();
    // A character map need not list its codes in order, though most do.
    if (std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<uint32_t>()) != codes.end()) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    }
    return codes;
}

bool GetFontMetrics(const Orvane::CResourceFont* font, uint32_t pixelSize, FallbackFontMetrics& out)
{
    bool hasFace = false;
    Plinth::Font::IBasicFont* face = FallbackFontFace(font, hasFace);
    if (face == nullptr || !hasFace)
        return false;
    // The metrics depend on the pixel size, so it is set before they are read, and the face keeps
    // that size afterwards. On the failing paths above, out is left untouched.
    face->SetPixelSize(pixelSize);
    Plinth::Font::FontMetrics metrics;
    face->GetMetrics(metrics);
    out.ascender = metrics.ascender;
    out.descender = metrics.descender;
    out.top = metrics.capTop;
    out.bottom = metrics.capBottom;
    out.lineHeight = metrics.lineHeight;
    return true;
}

void BuildFontFallbackTable()
{
    auto* table = new FontFallbackTable();
    // Set before anything can fail, so an empty table is in place even when the function returns
    // early for want of a font loader.
    FontFallbackTable::SetInstance(table);
    const Platform::BundleSettings& settings = Platform::GetLaunchSettings().bundle;

    std::vector<std::string> names;
    for (const std::string& folder : settings.systemFontFolders) {
        const std::vector<CString> listed = FallbackFontMountFolder(folder)->ListFiles();
        if (listed.empty())
            Plinth::Log("FontFallbackTable: system font folder \"%s\" lists no files\n", folder.c_str());
        for (const CString& name : listed)
            names.emplace_back(name.CStr());
    }

    Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance();
    Orvane::CResourceManager* manager = assets != nullptr ? assets->GetResourceManager() : nullptr;
    auto* loader = manager != nullptr ? static_cast<Orvane::CResourceFont::Loader*>(
                                            manager->FindLoader(Orvane::CResourceFont::kKindName))
                                      : nullptr;
    if (loader == nullptr) {
        Plinth::Log("FontFallbackTable: no font loader; player names get no fallback fonts\n");
        return;
    }
    const uint32_t group = Plinth::VideoMemory::AllocGroup();

    FallbackFontMetrics reference;
    if (!GetFontMetrics(ResourceHelper::GetLanguageFont(), kFallbackReferencePixelSize, reference))
        Plinth::Log("FontFallbackTable: the GUI font has no metrics; fallback fonts keep their own size\n");
    // Without the GUI font's size to match, the fallback fonts keep their own.
    const int32_t referenceExtent = reference.GetExtent();

    std::vector<Orvane::CResourceFont*> created;
    for (const std::string& listed : names) {
        if (!FallbackFontHasExtension(listed) || FallbackFontIsStyled(listed))
            continue;
        // Each font is registered before the next name is tested, so a file name listed by two
        // folders gives one font, the first.
        if (!Plinth::VirtualFileSystem::Exists(listed.c_str()) || manager->HasResource(listed.c_str()))
            continue;
        const bool emoji = listed == settings.colorEmojiFontFile;
        const std::string name = emoji ? kFallbackEmojiResourceName : listed;
        // The emoji font is registered under a name other than its file name, so a second listing
        // of it gets past the test above and is stopped here.
        if (manager->HasResource(name.c_str()))
            continue;
        Orvane::CResourceFont::Params params;
        params.format = emoji ? Orvane::CResourceFont::FormatCoreText : Orvane::CResourceFont::FormatFreetype;
        // The emoji face is requested by font name through Core Text, the others by file name
        // through FreeType.
        params.faceFiles[Orvane::CResourceFont::FaceRegular] =
            emoji ? settings.colorEmojiFontName.c_str() : name.c_str();
        auto* font = new Orvane::CResourceFont(name.c_str(), "", params, manager, group, nullptr,
                                               loader->GetImageBinder(), loader->GetAttributeContext());
        manager->AddResource(name.c_str(), font);
        manager->RequestResource(font, true, true);
        created.push_back(font);
    }

    // Coverage, metrics and face names are read from the loaded faces, so nothing below may move
    // ahead of this call.
    manager->LoadSyncRequested();

    std::vector<FallbackCandidate> candidates;
    for (Orvane::CResourceFont* font : created) {
        if (FallbackFontHasColourLayers(font)) {
            DestroyFontResource(font);
            continue;
        }
        std::vector<uint32_t> coverage = GetFontCoverage(font);
        // A font that failed to load has no face and therefore no coverage, so this one test
        // catches both cases. The message needs the font's name and has to come before the font is
        // destroyed.
        if (coverage.empty()) {
            Plinth::Log("FontFallbackTable: font file \"%s\" did not load or maps no character; skipped\n",
                        font->GetName());
            DestroyFontResource(font);
            continue;
        }
        const char* faceName = font->GetFaceName(Orvane::CResourceFont::FaceRegular);
        const bool emoji =
            faceName != nullptr && std::strstr(faceName, kFallbackEmojiResourceName) != nullptr;
        FallbackFontMetrics metrics;
        // A zero extent is rejected because the scale divides by it.
        if (!GetFontMetrics(font, emoji ? kFallbackEmojiPixelSize : kFallbackReferencePixelSize, metrics) ||
            metrics.GetExtent() == 0) {
            DestroyFontResource(font);
            continue;
        }
        auto* entry = new FallbackFontEntry();
        // Points at the font's own name instead of copying it, so the entry's name is valid only
        // as long as the font exists.
        entry->name = font->GetName();
        entry->nameLength = std::strlen(entry->name);
        // Brings the font to the GUI font's height: a GUI extent of 48 and a font extent of 60
        // give 0.8.
        const float scale = referenceExtent > 0 ? float(referenceExtent) / float(metrics.GetExtent()) : 1.0f;
        entry->fontTag = FallbackFontTag(entry->name, scale);
        entry->font = font;
        // With a GUI ascender of 38 and descender of -10, a font with 42 and -12 gets 4 + 2 = 6.
        const int32_t distance = std::abs(reference.ascender - metrics.ascender) +
                                 std::abs(reference.descender - metrics.descender);
        candidates.push_back({std::move(coverage), distance, entry});
    }

    // The system font enters the table first and the emoji font second, whatever their distance;
    // one that is not among the candidates is passed over.
    for (const std::string& priority : {GetSystemFontFileName(), std::string(kFallbackEmojiResourceName)}) {
        const auto it =
            std::find_if(candidates.begin(), candidates.end(), [&priority](const FallbackCandidate& c) {
                return std::string(c.entry->name, c.entry->nameLength) == priority;
            });
        if (it == candidates.end())
            continue;
        table->AddFontRanges(it->entry, it->coverage);
        // Removed so that the loop over the remaining candidates does not add the font a second
        // time.
        candidates.erase(it);
    }
    std::sort(candidates.begin(), candidates.end(), FallbackCandidateBefore);
    for (const FallbackCandidate& candidate : candidates)
        table->AddFontRanges(candidate.entry, candidate.coverage);

    table->ShrinkToFit();
    manager->UnloadUnused();
}
}
