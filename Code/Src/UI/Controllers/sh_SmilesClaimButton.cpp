// The smiles claim button: its parts, its look for the player's smiles, its plain press and release,
// and the linked objects that follow the transition's "Claim" slot.
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/sh_GameData.h"

#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::PhraseText;
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// The button's phrases are the game's common ones, found in the main dictionary.
constexpr unsigned kSmilesClaimPhraseLocation = 0;

// Handles both kinds of phrase source: the layout's own, told by its type id, and PhraseText, the
// kind SmilesClaimInstallPhrase installs. Null means that there is no source or that it is not a
// phrase.
const char* SmilesClaimPhraseId(const Orvane::Layout::CTextObject* text)
{
    const Orvane::Layout::ITextSource* source = text->GetTextSource();
    if (!source)
        return nullptr;
    if (source->GetTypeID() == Orvane::Layout::ITextSource::TypePhrase)
        return static_cast<const Orvane::Layout::CPhraseText*>(source)->GetPhraseID();
    if (const auto* phrase = dynamic_cast<const PhraseText*>(source))
        return phrase->GetPhraseID();
    return nullptr;
}

// A phrase text of the object's own phrase becomes its source; null, leaving the object as it is,
// for an object that is no text or whose phrase no dictionary has.
PhraseText* SmilesClaimInstallPhrase(IObject* object)
{
    if (object->GetTypeID() != IObject::TypeText)
        return nullptr;
    auto* text = static_cast<Orvane::Layout::CTextObject*>(object);
    const char* phraseId = SmilesClaimPhraseId(text);
    PhraseText* phrase =
        phraseId ? TextHelper::CreatePhraseText(phraseId, kSmilesClaimPhraseLocation) : nullptr;
    if (!phrase) {
        Plinth::Log("SmilesClaimButton: %s has no phrase of the dictionaries; its text stays as it is\n",
                    object->GetFullPath() ? object->GetFullPath() : "(unnamed)");
        return nullptr;
    }
    // The id was read from the old source, so the replacement comes only after the new phrase
    // exists. The returned pointer is good only as long as the text keeps this source.
    text->SetTextSource(phrase);
    return phrase;
}

Orvane::CSpineAnimation* SmilesClaimAnimationOf(IObject* object)
{
    auto* spine = object->GetTypeID() == IObject::TypeSpineAnim
                      ? dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object)
                      : nullptr;
    return spine ? spine->GetAnimation() : nullptr;
}
}

SmilesClaimButton::SmilesClaimButton() = default;
SmilesClaimButton::~SmilesClaimButton() = default;

void SmilesClaimButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                           Orvane::UI::Registry* registry)
{
    // The base sorts the object first, so these objects can also be text, notification or Spine
    // parts.
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (Orvane::UI::TextIs(id, "ClaimMultiplier")) {
        // Kept even if no phrase could be installed, so that Reset can still show or hide the
        // object.
        m_ClaimMultiplier = object;
        m_MultiplierPhrase = SmilesClaimInstallPhrase(object);
        if (m_MultiplierPhrase)
            m_MultiplierPhrase->SetInt(1);
    } else if (Orvane::UI::TextIs(id, "ProgressText")) {
        m_ProgressPhrase = SmilesClaimInstallPhrase(object);
    } else if (Orvane::UI::TextIs(id, "FillAnimation")) {
        m_FillAnimation = SmilesClaimAnimationOf(object);
    } else if (Orvane::UI::TextIs(id, "TransitionAnimation")) {
        m_TransitionAnimation = SmilesClaimAnimationOf(object);
        // Registering a transition object again replaces the chain instead of adding to it. The
        // colour and scale stored below are the base values Update starts from on each call.
        m_LinkedObjects.clear();
        for (IObject* linked : KettleCore::Utilities::LayoutHelper::GetDownLinkChain(object))
            m_LinkedObjects.push_back(
                LinkedObject{linked->GetEffectiveColor(), linked->GetEffectiveScale(), linked});
    }
}

