// The sale countdown's text and clock.
#include "Src/Shop/sh_SaleTimer.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Log.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <cstring>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int64_t kMillisecondsPerSecond = 1000;
}

SaleTimer::SaleTimer()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    m_Clock = bridge ? bridge->GetUtilsHelper() : nullptr;
}

SaleTimer::~SaleTimer() = default;

void SaleTimer::Reset()
{
    m_EndTime = 0;
    m_Running = false;
    TextHelper::FormatText(m_TimeText, 0, 0, 0);
}

void SaleTimer::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*, Orvane::UI::Registry*)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (!id || std::strcmp(id, "Time_string") != 0)
        return;
    m_TimeText = static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
    if (!m_TimeText)
        Plinth::Log("SaleTimer: \"Time_string\" \"%s\" is not a text object; the time left is not shown\n",
                    object->GetName() ? object->GetName() : "");
}

void SaleTimer::SetEndTime(int64_t endSeconds)
{
    m_EndTime = endSeconds;
    // An end of 0 or below leaves the timer stopped. The text is not touched here: it changes on
    // the next Update that runs, or on Reset.
    m_Running = endSeconds > 0;
}

int64_t SaleTimer::GetNowSeconds() const
{
    // The cast comes before the division, so whole seconds come out and the milliseconds are
    // dropped: 1999 gives 1.
    if (m_Clock)
        return static_cast<int64_t>(m_Clock->GetServerTimestamp()) / kMillisecondsPerSecond;
    return Nimbrel_Helper::GetServerTimeMs() / kMillisecondsPerSecond;
}

void SaleTimer::Update(float)
{
    // A hidden timer loses nothing, because the time left is worked out anew from the clock on
    // each running Update rather than counted down by dt.
    if (!m_Visible || !m_Running)
        return;
    // The end times are 32-bit on the server, and so is the time left.
    const auto left = static_cast<int32_t>(m_EndTime - GetNowSeconds());
    if (left > 0) {
        // Each unit is cut from the remainder of the larger one: 93784 seconds left give 1 day,
        // 7384 / 3600 = 2 hours and 184 / 60 = 3 minutes. With 59 seconds left the text already
        // shows 0, 0, 0, but the timer still runs.
        TextHelper::FormatText(m_TimeText, left / kSecondsPerDay, left % kSecondsPerDay / kSecondsPerHour,
                               left % kSecondsPerHour / kSecondsPerMinute);
        return;
    }
    // Written once, since stopping makes later calls return early. m_EndTime keeps its value, so
    // IsRunning, not GetEndTime, tells whether the sale is over.
    TextHelper::FormatText(m_TimeText, 0, 0, 0);
    m_Running = false;
}
}
