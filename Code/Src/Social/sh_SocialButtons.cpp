// The Facebook login button's text and the social page's button.
#include "Src/Social/sh_SocialButtons.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Plinth.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_SocialGlue.h"
#include "Src/sh_GameData.h"

#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
}

// Connects two smart buttons to the social network. The login button keeps its text object when
// the layout registers its objects and rewrites it from the login state at a reset, so
// registration has to come before the reset that should show text. The page button gets its action
// when it is constructed, and a press records the use before the page opens.
void FBButton::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                  Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    if (!m_Text &&
        Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID"), "TextObject"))
        m_Text = dynamic_cast<Orvane::Layout::CTextObject*>(object);
}

void FBButton::Reset()
{
    if (m_Text) {
        std::string text;
        bool change = true;
        if (!SocialGlue::IsFacebookLoggedIn()) {
            text = kLoggedOutText;
        } else {
            const std::string id = SocialGlue::GetFacebookUserId();
            const std::string name = SocialGlue::GetFacebookUserName();
            // User id "42" and name "Ann" give "42\nAnn"; if either is empty, the text built below
            // is discarded.
            change = !id.empty() && !name.empty();
            text = id + "\n" + name;
        }
        const char* current = m_Text->GetText();
        // A text object without text counts as empty, and an equal text is not set again.
        if (change && text != (current ? current : ""))
            TextHelper::SetPlainText(m_Text, "%s", text.c_str());
    }
    SmartButton::Reset();
}

SubscribeToNews::SubscribeToNews() : m_Data(GameData::GetInstance())
{
    const Orvane::FunctionMember<void, SubscribeToNews, Orvane::UI::ActionParameters*> open(
        this, &SubscribeToNews::OpenPage);
    SetAction(new Orvane::UI::Action(&open));
}

void SubscribeToNews::Reset()
{
    SetVisible(true);
    SetEnabled(true);
    SmartButton::Reset();
}

void SubscribeToNews::OpenPage(Orvane::UI::ActionParameters*)
{
    // The pointer was taken in the constructor and may be null until now; a reset does not need
    // it, a press does.
    if (!m_Data)
        PLINTH_FATAL("The social page button needs the player data");
    // The value passed is 1 at each press, not a running total.
    m_Data->SetCounterAndReport(kCounter, 1);
    OpenURL(::Platform::GetLaunchSettings().bundle.socialPageUrl.c_str());
}
}
