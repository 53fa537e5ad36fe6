// The refund popup ("PopupRefund"): explains the refund of the next pending purchase (its id, its date
// and the coins, gems and fuel taken back), counts down to the end of the game day, and takes the
// refunded resources back when it closes. The phrases that are used as formats come from the
// dictionaries, which may be downloaded: a phrase whose conversions do not match its values is shown
// unsubstituted. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Orvane::Layout
{
class CTextObject;
class IObject;
}

namespace Skyhaul
{
class RefundUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "PopupRefund";
    static constexpr const char* kHandlerName = "RefundUnit";
    static constexpr const char* kCoinsPhrase = "REFUND_COINS";
    static constexpr const char* kGemsPhrase = "REFUND_GEMS";
    static constexpr const char* kFuelPhrase = "REFUND_FUEL";
    static constexpr const char* kDatePhrase = "DATE_TIME";
    static constexpr const char* kLineSeparator = ", ";
    static constexpr const char* kLinesEnd = ".";

    // What the details text is filled with.
    struct Details
    {
        std::string purchaseId;
        std::string date;
        std::string lines;
    };
    // The dictionary's text of a phrase id; empty when none has it.
    using PhraseLookup = std::function<std::string(const char* phraseId)>;

    RefundUnit();
    ~RefundUnit() override;

    bool Update(float dt) override;
    // Shows the manager's next pending refund, when there is one.
    void Activate(bool fade) override;
    // Takes the shown refund back before the base closes the popup.
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    void DestroyLayout() override;

    // Only the scripts' handler hears the offer events.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The purchase id and time stamp of the first entry with a purchase id, and one line per coins,
    // gems or fuel entry not yet handled, joined and ended with "."; a time stamp of 0 dates the text
    // by the server clock.
    static Details BuildDetails(const RefundManager::RefundList& list, const PhraseLookup& phrase);
    // "0" before values below 10.
    static std::string TwoDigits(int32_t value);

    // Null while no refund is shown.
    RefundManager::RefundList* GetShownRefund() const { return m_ShownRefund; }

private:
    void ForgetLayout();

    Orvane::Layout::CTextObject* m_TimeText = nullptr;
    Orvane::Layout::IObject* m_EndsIn = nullptr;
    Orvane::Layout::IObject* m_TimerAnimation = nullptr;
    Orvane::Layout::IObject* m_TimerBackground = nullptr;
    Orvane::Layout::CTextObject* m_DetailsText = nullptr;
    RefundManager::RefundList* m_ShownRefund = nullptr;
};
}
