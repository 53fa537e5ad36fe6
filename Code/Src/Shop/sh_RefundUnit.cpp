// The refund popup: its details text from the pending refund, the countdown to the day's end and the
// refund taken back on close.
#include "Src/Shop/sh_RefundUnit.h"

#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Plinth.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Utilities/sh_GameClock.h"
#include "Src/sh_GameContext.h"

#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextFormat;
using KettleCore::Utilities::TextHelper;
using KettleCore::Utilities::TextValue;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// Shows one pending purchase refund and settles it when the popup closes. Activation picks the
// refund from the manager, remembers its list and fills the details text, and deactivation passes
// that same list to ApplyRefund. In between, each update rewrites the countdown. The layout
// pointers are borrowed, looked up when the layout is created and cleared before it is destroyed.
constexpr const char* kRefundTimeText = "Time_string";
constexpr const char* kRefundEndsIn = "EndsIn";
constexpr const char* kRefundTimerAnimation = "TimerAnimation";
constexpr const char* kRefundTimerBackground = "TimerBackground";
constexpr const char* kRefundDetailsText = "RefundDetails";
constexpr const char* kRefundSubscriptions[] = {"OFFER_CHANGED", "OFFER_DELETED", "OFFER_UNLOAD"};
constexpr int32_t kRefundUnitHandlerResult = 3;
// Counting down from a minute earlier shows the minutes rounded up.
constexpr int64_t kRefundCountdownLeadMs = 60 * 1000;

// Maps a resource to the phrase for its line in the popup. A resource without a row adds no line.
const struct
{
    const char* resource;
    const char* phrase;
} kRefundLines[] = {{"coins", RefundUnit::kCoinsPhrase},
                    {"gems", RefundUnit::kGemsPhrase},
                    {"fuel", RefundUnit::kFuelPhrase}};

// The phrase with the values put in, or the phrase itself when its conversions do not match them.
std::string RefundFormat(const std::string& phrase, const std::vector<TextValue>& values)
{
    // Formatting goes into a separate string so that a failed conversion leaves the original
    // phrase to return.
    std::string text;
    return TextFormat::Format(phrase.c_str(), values, text) ? text : phrase;
}

// The dynamic_cast gives null for an object that is not a text, which is why the users of both
// text pointers test them first.
CTextObject* RefundPreparedText(IObject* object)
{
    return dynamic_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

RefundManager* RefundUnitManager()
{
    GameContext* context = GameContext::GetInstance();
    RefundManager* refunds = context ? context->GetRefundManager() : nullptr;
    PLINTH_ASSERT(refunds);
    return refunds;
}
}

RefundUnit::RefundUnit() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    for (const char* name : kRefundSubscriptions)
        SubscribeToEvent(name);
}

RefundUnit::~RefundUnit()
{
    UnregisterAsEventHandler();
}

