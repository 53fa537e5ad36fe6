// The rate-the-app popup: Rate opens the store's review page and closes the popup, Close closes it;
// the first return to the game after the review page thanks the player with one banner. Each press
// starts from the buttons' parameters of the layout. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <memory>

namespace Orvane::Layout
{
class CTextObject;
}
namespace Orvane::UI
{
class ActionParameters;
class Control;
}

namespace Skyhaul
{
class RateApp : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "Popup_RateApp";
    static constexpr const char* kThanksPhrase = "RATE_FINISHED_BODY";
    static constexpr const char* kServiceNamePhrase = "GAME_SERVICE_NAME";
    static constexpr int32_t kThanksType = 1;
    static constexpr float kThanksSeconds = 3.0f;

    RateApp();
    ~RateApp() override;

    void Activate(bool fade) override;
    // Takes "RateButton" and "CloseButton" over and puts the service's name into the "Text" objects.
    void OnLayoutCreated() override;
    // "ACTIVATE_APP" after the review page queues the thanks once.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    bool IsReviewOpened() const { return m_ReviewOpened; }

private:
    void OpenReview(Orvane::UI::ActionParameters* parameters);
    void Close(Orvane::UI::ActionParameters* parameters);
    void ShowServiceName();

    Orvane::UI::Control* m_RateButton = nullptr;
    Orvane::UI::Control* m_CloseButton = nullptr;
    Orvane::Layout::CTextObject* m_Text = nullptr;
    bool m_ReviewOpened = false;
    std::unique_ptr<Orvane::UI::ActionParameters> m_RateParameters;
    std::unique_ptr<Orvane::UI::ActionParameters> m_CloseParameters;
};
}
