// The resources-added popup: the sums by kind, the segments on their markers, and the credit on close.
#include "Src/UI/Units/sh_PopupResourcesAdded.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

bool ResourcesAddedStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The kind of a flag, or -1 for one that grants nothing shown here.
int ResourcesAddedKind(const std::string& flag)
{
    // The index in kKindFlags is the kind, so "gems" gives 1. The loop ends at kSouvenirKind,
    // which must therefore stay the last index of that array.
    for (int kind = 0; kind <= PopupResourcesAdded::kSouvenirKind; ++kind)
        if (flag == PopupResourcesAdded::kKindFlags[kind])
            return kind;
    return -1;
}

// The service's value as an int; false for one of another type or out of range.
bool ResourcesAddedValue(const nlohmann::json& value, int& out)
{
    // Fractional types are refused even when whole, so 3.0 fails.
    if (!value.is_number_integer())
        return false;
    // Unsigned values are read apart from signed ones: a number above the int64 range would turn
    // negative if read as int64 and could slip past the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(number);
        return true;
    }
    const auto number = value.get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

// A whole decimal number of int range, nothing else.
bool ResourcesAddedParseInt(const std::string& text, int& out)
{
    // Eleven characters is the length of "-2147483648", the longest int; anything longer is
    // refused before parsing.
    if (text.empty() || text.size() > 11)
        return false;
    size_t used = 0;
    long long number = 0;
    try {
        number = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        return false;
    }
    // The first test refuses trailing text such as "12a", where parsing stops after two
    // characters. The range test is still needed, since eleven digits can exceed an int.
    if (used != text.size() || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

// "key" is "<location>.<souvenir>"; a key of another type counts as absent.
bool ResourcesAddedSouvenirKey(const nlohmann::json& entry, int& location, int& souvenir)
{
    std::string key;
    if (entry.is_object()) {
        const auto found = entry.find("key");
        if (found != entry.end() && found->is_string())
            key = found->get<std::string>();
    }
    // Splits at the first dot: "3.12" gives location 3 and souvenir 12, while "3.1.2" fails
    // because "1.2" is not a whole number. An absent key stays empty, has no dot and fails too. On
    // failure location may already be written, so callers must ignore both outputs.
    const size_t dot = key.find('.');
    return dot != std::string::npos && ResourcesAddedParseInt(key.substr(0, dot), location) &&
           ResourcesAddedParseInt(key.substr(dot + 1), souvenir);
}

int ResourcesAddedSum(int total, int value)
{
    // Added in a wider type, so the sum cannot overflow before it is clamped: the largest int plus
    // 1 stays the largest int.
    const long long sum = static_cast<long long>(total) + value;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The banner's tap may come long after the popup has gone: it holds nothing of it.
}

PopupResourcesAdded::PopupResourcesAdded() = default;

PopupResourcesAdded::~PopupResourcesAdded() = default;

void PopupResourcesAdded::AddEventId(const std::string& id)
{
    for (const std::string& queued : m_QueuedEventIds)
        if (queued == id)
            return;
    m_QueuedEventIds.push_back(id);
}

void PopupResourcesAdded::SetPurchase(bool purchase)
{
    m_IsPurchase = purchase;
}

void PopupResourcesAdded::Activate(bool fade)
{
    // The base class goes first because the content is built from the layout, and the sound comes
    // last because BuildContent is what finds it.
    BaseUnit::Activate(fade);
    BuildContent();
    PlayLayoutSound(m_AppearSound);
}

void PopupResourcesAdded::ForgetLayout()
{
    m_CurrencySegments.clear();
    m_PositionDummies.clear();
    m_GiftAddedObjects.clear();
    m_TransactionCompleteObjects.clear();
    m_AppearSound = nullptr;
}

void PopupResourcesAdded::CollectLayoutObjects()
{
    // Starts from empty lists, as a second build on the same layout would otherwise hold every
    // object twice.
    ForgetLayout();
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    const Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    for (size_t i = 0; root && i < root->GetChildCount(); ++i) {
        IObject* object = root->GetObject(i);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!id)
            continue;
        // A marker without a number is stored under -1, which no entry of kPositions uses. If two
        // markers share a number, the later one replaces the earlier.
        if (std::strcmp(id, kPosDummyId) == 0)
            m_PositionDummies[GetObjectIntProperty(object, "AdditionalIntProperty", -1)] = object;
        else if (std::strcmp(id, kAppearSoundId) == 0 && AsSoundObject(object))
            m_AppearSound = AsSoundObject(object);
        else if (ResourcesAddedStartsWith(id, kTransactionCompletePrefix))
            m_TransactionCompleteObjects.push_back(object);
        else if (ResourcesAddedStartsWith(id, kGiftAddedPrefix))
            m_GiftAddedObjects.push_back(object);
    }
    for (const auto& entry : GetControlMap())
        if (ResourcesAddedStartsWith(entry.first.c_str(), kCurrencySegmentPrefix))
            if (auto* segment = dynamic_cast<CurrencySegment*>(entry.second))
                m_CurrencySegments.push_back(segment);
}

void PopupResourcesAdded::BuildContent()
{
    CollectLayoutObjects();
    for (IObject* object : m_GiftAddedObjects)
        object->SetVisible(!m_IsPurchase);
    for (IObject* object : m_TransactionCompleteObjects)
        object->SetVisible(m_IsPurchase);

    std::map<int, Summary> summary;
    std::deque<std::string> otherSouvenirs;
    if (const NimbrelEventManager* events = Manager::Find<NimbrelEventManager>()) {
        for (const std::string& id : m_QueuedEventIds) {
            const Nimbrel::Context::ComplexEvent* event = events->FindEvent(id);
            if (!event)
                continue;
            // Recorded before the kind and value are checked, so an event with nothing to show is
            // still credited by Deactivate.
            m_ShownEventIds.push_back(id);
            const int kind = ResourcesAddedKind(event->GetFlag());
            if (kind < 0)
                continue;
            int value = 0;
            if (!ResourcesAddedValue(event->GetValue(), value)) {
                Plinth::Log("PopupResourcesAdded: event %s has no integer value, nothing shown for it\n",
                            id.c_str());
                continue;
            }
            if (kind != kSouvenirKind) {
                // The map is ordered by kind, which later fixes the order of the segments: coins
                // stand before gems whatever order the events came in.
                summary[kind].total = ResourcesAddedSum(summary[kind].total, value);
                continue;
            }
            int location = -1;
            int souvenir = -1;
            if (!ResourcesAddedSouvenirKey(event->GetJson(), location, souvenir)) {
                Plinth::Log("PopupResourcesAdded: souvenir event %s has no \"<location>.<souvenir>\" key, "
                            "nothing shown for it\n",
                            id.c_str());
                continue;
            }
            Summary& entry = summary[kSouvenirKind];
            // One segment can show a single souvenir. After "3.12", another "3.12" adds to its
            // total, while "3.13" goes to the list that becomes the next queue.
            if (entry.souvenirId != -1 &&
                (entry.souvenirId != souvenir || entry.locationNumber != location)) {
                otherSouvenirs.push_back(id);
                continue;
            }
            entry.total = ResourcesAddedSum(entry.total, value);
            entry.locationNumber = location;
            entry.souvenirId = souvenir;
        }
    }
    m_QueuedEventIds = std::move(otherSouvenirs);
    ShowSegments(summary);
}

void PopupResourcesAdded::ShowSegments(const std::map<int, Summary>& summary)
{
    // All segments are hidden first, so those left over from a larger earlier batch do not stay on
    // screen.
    for (CurrencySegment* segment : m_CurrencySegments)
        segment->SetVisible(false);
    // The number of kinds chooses the marker row: coins and gems give 2, so row 1 puts them on
    // markers 4 and 5. With all six kinds the count is capped at 5 and the souvenir, the highest
    // kind, gets no segment. An empty summary never enters the loop, so the row index cannot
    // become -1.
    const size_t shown = std::min(summary.size(), static_cast<size_t>(kMaxShownKinds));
    size_t i = 0;
    for (const auto& [kind, entry] : summary) {
        if (i >= shown || i >= m_CurrencySegments.size())
            break;
        CurrencySegment* segment = m_CurrencySegments[i];
        segment->Set(entry.total, entry.souvenirId, entry.locationNumber,
                     static_cast<CurrencySegment::CurrencyKind>(kind));
        if (IObject* host = segment->GetHostObject()) {
            // Without its marker the segment keeps the place the layout gave it.
            const auto marker = m_PositionDummies.find(kPositions[shown - 1][i]);
            if (marker != m_PositionDummies.end() && marker->second)
                host->SetOffset(marker->second->GetOffset());
            host->Refresh();
        }
        segment->SetVisible(true);
        ++i;
    }
}

void PopupResourcesAdded::Deactivate(bool fade)
{
    // The credit happens on closing, not on showing. With three ids only the third call passes
    // true, which marks the end of the batch.
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        for (size_t i = 0; i < m_ShownEventIds.size(); ++i)
            events->ApplyEventReward(m_ShownEventIds[i], i + 1 == m_ShownEventIds.size());
    if (m_IsPurchase) {
        GameData* data = GameData::GetInstance();
        // The tag is added once; a player who already has it causes no further TagUpdated event.
        if (data && !data->FindPlayerTag(kPayingTag)) {
            data->AddPlayerTag(kPayingTag);
            EventHelper::SendEvent("TagUpdated");
        }
        if (CanAskForNotificationPermission() && GameData::CanAskNotificationPermission())
            OfferNotificationPermission();
    }
    // The next batch says itself whether it is a purchase.
    m_IsPurchase = false;
    // Cleared after the credit, so closing again without a new build credits nothing twice.
    m_ShownEventIds.clear();
    BaseUnit::Deactivate(fade);
}

void PopupResourcesAdded::OfferNotificationPermission()
{
    // A banner the manager refused has not asked: the next purchase may offer it again.
    if (NotificationManager* notifications = NotificationManager::GetInstance())
        notifications->OfferNotificationPermission(kPermissionNotification, kPermissionNotificationDuration);
}

void PopupResourcesAdded::DestroyLayout()
{
    // The pointers are dropped before the base class destroys what they lead to. The queued and
    // shown ids are left alone, so a pending credit survives the loss of the layout.
    ForgetLayout();
    BaseUnit::DestroyLayout();
}
}