// Pads to two places, 7 to "07" while 12 stays "12". It expects values of 0 or more.
std::string RefundUnit::TwoDigits(int32_t value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Phrases come through the lookup passed in and the result is plain strings, so building the
// details needs no layout.
RefundUnit::Details RefundUnit::BuildDetails(const RefundManager::RefundList& list, const PhraseLookup& phrase)
{
    Details details;
    int64_t timeStamp = 0;
    bool found = false;
    std::string lines;
    for (const std::unique_ptr<RefundEntry>& entry : list) {
        // The purchase id and time come from the first entry that has an id. This stands before
        // the handled check, so an entry settled earlier can still supply them.
        if (!found && !entry->GetPurchaseId().empty()) {
            found = true;
            details.purchaseId = entry->GetPurchaseId();
            timeStamp = entry->GetTimeStamp();
        }
        // A handled entry was taken back with an earlier popup.
        if (entry->handled)
            continue;
        const std::string resource = entry->GetResource();
        for (const auto& line : kRefundLines) {
            if (resource != line.resource)
                continue;
            // Amounts taken from the player are negative, so -500 is shown as "500". Widening to
            // 64 bits first matters because the smallest 32-bit value has no positive counterpart
            // in 32 bits.
            const std::string amount = std::to_string(-static_cast<int64_t>(entry->GetAmount()));
            // The separator goes only between lines, so neither the first nor the last line gets a
            // stray one.
            if (!lines.empty())
                lines += kLineSeparator;
            lines += RefundFormat(phrase(line.phrase), {TextValue::Of(amount.c_str())});
        }
    }
    details.lines = lines + kLinesEnd;
    const GameClock::Date date = GameClock(timeStamp).GetDate();
    // The date parts are named strings so that their buffers outlive the format call that reads
    // them through c_str().
    const std::string year = std::to_string(date.year);
    const std::string month = TwoDigits(date.month);
    const std::string day = TwoDigits(date.day);
    const std::string hour = TwoDigits(date.hour);
    const std::string minute = TwoDigits(date.minute);
    details.date = RefundFormat(phrase(kDatePhrase),
                                {TextValue::Of(year.c_str()), TextValue::Of(month.c_str()),
                                 TextValue::Of(day.c_str()), TextValue::Of(hour.c_str()),
                                 TextValue::Of(minute.c_str())});
    return details;
}

void RefundUnit::ForgetLayout()
{
    m_TimeText = m_DetailsText = nullptr;
    m_EndsIn = m_TimerAnimation = m_TimerBackground = nullptr;
}

void RefundUnit::OnLayoutCreated()
{
    // Clearing first means no pointer into an earlier layout survives a second creation.
    ForgetLayout();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    m_TimeText = RefundPreparedText(FindLayoutChildById(layout, kRefundTimeText));
    m_EndsIn = FindLayoutChildById(layout, kRefundEndsIn);
    m_TimerAnimation = FindLayoutChildById(layout, kRefundTimerAnimation);
    m_TimerBackground = FindLayoutChildById(layout, kRefundTimerBackground);
    m_DetailsText = RefundPreparedText(FindLayoutChildById(layout, kRefundDetailsText));
}

void RefundUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    // The list is remembered even when there is no details text to fill, so the refund is still
    // taken back on close.
    m_ShownRefund = RefundUnitManager()->GetNextPendingRefund();
    if (!m_ShownRefund)
        return;
    const Details details = BuildDetails(*m_ShownRefund, [](const char* phraseId) {
        return std::string(TextHelper::GetPhraseText(phraseId, 0).CStr());
    });
    if (m_DetailsText)
        TextHelper::FormatText(m_DetailsText, details.purchaseId.c_str(), details.date.c_str(),
                               details.lines.c_str());
}

void RefundUnit::Deactivate(bool fade)
{
    if (m_ShownRefund) {
        RefundUnitManager()->ApplyRefund(*m_ShownRefund);
        // Clearing the pointer makes a second Deactivate skip the refund.
        m_ShownRefund = nullptr;
    }
    BaseUnit::Deactivate(fade);
}

bool RefundUnit::Update(float dt)
{
    if (m_TimeText) {
        // At 21:30:30 the day has 2:29:30 left. Set back one minute, the clock reads 21:29:30 and
        // leaves 2:30:30, so 2 hours and 30 minutes are shown.
        const GameClock::Date left = GameClock(GameClock().GetTimeMs() - kRefundCountdownLeadMs).GetTimeToDayEnd();
        // The time text's visibility stands for the whole timer group: while it is hidden, it and
        // whichever of the other three parts exist are switched on together. Without a time text
        // none of them are shown here.
        if (!m_TimeText->IsVisible()) {
            for (IObject* object : {static_cast<IObject*>(m_TimeText), m_EndsIn, m_TimerBackground, m_TimerAnimation})
                if (object)
                    object->SetVisible(true);
        }
        TextHelper::FormatText(m_TimeText, left.hour, left.minute);
    }
    return BaseUnit::Update(dt);
}

void RefundUnit::DestroyLayout()
{
    // The pointers are dropped before the base class destroys the layout they point into.
    ForgetLayout();
    BaseUnit::DestroyLayout();
}

int32_t RefundUnit::HandleEvent(const Orvane::CEvent& event)
{
    EventHandler::HandleEvent(event);
    return kRefundUnitHandlerResult;
}
}
