// What the running engine knows about its environment: the current language code, the screen
// size and aspect, the design resolution, display flags and the language list. It follows the
// engine events for language, screen, fullscreen and cursor changes.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
class CAppConfig;

class CAppContext : public IEventHandler
{
public:
    // Result of HandleEvent: the dispatch goes on.
    static constexpr int32_t kContinue = 3;

    CAppContext();

    const CString& GetLanguage() const { return m_Language; }
    int32_t GetScreenWidth() const { return m_ScreenWidth; }
    int32_t GetScreenHeight() const { return m_ScreenHeight; }
    float GetScreenAspect() const { return m_ScreenAspect; }
    void GetScreenOffset(float& x, float& y) const
    {
        x = m_ScreenOffsetX;
        y = m_ScreenOffsetY;
    }
    // Read live from the platform.
    static bool IsPortrait();
    // Each value below 2 becomes 1.
    void SetDesignResolution(int32_t width, int32_t height);
    int32_t GetDesignWidth() const { return m_DesignWidth; }
    int32_t GetDesignHeight() const { return m_DesignHeight; }
    float GetDesignAspect() const { return m_DesignAspect; }
    bool IsFullscreen() const { return m_Fullscreen; }
    bool IsSystemCursorShown() const { return m_SystemCursor; }
    size_t GetLanguageCount() const { return m_Languages.size(); }
    // Null for an index outside the list.
    const char* GetLanguageCode(size_t index) const;
    void SetLanguages(const CAppConfig& config);

    bool AcceptsEvent(uint32_t type) override;
    int32_t HandleEvent(const CEvent& event) override;

private:
    CString m_Language;
    int32_t m_ScreenWidth;
    int32_t m_ScreenHeight;
    float m_ScreenAspect;
    int32_t m_DesignWidth = 1920;
    int32_t m_DesignHeight = 1080;
    float m_DesignAspect = 1.7777778f;
    float m_ScreenOffsetX = 0.0f;
    float m_ScreenOffsetY = 0.0f;
    bool m_Fullscreen = true;
    bool m_SystemCursor = false;
    bool m_FollowLanguage = true;
    bool m_FollowScreen = true;
    std::vector<CString> m_Languages;
};
}
