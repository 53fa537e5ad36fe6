// The piggy bank's info pages: the tiers' values, the idling banks, the swipe and the way back.
#include "Src/Map/sh_PopupPiggyInfo.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_TouchConditions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// The ids the layout's texts must have, such as "CoinsText_1". BindObjects stores texts under
// these names and ShowTierValues looks them up by the same names, so a change has to be made in
// both.
constexpr const char* kPiggyInfoTextFormats[] = {"CoinsText_%d", "GemsText_%d", "PiggyValue_%d"};
// Limits both the binding and the filling of texts; a page with a fourth tier needs this raised.
constexpr int32_t kPiggyInfoShownTiers = 3;

// Builds object ids and property paths alike. The format must take one int, and a result beyond 31
// characters would be cut.
std::string PiggyInfoName(const char* format, int32_t tier)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, tier);
    return name;
}

// The game context's pressed and released touch ids; the engine's own ids without a context.
void PiggyInfoTouchIds(int32_t& pressed, int32_t& released)
{
    // The engine's ids are set first, so both outputs are valid even when there is no context to
    // replace them.
    pressed = TOUCH_PRESSED;
    released = TOUCH_RELEASED;
    if (const GameContext* context = GameContext::GetInstance()) {
        pressed = context->GetTouchActionIds().pressed;
        released = context->GetTouchActionIds().released;
    }
}
}

PopupPiggyInfo::PopupPiggyInfo() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent("OFFER_REMOVED");
}

PopupPiggyInfo::~PopupPiggyInfo()
{
    // Undoes the constructor's registration, so that no event is sent to a destroyed page.
    UnregisterAsEventHandler();
}

const char* PopupPiggyInfo::OtherPage(const char* page)
{
    return Orvane::UI::TextIs(page, kPage1) ? kPage2 : kPage1;
}

void PopupPiggyInfo::OnLayoutCreated()
{
    BindObjects();
    // Returning true marks the back key as handled: it leads to the main popup instead of closing
    // the page.
    SetBackCallback([this] {
        SwitchTo(PopupPiggyBankMain::kUnitId);
        return true;
    });
}

// Sorts the layout's objects by id into the two maps and the idle sound. The pointers belong to
// the layout and are dropped again in Deactivate and DestroyLayout. Each page may have just some
// of the ids, so users of the maps must expect gaps.
void PopupPiggyInfo::BindObjects()
{
    ForEachIdentifiedObject([this](IObject* object, const char* id) {
        // Compares the nine letters of "PiggyAnim" alone, so any ending is accepted and each bank
        // picture is kept under its full id.
        if (std::strncmp(id, "PiggyAnim", 9) == 0) {
            if (Orvane::Layout::CSpineAnimObject* spine = SpineObjectOf(object, id))
                m_PiggyAnims[id] = spine;
        } else if (Orvane::UI::TextIs(id, "SoundIdle")) {
            m_SoundIdle = SoundObjectOf(object, id);
        } else {
            // The id must equal one of the nine built names exactly; an object with any other id
            // is passed over.
            for (int32_t tier = 1; tier <= kPiggyInfoShownTiers; ++tier)
                for (const char* format : kPiggyInfoTextFormats)
                    if (PiggyInfoName(format, tier) == id) {
                        // An object that is no text is left out of the map, and ShowTierValues
                        // then skips it like a missing one.
                        if (IObject* text = TextHelper::CastTextObjectAndPrepare(object))
                            m_Texts[id] = static_cast<Orvane::Layout::CTextObject*>(text);
                        else
                            Plinth::Log("PopupPiggyInfo %s: %s is no text object, it shows no value\n",
                                        GetId(), id);
                    }
        }
    });
}

void PopupPiggyInfo::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    // Deactivation forgets the objects while a kept layout stays.
    if (m_Texts.empty() && m_PiggyAnims.empty())
        BindObjects();
    // Each picture starts its loop at its own offset, which keeps the banks from moving in step. A
    // picture without an "Idle" animation is left as it is.
    for (const auto& [id, object] : m_PiggyAnims) {
        Orvane::CSpineAnimation* animation = object->GetAnimation();
        if (!animation || !animation->DoesAnimationExist("Idle"))
            continue;
        // The offset comes from the layout and is forced into 0 to 1: 1.7 becomes 1 and -0.2
        // becomes 0. NaN is tested separately because clamp would hand it through.
        const float offset = GetObjectFloatProperty(object, "AnimationOffset", 0.0f);
        animation->SetAnimationFrom("Idle", true, 0,
                                    std::isfinite(offset) ? std::clamp(offset, 0.0f, 1.0f) : 0.0f);
    }
    PlayLayoutSound(m_SoundIdle);
    ShowTierValues();
}

