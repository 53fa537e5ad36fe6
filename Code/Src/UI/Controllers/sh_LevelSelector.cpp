// A level entry of the level selection list.
#include "Src/UI/Controllers/sh_LevelSelector.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameData.h"

#include <cstdio>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Shows one level as the player data has it. Registration and OnLayoutAttached collect the
// layout's objects and buttons, SetLevel assigns the level, and Reset builds the look, starting
// from locked without stars and letting Refresh raise it to unlocked or completed. SetLevel
// updates the texts and button arguments but not the look, which follows at the next Reset or
// Refresh. Changes of state go through SetSelectorState, which also enables or disables the child
// controls.
constexpr const char* kLevelSelectorObjectId = "UI_ObjectID";
constexpr const char* kLevelSelectorLevelText = "LevelNr";
constexpr const char* kLevelSelectorGreenFrame = "GreenFrame";
constexpr const char* kLevelSelectorHighlight = "HighlightAnim";
constexpr const char* kLevelSelectorStars[] = {"StarYellow_1", "StarYellow_2", "StarYellow_3"};

void LevelSelectorSetArguments(Orvane::UI::Control* button, const char* arguments)
{
    Orvane::UI::Action* action = button ? button->GetAction() : nullptr;
    if (action)
        action->GetParameters()->SetArguments(arguments);
}

void LevelSelectorShow(Orvane::Layout::IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}
}

LevelSelector::LevelSelector() = default;

LevelSelector::~LevelSelector() = default;

void LevelSelector::Reset()
{
    SliderObject::Reset();
    // The locked defaults must come before Refresh, because Refresh returns early for a level not
    // yet unlocked, or without its data, and leaves the look as it finds it.
    SetSelectorState(StateLocked);
    SetStars(0);
    if (m_GoToLevelButton)
        m_GoToLevelButton->SetVisible(false);
    if (m_GoToLevelPopupButton)
        m_GoToLevelPopupButton->SetVisible(true);
    Refresh();
    SetGreenFrameVisible(false);
    SetHighlightAnimVisible(false);
}

void LevelSelector::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                       Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kLevelSelectorObjectId);
    if (!id)
        return;
    if (Orvane::UI::TextIs(id, kLevelSelectorLevelText)) {
        if (Orvane::Layout::IObject* text = TextHelper::CastTextObjectAndPrepare(object))
            m_LevelNumberTexts.push_back(static_cast<Orvane::Layout::CTextObject*>(text));
        return;
    }
    // The map is keyed from 1 while the name table starts at 0: "StarYellow_2" sits at index 1 and
    // is stored under 2.
    for (int32_t star = 1; star <= kMaxStars; ++star)
        if (Orvane::UI::TextIs(id, kLevelSelectorStars[star - 1])) {
            m_StarObjects[star] = object;
            return;
        }
    if (Orvane::UI::TextIs(id, kLevelSelectorGreenFrame))
        m_GreenFrame = object;
    else if (Orvane::UI::TextIs(id, kLevelSelectorHighlight))
        m_HighlightAnim = object;
}

void LevelSelector::OnLayoutAttached()
{
    for (const auto& [name, child] : GetChildren()) {
        // A child with the right name but another class gives null, which the code using either
        // button allows for.
        if (Orvane::UI::TextIs(name.c_str(), kGoToLevelPopupButton))
            m_GoToLevelPopupButton = dynamic_cast<SmartButton*>(child.get());
        else if (Orvane::UI::TextIs(name.c_str(), kGoToLevelButton))
            m_GoToLevelButton = dynamic_cast<SmartButton*>(child.get());
    }
}

LevelSelector* LevelSelector::Clone() const
{
    // The cast relies on CreateEmpty, which is overridden to make a LevelSelector.
    return static_cast<LevelSelector*>(SliderObject::Clone());
}

void LevelSelector::Refresh()
{
    const GameData* data = GameData::GetInstance();
    if (!m_GameplayManager || !data)
        return;
    const int32_t location = m_GameplayManager->GetCurrentLocation();
    // With 7 as the last unlocked level, level 8 returns here and keeps the locked look from
    // Reset, while level 5 with 3 stored stars becomes unlocked and then completed.
    if (m_Level > data->GetLastUnlockedLevel(location))
        return;
    SetSelectorState(StateUnlocked);
    SetStars(data->GetStoredLevelStars(location, m_Level));
    // Tests the shown stars, not the stored ones, because SetStars refuses numbers above
    // kMaxStars: a stored 5 right after a Reset leaves 0 shown and the entry merely unlocked.
    if (m_ShownStars == kMaxStars)
        SetSelectorState(StateCompleted);
    if (m_GoToLevelPopupButton)
        m_GoToLevelPopupButton->SetVisible(true);
    SetLevelNumberText(m_Level);
}

void LevelSelector::SetLevel(GameplayManager* gameplayManager, int32_t level)
{
    m_GameplayManager = gameplayManager;
    m_Level = level;
    SetGoToArguments(level);
    SetLevelNumberText(level);
}

void LevelSelector::SetGoToArguments(int32_t level)
{
    // Sixteen characters hold any int32_t: the longest, -2147483648, takes 11 and the terminator
    // one more.
    char arguments[16];
    std::snprintf(arguments, sizeof arguments, "%d", level);
    LevelSelectorSetArguments(m_GoToLevelButton, arguments);
    LevelSelectorSetArguments(m_GoToLevelPopupButton, arguments);
}

void LevelSelector::SetLevelNumberText(int32_t number)
{
    for (Orvane::Layout::CTextObject* text : m_LevelNumberTexts)
        TextHelper::UpdateTextWithInt(text, number);
}

void LevelSelector::SetSelectorState(int state)
{
    SetState(state, true);
    // Reaches every child, not just the two level buttons, so a subclass that needs one of them
    // working in a locked entry must enable it again afterwards.
    SetChildrenEnabled(state != StateLocked);
}

void LevelSelector::SetChildrenEnabled(bool enabled)
{
    for (const auto& entry : GetChildren())
        entry.second->SetEnabled(enabled);
}

void LevelSelector::SetStars(int32_t stars)
{
    // Stars come from the saved player data, which may have been altered.
    if (stars > kMaxStars) {
        Plinth::Log("LevelSelector %s: %d stars for level %d; the stars are left as they were\n", GetName(),
                    stars, m_Level);
        return;
    }
    m_ShownStars = stars;
    // With 2 stars, objects 1 and 2 show and object 3 hides; 0 hides them all.
    for (const auto& [star, object] : m_StarObjects)
        object->SetVisible(star <= stars);
}

void LevelSelector::SetGreenFrameVisible(bool visible)
{
    LevelSelectorShow(m_GreenFrame, visible);
}

void LevelSelector::SetHighlightAnimVisible(bool visible)
{
    LevelSelectorShow(m_HighlightAnim, visible);
}

Orvane::UI::Action* LevelSelector::GetPopupButtonAction() const
{
    return m_GoToLevelPopupButton ? m_GoToLevelPopupButton->GetAction() : nullptr;
}

Orvane::Layout::IObject* LevelSelector::GetStarObject(int32_t star) const
{
    const auto found = m_StarObjects.find(star);
    return found == m_StarObjects.end() ? nullptr : found->second;
}
}
