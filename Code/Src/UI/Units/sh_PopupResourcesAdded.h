// The popup that tells what the game services have just granted (a delivered purchase, a gift, a
// server reward): the queued events' resources summed by kind on currency segments centred on the
// layout's position markers, a purchase or a gift look, and the credit through the event manager when
// it closes. The event manager queues the ids and says whether they are a purchase before it shows the
// popup. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class IObject;
}

namespace Skyhaul
{
class CurrencySegment;

class PopupResourcesAdded : public BaseUnit
{
public:
    // Reward kinds; the number is also the currency segment's kind.
    static constexpr const char* kKindFlags[] = {"coins", "gems", "fuel", "stars", "smiles", "souvenir"};
    static constexpr int kSouvenirKind = 5;
    static constexpr int kMaxShownKinds = 5;
    // Kinds shown -> the markers they stand on, row n - 1 holding n positions.
    static constexpr int kPositions[kMaxShownKinds][kMaxShownKinds] = {
        {2}, {4, 5}, {1, 2, 3}, {6, 7, 8, 9}, {10, 11, 12, 13, 14}};
    static constexpr const char* kPosDummyId = "PosDummy";
    static constexpr const char* kAppearSoundId = "AppearSnd";
    static constexpr const char* kTransactionCompletePrefix = "TransactionComplete";
    static constexpr const char* kGiftAddedPrefix = "GiftAdded";
    static constexpr const char* kCurrencySegmentPrefix = "CurrencySegment";
    static constexpr const char* kPayingTag = "paying";
    static constexpr int kPermissionNotification = 7;
    static constexpr float kPermissionNotificationDuration = 4.0f;

    PopupResourcesAdded();
    ~PopupResourcesAdded() override;

    // Queued once: an id already waiting is not queued again.
    void AddEventId(const std::string& id);
    // Whether the batch being queued is a purchase delivery; kept until the popup closes.
    void SetPurchase(bool purchase);

    void Activate(bool fade) override;
    // Credits every shown event, the last one flagged, then the purchase's tag and permission offer.
    void Deactivate(bool fade) override;
    // The layout's objects and controls go with it.
    void DestroyLayout() override;

    // Rebuilds the looks and segments from the queue; the found ids become the shown ones.
    void BuildContent();

    bool IsPurchase() const { return m_IsPurchase; }
    const std::deque<std::string>& GetQueuedEventIds() const { return m_QueuedEventIds; }
    const std::deque<std::string>& GetShownEventIds() const { return m_ShownEventIds; }
    const std::vector<CurrencySegment*>& GetCurrencySegments() const { return m_CurrencySegments; }
    const std::map<int, Orvane::Layout::IObject*>& GetPositionDummies() const { return m_PositionDummies; }

private:
    struct Summary
    {
        int total = 0;
        int locationNumber = -1;
        int souvenirId = -1;
    };

    // Forgets the layout's objects and controls.
    void ForgetLayout();
    void CollectLayoutObjects();
    void ShowSegments(const std::map<int, Summary>& summary);
    void OfferNotificationPermission();

    bool m_IsPurchase = false;
    std::vector<CurrencySegment*> m_CurrencySegments;
    std::deque<std::string> m_QueuedEventIds;
    std::deque<std::string> m_ShownEventIds;
    std::map<int, Orvane::Layout::IObject*> m_PositionDummies;
    std::vector<Orvane::Layout::IObject*> m_GiftAddedObjects;
    std::vector<Orvane::Layout::IObject*> m_TransactionCompleteObjects;
    Orvane::Layout::CSoundObject* m_AppearSound = nullptr;
};
}
