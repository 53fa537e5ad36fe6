// Application context.
#include "Framework/Core/Application/ovAppContext.h"

#include "Framework/Core/Application/ovAppConfig.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"

#include <algorithm>

namespace Orvane
{
// Width and height are held to at least 1, so the aspect never divides by zero. The aspect reads
// the two size members, which works because the header declares them before it.
CAppContext::CAppContext()
    : m_Language(Plinth::Language::GetCode(Plinth::Language::GetCurrent())),
      m_ScreenWidth(std::max(1, Plinth::Platform::GetScreenWidth())),
      m_ScreenHeight(std::max(1, Plinth::Platform::GetScreenHeight())),
      m_ScreenAspect(static_cast<float>(m_ScreenWidth) / static_cast<float>(m_ScreenHeight))
{}

bool CAppContext::IsPortrait()
{
    return Plinth::Platform::GetScreenWidth() < Plinth::Platform::GetScreenHeight();
}

// A design size of 0 by 720 is kept as 1 by 720, so the aspect stays finite; 1280 by 720 gives
// about 1.778.
void CAppContext::SetDesignResolution(int32_t width, int32_t height)
{
    m_DesignWidth = width < 2 ? 1 : width;
    m_DesignHeight = height < 2 ? 1 : height;
    m_DesignAspect = static_cast<float>(m_DesignWidth) / static_cast<float>(m_DesignHeight);
}

const char* CAppContext::GetLanguageCode(size_t index) const
{
    return index < m_Languages.size() ? m_Languages[index].CStr() : nullptr;
}

void CAppContext::SetLanguages(const CAppConfig& config)
{
    m_Languages = config.GetLanguages();
}

bool CAppContext::AcceptsEvent(uint32_t type)
{
    return type == EventLanguageChanged || type == EventOrientationChanged ||
           type == EventFullscreenChanged || type == EventSystemCursorChanged;
}

int32_t CAppContext::HandleEvent(const CEvent& event)
{
    switch (event.GetType()) {
    // The new language is read from the platform, not from the event.
    case EventLanguageChanged:
        if (m_FollowLanguage)
            m_Language = Plinth::Language::GetCode(Plinth::Language::GetCurrent());
        break;
    case EventOrientationChanged:
        if (m_FollowScreen) {
            m_ScreenWidth = Plinth::Platform::GetScreenWidth();
            m_ScreenHeight = Plinth::Platform::GetScreenHeight();
        }
        // A zero height would make the aspect infinite; the aspect then stays as it was.
        if (m_ScreenHeight != 0)
            m_ScreenAspect = static_cast<float>(m_ScreenWidth) / static_cast<float>(m_ScreenHeight);
        break;
    // The event's content is not read: the flag just flips, so it stays right only if one event
    // arrives per change. The cursor flag below works the same way.
    case EventFullscreenChanged:
        m_Fullscreen = !m_Fullscreen;
        break;
    case EventSystemCursorChanged:
        m_SystemCursor = !m_SystemCursor;
        break;
    default:
        break;
    }
    // Handled events are not consumed, so other handlers get them too.
    return kContinue;
}
}
