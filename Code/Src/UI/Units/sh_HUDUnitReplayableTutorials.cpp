// The replay HUD unit.
#include "Src/UI/Units/sh_HUDUnitReplayableTutorials.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"

#include <cstring>

namespace Skyhaul
{
using KettleCore::Utilities::TextHelper;

namespace
{
// Accepts null, so Activate can pass the result of each indicator getter straight in.
void ReplayHudHideControl(Orvane::UI::Control* control)
{
    if (!control)
        return;
    control->SetVisible(false);
    control->SetEnabled(false);
}
}

HUDUnitReplayableTutorials::HUDUnitReplayableTutorials() = default;

HUDUnitReplayableTutorials::~HUDUnitReplayableTutorials() = default;

void HUDUnitReplayableTutorials::OnLayoutCreated()
{
    // A deferred layout is made again at each activation; the last one's text went with it.
    m_TutorialNumber = nullptr;
    Orvane::Layout::CLayout2D* layout = GetLayout();
    Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!root)
        return;
    // Only direct children of the root are examined; an object nested in a further container is
    // neither found nor scaled.
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        const char* objectId = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (objectId && std::strcmp(objectId, kTutorialNumberId) == 0) {
            m_TutorialNumber =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
            // Shows 0 of 0 until Activate or OnLevelStart supplies real numbers. If several
            // children carry the id, the last one decides the member, even when it is not a text
            // object.
            if (m_TutorialNumber)
                TextHelper::FormatText(m_TutorialNumber, 0, 0);
            else
                Plinth::Log("HUDUnitReplayableTutorials %s: %s is not a text object\n", GetId(),
                            object->GetFullPath());
        }
        if (GetObjectBoolProperty(object, kScaleDownProperty, false)) {
            // Multiplied, not set: the layout's own scale of the object is kept in proportion.
            const float scale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
            // The vertical factor serves both axes, which keeps the proportions. With a world
            // scale of 0.5, an object of scale 0.8 at offset (100, 40) ends at scale 0.4 and
            // offset (50, 20). A second pass over the same layout would shrink it again, so this
            // belongs to layout creation and not to activation.
            const Vector2 current = object->GetEffectiveScale();
            const Vector2 offset = object->GetOffset();
            object->SetScale(Vector2{current.x * scale, current.y * scale});
            object->SetOffset(Vector2{offset.x * scale, offset.y * scale});
            object->Refresh();
        }
    }
}

void HUDUnitReplayableTutorials::Activate(bool fade)
{
    // The base goes first because activation may create the layout, and the buttons and text used
    // below come from it.
    HUDUnit::Activate(fade);

    if (Orvane::UI::Action* run = FindReplayAction(kRunAction)) {
        const struct
        {
            const char* button;
            const char* arguments;
        } runs[] = {{kNextButton, "Next"}, {kPreviousButton, "Previous"}, {kCurrentButton, "Current"}};
        for (const auto& entry : runs) {
            Orvane::UI::Control* button = GetControl(entry.button);
            if (!button)
                continue;
            // Each button gets its own copy because the arguments differ: set on the shared
            // action, they would end as "Current" for all three. This relies on a copied action
            // having parameters of its own.
            auto* action = new Orvane::UI::Action(*run);
            action->GetParameters()->SetArguments(entry.arguments);
            button->SetAction(action);
        }
    }
    if (Orvane::UI::Action* exit = FindReplayAction(kExitAction))
        if (Orvane::UI::Control* close = GetControl(kCloseButton))
            close->SetAction(new Orvane::UI::Action(*exit));

    // Without a tutorial manager the text simply stays as it was; no message is logged on this
    // path.
    if (m_TutorialNumber)
        if (const TutorialManager* tutorials = TutorialManager::GetInstance())
            ShowTutorialNumber(tutorials->GetReplayLevel());

    if (CartSliderControl* slider = GetMovementSlider()) {
        ReplayHudHideControl(slider->GetTrashIndicatorForward());
        ReplayHudHideControl(slider->GetTrashIndicatorBackward());
        ReplayHudHideControl(slider->GetOrderIndicatorForward());
        ReplayHudHideControl(slider->GetOrderIndicatorBackward());
    }
}

void HUDUnitReplayableTutorials::OnLevelStart(int32_t level)
{
    HUDUnit::OnLevelStart(level);
    // A start that arrives while the HUD is hidden is not shown; the next Activate asks the
    // tutorial manager for the replay level instead.
    if (IsActive() && m_TutorialNumber)
        ShowTutorialNumber(level);
}

// Needs a non-null m_TutorialNumber and does not check it; both callers do.
void HUDUnitReplayableTutorials::ShowTutorialNumber(int32_t level)
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    if (!tutorials) {
        Plinth::Log("HUDUnitReplayableTutorials %s: no tutorial manager to number level %d\n", GetId(),
                    level);
        return;
    }
    TextHelper::FormatText(m_TutorialNumber, tutorials->GetReplayableTutorialIndex(level),
                           tutorials->GetAvailableReplayableTutorialsCount());
}

Orvane::UI::Action* HUDUnitReplayableTutorials::FindReplayAction(const char* name) const
{
    const GameContext* context = GameContext::GetInstance();
    const Orvane::UI::Manager* ui = context ? context->GetUIManager() : nullptr;
    const Orvane::UI::Registry* registry = ui ? ui->GetRegistry() : nullptr;
    // Each step towards the registry may be null, for instance before the game context exists, and
    // the search then falls through to the unit's own actions.
    if (Orvane::UI::Action* action = registry ? registry->FindAction(name) : nullptr)
        return action;
    return FindAction(name);
}
}
