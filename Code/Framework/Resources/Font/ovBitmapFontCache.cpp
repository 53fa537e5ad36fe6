// The bitmap-font cache.
#include "Framework/Resources/Font/ovBitmapFontCache.h"

#include "Plinth/Font.h"

namespace Orvane
{
BitmapFontCache::~BitmapFontCache()
{
    for (auto& [path, entry] : m_Fonts)
        delete entry.font;
}

CFont* BitmapFontCache::Retain(const std::string& path)
{
    // The lookup and the count happen under one lock: a Release in between could delete the font
    // about to be returned.
    CMutexLock lock(m_Mutex);
    const auto it = m_Fonts.find(path);
    if (it == m_Fonts.end())
        return nullptr;
    ++it->second.count;
    return it->second.font;
}

CFont* BitmapFontCache::Add(CFont* font, const std::string& path)
{
    CFont* cached = nullptr;
    {
        CMutexLock lock(m_Mutex);
        // emplace leaves an existing entry untouched, so test and insertion are one step. When two
        // threads have read the same file, the first keeps its font and the second gets that font,
        // now with the count 2.
        const auto [it, added] = m_Fonts.emplace(path, SEntry{font, 1});
        if (added)
            return font;
        ++it->second.count;
        cached = it->second.font;
    }
    // The two are equal when a font is added again under its own path; it is then the cached one
    // and must live.
    if (cached != font)
        delete font;
    return cached;
}

void BitmapFontCache::Release(CFont* font)
{
    if (font == nullptr)
        return;
    bool erased = false;
    bool held = false;
    {
        CMutexLock lock(m_Mutex);
        // The map is keyed by path, so finding a font means walking the entries to the end.
        for (auto it = m_Fonts.begin(); it != m_Fonts.end();) {
            if (it->second.font != font) {
                ++it;
            } else if (it->second.count == 1) {
                erased = true;
                it = m_Fonts.erase(it);
            } else {
                --it->second.count;
                held = true;
                ++it;
            }
        }
    }
    // A font cached under a second path lives on in that entry.
    if (erased && !held)
        delete font;
}

int32_t BitmapFontCache::GetCount(const std::string& path) const
{
    CMutexLock lock(m_Mutex);
    const auto it = m_Fonts.find(path);
    return it != m_Fonts.end() ? it->second.count : 0;
}
}