// Runs at each activation, so the pages show the offer's present values. Without the offer the
// texts keep what they had.
void PopupPiggyInfo::ShowTierValues()
{
    const OfferManager* offers = OfferManager::GetInstance();
    const int32_t offerId = PopupPiggyBankMain::GetPiggyBankOfferId();
    if (!offers || !offers->HasOffer(offerId))
        return;
    // The offer's tier count is the server's; the pages have texts for their own tiers only.
    const int32_t maxTier = std::min(offers->GetIntProperty(offerId, "maxTier"), kPiggyInfoShownTiers);
    // An offer with five tiers fills three; one with two tiers leaves the texts of tier 3
    // untouched.
    for (int32_t tier = 1; tier <= maxTier; ++tier) {
        const std::string path = PiggyInfoName("tiers/%d", tier);
        // Pairs the id of a text with the offer property it shows, so coins and gems share the
        // loop below.
        const struct
        {
            const char* format;
            const char* key;
        } counts[] = {{"CoinsText_%d", "coins"}, {"GemsText_%d", "gems"}};
        for (const auto& count : counts) {
            const auto found = m_Texts.find(PiggyInfoName(count.format, tier));
            // A text that is not on this page is skipped and the other one is still filled.
            if (found == m_Texts.end())
                continue;
            const std::string value =
                std::to_string(offers->GetIntProperty(offerId, count.key, path.c_str()));
            TextHelper::SetPlainText(found->second, "@ %s", value.c_str());
        }
        const auto worth = m_Texts.find(PiggyInfoName("PiggyValue_%d", tier));
        if (worth == m_Texts.end())
            continue;
        const int32_t display = offers->GetIntProperty(offerId, "value_display", path.c_str());
        // A "value_display" of -1 means there is no worth to show. Visibility is set in both
        // cases, so that a text hidden earlier comes back once the offer has a value.
        worth->second->SetVisible(display != -1);
        if (display != -1)
            TextHelper::UpdateTextWithInt(worth->second, display);
    }
}

// A swipe is put together over several calls: the press stores where it began, and the release
// measures the distance. An inactive page leaves all input to the base class.
bool PopupPiggyInfo::ProcessInput(Orvane::CMappedInput& input)
{
    if (IsActive()) {
        int32_t pressed = -1;
        int32_t released = -1;
        PiggyInfoTouchIds(pressed, released);
        const Orvane::CMappedInput::Pointer* press = input.GetPointer(pressed);
        const Orvane::CMappedInput::Pointer* release = input.GetPointer(released);
        // While a swipe runs, further presses are ignored; otherwise a held finger would keep
        // moving the start and the distance would shrink to nothing.
        if (press && !m_IsSwiping) {
            m_IsSwiping = true;
            m_SwipeStartX = press->x;
        } else if (release && m_IsSwiping) {
            // Cleared for short moves as well, so the next press starts a new swipe.
            m_IsSwiping = false;
            // With the threshold of 0.1, a press at 0.80 and a release at 0.65 turn the page,
            // while a release at 0.72 does not and goes on to the controls. The direction does not
            // matter, as there are two pages and both ways lead to the other one.
            if (std::fabs(release->x - m_SwipeStartX) > m_SwipeThreshold) {
                SwitchTo(OtherPage(GetId()));
                return true;
            }
        }
    }
    return BaseUnit::ProcessInput(input);
}

void PopupPiggyInfo::SwitchTo(const char* target)
{
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        // The request lives on the stack and is valid just for the duration of the call.
        Orvane::UI::ActionParameters request(GetId(), target, false, false, false, nullptr, "", 0);
        dialogs->SwitchUnit(&request);
    }
}

int32_t PopupPiggyInfo::HandleEvent(const Orvane::CEvent& event)
{
    // Events of another class carry no name or arguments to read here and are passed over.
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game || !Orvane::UI::TextIs(game->GetName(), "OFFER_REMOVED"))
        return 1;
    int32_t id = 0;
    // The bank's id is looked up at this moment, so the match depends on the offer still being
    // listed when the event arrives.
    if (game->TryGetArg("ID", id) && id == PopupPiggyBankMain::GetPiggyBankOfferId() && IsActive())
        HideThroughDialogs(false);
    return 1;
}

void PopupPiggyInfo::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    // The empty maps are also the sign by which Activate knows that it has to bind again.
    m_Texts.clear();
    m_PiggyAnims.clear();
    StopLayoutSound(m_SoundIdle);
    // A press left open here would otherwise be finished by a release in the next showing,
    // measured from an old start.
    m_IsSwiping = false;
}

void PopupPiggyInfo::DestroyLayout()
{
    // Dropped before the base class destroys the layout, since the pointers would dangle
    // afterwards.
    m_Texts.clear();
    m_PiggyAnims.clear();
    m_SoundIdle = nullptr;
    BaseUnit::DestroyLayout();
}
}