// Does not call the smart button's Reset, since the state here follows from the number of claims
// and not from m_Enabled. Without player data all amounts are zero and the button is disabled.
void SmilesClaimButton::Reset()
{
    for (int state : {StateIdle, StateFocused, StateDisabled, StateHover, StateActive})
        if (Orvane::UI::ControlState* found = FindState(state))
            for (IObject* object : found->objects)
                object->SetVisible(false);
    ShowParts(m_AlwaysOnObjects, true);
    m_Inside = false;
    m_Pressed = false;
    m_OutPlayed = false;

    const GameData* data = GameData::GetInstance();
    const int32_t smiles = data ? data->GetSmiles() : 0;
    const int32_t perClaim = data ? data->GetSmilesPerGemsClaim() : 0;
    const int32_t gemsPerClaim = data ? data->GetGemsPerClaim() : 0;
    // Integer division counts whole exchanges: 250 smiles at 100 per claim give 2 claims, and with
    // 5 gems per claim the multiplier text gets 10. A rate of zero gives no claims instead of a
    // division by zero.
    const int32_t claims = perClaim != 0 ? smiles / perClaim : 0;

    if (m_MultiplierPhrase)
        m_MultiplierPhrase->SetInt(claims * gemsPerClaim);
    if (m_ProgressPhrase)
        m_ProgressPhrase->SetString(
            (TextHelper::GetNumberPlacementText(smiles) + "/" + TextHelper::GetNumberPlacementText(perClaim))
                .c_str());
    // Must follow ShowParts, which would show the object again if it is among the always-on
    // objects. A single claim hides it.
    if (m_ClaimMultiplier)
        m_ClaimMultiplier->SetVisible(claims > 1);

    // Look and enabled flag are set from the same count, so the next input frame finds them in
    // agreement and has no state to correct.
    SetButtonState(claims == 0 ? StateDisabled : StateIdle, false);
    SetEnabled(claims != 0);

    // The progress is a fraction: 40 smiles of 100 pose the animation at 0.4.
    if (m_FillAnimation)
        m_FillAnimation->ApplyAnimationAtProgress(
            kFillAnimationName,
            perClaim != 0 ? static_cast<float>(smiles) / static_cast<float>(perClaim) : 0.0f);

    // Update may have left these texts faded with the slot's alpha, so they are made opaque again.
    // Linked objects that are not texts are left as they are.
    for (const LinkedObject& linked : m_LinkedObjects)
        if (linked.object->GetTypeID() == IObject::TypeText) {
            auto* text = static_cast<Orvane::Layout::CTextObject*>(linked.object);
            text->SetAlphaF(1.0f);
            text->Refresh();
            TextHelper::PrepareFontObject(text);
        }
}

void SmilesClaimButton::HandleInput(Orvane::CMappedInput& input)
{
    // Passing false also turns the hold branch off, so a release inside runs the action even if a
    // registered hold animation has switched hold mode on.
    HandlePressAndRelease(input, false);
}

void SmilesClaimButton::Update(float)
{
    if (!m_TransitionAnimation)
        return;
    // Without the slot the linked objects keep their last scale and colour, but the check for the
    // end of "Out" below still runs.
    if (Spine::Slot* slot = m_TransitionAnimation->FindSlot(kClaimSlot)) {
        Vector2 position{};
        Vector2 scale{};
        Vector2 size{};
        float angle = 0.0f;
        uint32_t colour = 0;
        // Of the values filled in here only the scale and the colour are used; the linked objects
        // are not moved or turned.
        m_TransitionAnimation->GetSlotGeometry(slot, position, scale, angle, colour, size);
        if (m_CompensateWorldScale) {
            // Both axes are divided by the one vertical scale, which keeps the slot's proportions:
            // a slot scale of 1.0 under a world scale of 0.8 becomes 1.25.
            const float worldScale = KettleCore::Render::MatrixUpdater::GetWorldMatrix()->m[5];
            // A degenerate world matrix would blow the objects up to infinity; keep the slot's scale.
            if (worldScale != 0.0f) {
                scale.x /= worldScale;
                scale.y /= worldScale;
            }
        }
        // The alpha is the top byte of the packed colour: 0x80FFFFFF gives 128.
        const auto alpha = static_cast<uint8_t>((colour >> 24) & 0xFFu);
        for (const LinkedObject& linked : m_LinkedObjects) {
            // Multiplying the stored scale, not the current one, keeps the result from growing
            // call by call: 0.5 with a slot scale of 1.2 is 0.6 every time.
            linked.object->SetScale(
                Vector2{linked.initialScale.x * scale.x, linked.initialScale.y * scale.y});
            linked.object->SetColor(
                RGBA(linked.initialColour.r, linked.initialColour.g, linked.initialColour.b, alpha));
        }
    }
    if (m_OutPlayed && !m_TransitionAnimation->IsPlaying(kTransitionTrack))
        m_OutPlayed = false;
}

// The flag set here is cleared only by Update, once the track has stopped, or by Reset. If neither
// runs, further calls do nothing.
void SmilesClaimButton::PlayOut()
{
    if (!m_TransitionAnimation || !m_Visible || m_OutPlayed)
        return;
    m_OutPlayed = true;
    m_TransitionAnimation->SetAnimation(kOutAnimation, false, kTransitionTrack);
}

// Call this after the transition object has registered: without the animation the handler is
// dropped, not kept for later.
void SmilesClaimButton::SetTransitionEventHandler(const TransitionEventHandler& handler)
{
    if (!m_TransitionAnimation)
        return;
    // The old handler is removed first, so that the event does not reach both.
    if (m_HandlerRegistered)
        m_TransitionAnimation->UnregisterEventFunction(kOutEvent);
    m_TransitionAnimation->AddEventFunction(kOutEvent, &handler, nullptr);
    m_HandlerRegistered = true;
}
}
