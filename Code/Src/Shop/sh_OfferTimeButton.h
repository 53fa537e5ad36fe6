// The map's offer button: it collects the offers advertised on the map and shows the days, hours and
// minutes ("TimeString") until the earliest timed one ends, or its "Sale" badge when none is timed. It
// hides itself once the last offer is gone and can be lifted by half its height. Time is the
// game-services server clock in whole seconds. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Src/UI/Controllers/sh_SmartButton.h"

#include <cstdint>
#include <map>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class OfferTimeButton : public SmartButton
{
public:
    OfferTimeButton();
    ~OfferTimeButton() override;

    // Once a second while it has offers: the time shown again, then the ended offers dropped.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "OfferTimeButton-"; }
    // Only "TimeString" and "Sale", both hidden.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Ends durationSeconds from now, or never for 0 or less; an offer already present keeps its end.
    // The button is shown and enabled.
    void AddOffer(int offerId, int durationSeconds);
    // With no offer left the button is hidden and disabled.
    void RemoveOffer(int offerId);
    // Lifts the button by half its height, or puts it back; a repeat does nothing.
    void SetRaised(bool up);

    // The smallest end above 0, or -1 when no offer is timed.
    int GetEarliestEnd() const;
    bool HasOffer(int offerId) const { return m_Offers.count(static_cast<unsigned>(offerId)) != 0; }
    size_t GetOfferCount() const { return m_Offers.size(); }
    bool IsRaised() const { return m_Raised; }

private:
    void RefreshTime();
    void RemoveExpired();
    int64_t GetNowSeconds() const;

    // By offer id: the end in seconds since 1970, 0 or less for none.
    std::map<unsigned, int> m_Offers;
    Orvane::Layout::CTextObject* m_TimeText = nullptr;
    Orvane::Layout::IObject* m_SaleBadge = nullptr;
    bool m_Raised = false;
    float m_SecondAccumulator = 0.0f;
    Vector2 m_SavedOffset{};
};
}
