// The upgrade dialog's purchase and video step, the pictures moved between the picture and display
// layouts, and the level bar.
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Skyhaul
{
// Turns the buy action or a watched video into one step through the upgrade manager, then rebuilds
// what the dialog shows. Both paths first release the shown level's resources and hand the
// pictures back to the picture layout; FinishUpgrade then runs OnActivate, which takes the
// pictures out again for the new level, and moves the bar. The display layout only borrows its
// pictures: ShowItemPictures moves them in and ShowLevelObjects picks the visible ones, while
// ReleaseLevelObjects and ReturnItemPictures undo both.
void UpgradeDialog::OnUpgrade(Orvane::UI::ActionParameters* parameters)
{
    const std::string name = parameters && parameters->GetArguments() ? parameters->GetArguments() : "";
    if (!m_LayoutAccepted || !m_UpgradeManager) {
        Plinth::Log("UpgradeDialog %s: %s; \"%s\" is not bought\n", GetId(),
                    m_LayoutAccepted ? "no upgrade manager" : "its layout was refused", name.c_str());
        return;
    }
    ReleaseLevelObjects();
    ReturnItemPictures();
    FinishUpgrade(m_UpgradeManager->UpgradeApparatus(name.c_str(), m_AutoCookerOfferId));
}

void UpgradeDialog::OnUpgradeForVideo(Orvane::UI::ActionParameters* parameters)
{
    const std::string name = parameters && parameters->GetArguments() ? parameters->GetArguments() : "";
    if (!m_LayoutAccepted || !m_UpgradeManager) {
        Plinth::Log("UpgradeDialog %s: %s; the video step of \"%s\" is not granted\n", GetId(),
                    m_LayoutAccepted ? "no upgrade manager" : "its layout was refused", name.c_str());
        return;
    }
    // Without the return, ShowItemPictures would find none of this item's pictures to hide and
    // move, and the old level's picture would stay visible beside the new one.
    ReleaseLevelObjects();
    ReturnItemPictures();
    FinishUpgrade(m_UpgradeManager->UpgradeApparatusForVideo(name.c_str()));
}

// A refused payment has queued its popup with the manager; the dialog shows the unchanged step again.
void UpgradeDialog::FinishUpgrade(int result)
{
    if (result == UpgradeManager::kUpgraded) {
        if (m_UpgradeEffect)
            m_UpgradeEffect->EmitterStart();
        PlayUpgradeSound();
    }
    // From here on the steps run for a refused purchase too.
    for (const auto& entry : GetControlMap())
        entry.second->Reset();
    // The bar has to wait for OnActivate, which reads the new level: from level 1 to 2 of 4,
    // m_BarFill still holds 0.25 and GetBarFraction now gives 0.5.
    OnActivate();
    AnimateProgressBar();
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->RecaptureBackgroundShadow();
}

void UpgradeDialog::ShowItemPictures(const char* name)
{
    if (!m_PictureLayout || !m_DisplayLayout)
        return;
    // Matches are gathered first, because removing an object inside the walk would shift the
    // indices after it.
    std::vector<Orvane::Layout::IObject*> pictures;
    for (size_t i = 0; i < m_PictureLayout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = m_PictureLayout->GetObject(static_cast<int>(i));
        // Hides the pictures of other items and of all levels too; ShowLevelObjects makes the
        // wanted ones visible again.
        object->SetVisible(false);
        const char* item = GetObjectStringProperty(object, kPictureItemProperty, nullptr);
        if (item && name && std::strcmp(item, name) == 0)
            pictures.push_back(object);
    }
    for (Orvane::Layout::IObject* picture : pictures) {
        m_PictureLayout->RemoveObject(picture, false);
        m_DisplayLayout->AddObject(picture, true);
    }
}

// From the last to the first, each put at the front, so that they return in their order.
void UpgradeDialog::ReturnItemPictures()
{
    if (!m_PictureLayout || !m_DisplayLayout)
        return;
    // With A, B, C on display, C goes to the front first, then B, then A, so the picture layout
    // begins A, B, C. Counting down also keeps the remaining indices valid while objects are
    // removed.
    for (size_t i = m_DisplayLayout->GetObjectCount(); i-- > 0;) {
        Orvane::Layout::IObject* picture = m_DisplayLayout->GetObject(static_cast<int>(i));
        m_DisplayLayout->RemoveObject(picture, false);
        m_PictureLayout->InsertObject(picture, 0, true);
    }
}

void UpgradeDialog::ShowLevelObjects(int level)
{
    if (!m_DisplayLayout)
        return;
    for (size_t i = 0; i < m_DisplayLayout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = m_DisplayLayout->GetObject(static_cast<int>(i));
        // An object without the property reads as -1 and is shown at every level; one marked 1
        // stays hidden when level 2 is asked for.
        const int32_t objectLevel = GetObjectIntProperty(object, kPictureLevelProperty, -1);
        if (objectLevel != -1 && objectLevel != level)
            continue;
        object->SetVisible(true);
        object->RequestResources();
        // Remembered so that ReleaseLevelObjects releases exactly what was requested here.
        m_ShownLevelObjects.push_back(object);
    }
}

void UpgradeDialog::ReleaseLevelObjects()
{
    for (Orvane::Layout::IObject* object : m_ShownLevelObjects)
        object->ReleaseResources();
    // Clearing makes a second call release nothing.
    m_ShownLevelObjects.clear();
}

float UpgradeDialog::BarFraction(int32_t done, int32_t total)
{
    // Also keeps the division below from a zero total.
    if (total <= 0)
        return 1.0f;
    // The casts avoid an integer division, which would make 3 of 4 a 0. The clamp turns the -1 of
    // a locked item into an empty bar.
    return std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 1.0f);
}

float UpgradeDialog::GetBarFraction() const
{
    return BarFraction(m_Level, m_MaxLevel);
}

void UpgradeDialog::InitProgressBar()
{
    Orvane::CSpineAnimation* animation = m_Bar ? m_Bar->GetAnimation() : nullptr;
    if (!animation)
        return;
    // Kept as the starting point of the next AnimateProgressBar.
    m_BarFill = GetBarFraction();
    animation->ApplyAnimationAtProgress(kFillAnimation, m_BarFill);
}

// A fill still running starts the new one from where it has got to.
void UpgradeDialog::AnimateProgressBar()
{
    Orvane::CSpineAnimation* animation = m_Bar ? m_Bar->GetAnimation() : nullptr;
    if (!animation)
        return;
    float from = m_BarFill;
    if (animation->IsPlaying(0))
        from *= animation->GetAnimationProgress(0);
    const float to = GetBarFraction();
    animation->SetAnimationFromTo(kFillAnimation, false, 0, from, to);
    m_BarFill = to;
}

void UpgradeDialog::PlayUpgradeSound() const
{
    PlayLayoutSound(m_UpgradeSound);
}
}
