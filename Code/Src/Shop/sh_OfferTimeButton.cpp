// The map's offer button: its offers, their time left and the lift.
#include "Src/Shop/sh_OfferTimeButton.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Keeps a map from offer id to an absolute end second, with 0 or less marking an offer that has no
// end. Adding and removing offers edits that map and switches the button on or off, while the
// per-frame update gathers time into one-second ticks. Each tick redraws from the earliest end and
// then drops what has run out. Lifting works separately, on the host object's offset alone.
constexpr float kOfferTimeTick = 1.0f;
constexpr int64_t kOfferTimeMsPerSecond = 1000;

void OfferTimeShow(Orvane::Layout::IObject* object, bool show)
{
    if (object)
        object->SetVisible(show);
}
}

OfferTimeButton::OfferTimeButton() = default;
OfferTimeButton::~OfferTimeButton() = default;

void OfferTimeButton::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                         Orvane::UI::Registry*)
{
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    if (Orvane::UI::TextIs(id, "TimeString")) {
        m_TimeText = static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        object->SetVisible(false);
    } else if (Orvane::UI::TextIs(id, "Sale")) {
        m_SaleBadge = object;
        object->SetVisible(false);
    }
}

// Without a bridge or its clock the static server time stands in. The division drops the fraction,
// so 12999 ms counts as second 12.
int64_t OfferTimeButton::GetNowSeconds() const
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const Nimbrel::Utils::UtilsHelper* clock = bridge ? bridge->GetUtilsHelper() : nullptr;
    const int64_t ms =
        clock ? static_cast<int64_t>(clock->GetServerTimestamp()) : Nimbrel_Helper::GetServerTimeMs();
    return ms / kOfferTimeMsPerSecond;
}

void OfferTimeButton::AddOffer(int offerId, int durationSeconds)
{
    const auto id = static_cast<unsigned>(offerId);
    // With now at 1000, a duration of 300 is stored as 1300. A duration of 0 or less is stored
    // unchanged, which keeps it out of both the countdown and the expiry, as they look only at
    // ends above 0.
    if (m_Offers.count(id) == 0)
        m_Offers[id] =
            durationSeconds > 0 ? static_cast<int>(GetNowSeconds() + durationSeconds) : durationSeconds;
    SetVisible(true);
    SetEnabled(true);
    RefreshTime();
}

void OfferTimeButton::RemoveOffer(int offerId)
{
    if (m_Offers.erase(static_cast<unsigned>(offerId)) == 0 || !m_Offers.empty())
        return;
    SetVisible(false);
    SetEnabled(false);
}

void OfferTimeButton::SetRaised(bool up)
{
    // Ignoring a repeat protects the saved offset: a second lift would otherwise save the lifted
    // position as the resting one. At y 10 and height 80 the lift gives 50, and lowering restores
    // 10.
    if (!m_HostObject || up == m_Raised)
        return;
    if (up) {
        m_SavedOffset = m_HostObject->GetOffset();
        m_HostObject->SetOffset({m_SavedOffset.x, m_SavedOffset.y + 0.5f * m_HostObject->GetSize()->y});
    } else {
        m_HostObject->SetOffset(m_SavedOffset);
    }
    m_Raised = up;
    m_HostObject->Refresh();
}

int OfferTimeButton::GetEarliestEnd() const
{
    // Here -1 means nothing found yet, so ends of 0, 1300 and 1200 give 1200.
    int earliest = -1;
    for (const auto& [id, end] : m_Offers)
        if (end > 0 && (earliest < 0 || end < earliest))
            earliest = end;
    return earliest;
}

void OfferTimeButton::Update(float dt)
{
    if (m_Offers.empty())
        return;
    m_SecondAccumulator += dt;
    if (m_SecondAccumulator < kOfferTimeTick)
        return;
    // The refresh comes before the expiry because on an empty map it would turn the sale badge
    // back on just after RemoveExpired hid it.
    RefreshTime();
    RemoveExpired();
    // Subtracting keeps the remainder, so 1.25 leaves 0.25 towards the next tick.
    m_SecondAccumulator -= kOfferTimeTick;
}

void OfferTimeButton::RefreshTime()
{
    const int end = GetEarliestEnd();
    if (end > 0)
        TextHelper::FormatTimeDaysHoursMinutes(m_TimeText, static_cast<int>(end - GetNowSeconds()));
    OfferTimeShow(m_TimeText, end > 0);
    OfferTimeShow(m_SaleBadge, end <= 0);
}

void OfferTimeButton::RemoveExpired()
{
    const int64_t now = GetNowSeconds();
    // The comparison is strict: an end of 1300 survives second 1300 and goes at 1301.
    for (auto it = m_Offers.begin(); it != m_Offers.end();)
        it = it->second > 0 && it->second < now ? m_Offers.erase(it) : std::next(it);
    if (!m_Offers.empty())
        return;
    SetEnabled(false);
    SetVisible(false);
    OfferTimeShow(m_TimeText, false);
    OfferTimeShow(m_SaleBadge, false);
}
}
