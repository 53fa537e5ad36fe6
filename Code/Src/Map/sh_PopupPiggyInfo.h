// The piggy bank's two info pages "PiggyPopUp_Page1" and "PiggyPopUp_Page2", units of this one class:
// every tier's coins, gems and worth, the bank pictures idling out of step, a horizontal swipe turning
// the page and the back key returning to the main popup. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <map>
#include <string>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
}

namespace Skyhaul
{
class PopupPiggyInfo : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kPage1 = "PiggyPopUp_Page1";
    static constexpr const char* kPage2 = "PiggyPopUp_Page2";
    static constexpr const char* kHandlerName = "PiggyInfo";
    // Horizontal distance in pointer units a release must exceed to turn the page.
    static constexpr float kSwipeThreshold = 0.1f;

    // Registers the handler and subscribes to "OFFER_REMOVED".
    PopupPiggyInfo();
    ~PopupPiggyInfo() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    void OnLayoutCreated() override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    // Forgets the layout's objects before they go.
    void DestroyLayout() override;
    // The swipe is read before the controls get the input.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // "OFFER_REMOVED" of the bank's offer hides the active page. Always non-zero.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The page a swipe leads to: page 2 from page 1, page 1 from any other.
    static const char* OtherPage(const char* page);

private:
    void BindObjects();
    void ShowTierValues();
    void SwitchTo(const char* target);

    std::map<std::string, Orvane::Layout::CTextObject*> m_Texts;
    std::map<std::string, Orvane::Layout::CSpineAnimObject*> m_PiggyAnims;
    Orvane::Layout::CSoundObject* m_SoundIdle = nullptr;
    bool m_IsSwiping = false;
    float m_SwipeStartX = 0.0f;
    float m_SwipeThreshold = kSwipeThreshold;
};
}
