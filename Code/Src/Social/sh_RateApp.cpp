// The rate-the-app popup's buttons, its text and the thanks on the return from the review page.
#include "Src/Social/sh_RateApp.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_NotificationManager.h"

#include <cstring>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::UI::ActionParameters;

constexpr const char* kActivateAppEvent = "ACTIVATE_APP";

// A copy of the button's parameters, or defaults when it has no action yet.
std::unique_ptr<ActionParameters> SavedParameters(Orvane::UI::Control& button)
{
    const Orvane::UI::Action* action = button.GetAction();
    return action && action->GetParameters() ? std::make_unique<ActionParameters>(*action->GetParameters())
                                             : std::make_unique<ActionParameters>();
}

// Hands over a new object each time, so the saved parameters are never given to a button and keep
// the layout's values.
void GiveFreshCopy(Orvane::UI::Control* button, const ActionParameters* saved)
{
    if (button && button->GetAction() && saved)
        button->GetAction()->SetParameters(new ActionParameters(*saved));
}
}

RateApp::RateApp() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent(kActivateAppEvent);
}

RateApp::~RateApp()
{
    UnregisterAsEventHandler();
}

void RateApp::OnLayoutCreated()
{
    BaseUnit::OnLayoutCreated();
    // Both buttons get Close as their main action; they differ only in their parameters and in the
    // extra action of the rate button.
    const Orvane::FunctionMember<void, RateApp, ActionParameters*> close(this, &RateApp::Close);
    for (const auto& [name, control] : GetControlMap()) {
        const bool rate = name == "RateButton";
        if (!rate && name != "CloseButton")
            continue;
        if (rate) {
            m_RateButton = control;
            // The review page hangs on the extra action, which only a SmartButton has. A rate
            // button of another type just closes the popup.
            if (auto* button = dynamic_cast<SmartButton*>(control)) {
                const Orvane::FunctionMember<void, RateApp, ActionParameters*> review(this,
                                                                                      &RateApp::OpenReview);
                button->SetExtraAction(new Orvane::UI::Action(&review));
            }
            // Has to run before SetAction below replaces the action these parameters are read
            // from.
            m_RateParameters = SavedParameters(*control);
        } else {
            m_CloseButton = control;
            m_CloseParameters = SavedParameters(*control);
        }
        auto* action = new Orvane::UI::Action(&close);
        action->SetParameters(new ActionParameters(rate ? *m_RateParameters : *m_CloseParameters));
        control->SetAction(action);
    }
    // Forgets the previous layout's object first, so a layout without a "Text" object leaves
    // Activate nothing to write to.
    m_Text = nullptr;
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        if (!Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID"), "Text"))
            continue;
        m_Text = dynamic_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        // Called inside the loop because it writes to the current m_Text: each matching object
        // gets the name as it is found, and m_Text keeps the last one.
        ShowServiceName();
    }
}

void RateApp::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    if (m_Text)
        ShowServiceName();
}

void RateApp::ShowServiceName()
{
    if (m_Text)
        TextHelper::UpdateTextWithString(m_Text, TextHelper::GetPhraseText(kServiceNamePhrase, 0).CStr());
}

void RateApp::OpenReview(ActionParameters*)
{
    OpenRateAppPage();
    // Remembered in the unit itself, since the same press also closes the popup and the player
    // returns only later.
    m_ReviewOpened = true;
}

void RateApp::Close(ActionParameters* parameters)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        PLINTH_FATAL("The rate popup needs the dialog manager");
    // A target unit named in the layout's parameters makes the press switch to that unit. An empty
    // name, or no parameters at all, just hides this one.
    if (parameters && *parameters->GetTargetUnit())
        dialogs->SwitchUnit(parameters);
    else
        dialogs->HideUnit(parameters);
    // The press may have changed the parameters it ran with: every press starts from the layout's.
    GiveFreshCopy(m_RateButton, m_RateParameters.get());
    // Both buttons are renewed whichever was pressed. This stays at the end because the parameters
    // of the running press may be the very object being replaced, so they must not be used
    // afterwards.
    GiveFreshCopy(m_CloseButton, m_CloseParameters.get());
}

int32_t RateApp::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    // There is no check for being active, as the popup is normally closed by now. The flag filters
    // out ordinary returns to the app, where no review page was opened.
    if (game && m_ReviewOpened && std::strcmp(game->GetName(), kActivateAppEvent) == 0) {
        if (NotificationManager* notifications = NotificationManager::GetInstance()) {
            NotificationData thanks;
            thanks.type = kThanksType;
            thanks.duration = kThanksSeconds;
            thanks.text = TextHelper::GetPhraseText(kThanksPhrase, 0);
            notifications->AddNotification(thanks);
        }
        // Cleared even when there is no notification manager: the thanks are then dropped, not
        // kept for the next return. Opening the review page again sets the flag for another
        // banner.
        m_ReviewOpened = false;
    }
    return EventHandler::HandleEvent(event);
}
}
