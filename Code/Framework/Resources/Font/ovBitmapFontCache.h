// The bitmap fonts of the font resources, shared by file path: the resources that name one file hold
// one CFont, counted, and the last one to let go deletes it. Font resources load on the loading
// thread and unload on the main thread, so every call is locked; a font is deleted outside the lock,
// on the thread that lets it go last (the main thread, where fonts are unloaded).
#pragma once

#include "Plinth/Thread.h"

#include <cstdint>
#include <map>
#include <string>

class CFont;

namespace Orvane
{
class BitmapFontCache
{
public:
    BitmapFontCache() = default;
    // Deletes the fonts still cached.
    ~BitmapFontCache();
    BitmapFontCache(const BitmapFontCache&) = delete;
    BitmapFontCache& operator=(const BitmapFontCache&) = delete;

    // The font cached under the path (case-sensitive) with one more count, or null.
    CFont* Retain(const std::string& path);
    // Caches the font under the path with the count 1 and returns it. When the path is cached already
    // (another load got there first), that font is retained and returned, and the one given deleted.
    CFont* Add(CFont* font, const std::string& path);
    // One count less for every entry holding the font; an entry whose count was 1 goes, and its font
    // is deleted once no entry holds it. A font the cache does not hold is left alone.
    void Release(CFont* font);

    // The count of the path's entry; 0 when the path is not cached.
    int32_t GetCount(const std::string& path) const;

private:
    struct SEntry
    {
        CFont* font;
        int32_t count;
    };

    mutable CMutex m_Mutex;
    std::map<std::string, SEntry> m_Fonts;
};
}
