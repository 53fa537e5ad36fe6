// A counter badge on navigation and map buttons: a number on a small circle ("CircleSmall") for one
// character, on a big circle ("CircleBig") for more, in the text object "TextValue". A count of 0 shows
// nothing; a negative count shows its number without a circle; without numbers a plain small circle
// shows whatever the count. A new count shows at the next update of an enabled badge, or at Show (true)
// or Reset. The layout must hold all three objects; a badge missing one logs it and shows nothing.
// Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class Badge : public Orvane::UI::Control
{
public:
    Badge();
    ~Badge() override;

    // The control's reset, then the badge shows its count.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput&) override {}
    // Shows a changed count; a disabled badge keeps the change pending.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "Badge-"; }
    // Takes the three objects by "UI_ObjectID" and keeps every object always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Logs the objects the layout lacks, in one line with the unit being bound.
    void OnLayoutAttached() override;

    // Only a different count is a change; nothing on screen changes yet.
    void SetCount(int count);
    int GetCount() const { return m_Count; }
    // True shows the count now; false hides the number and both circles.
    void Show(bool show);
    void SetShowNumber(bool showNumber);
    bool GetShowNumber() const { return m_ShowNumber; }

private:
    bool IsComplete() const { return m_TextValue && m_CircleSmall && m_CircleBig; }
    // Those of the three objects the layout has.
    void HideParts();
    void Refresh();

    int m_Count = 1;
    bool m_Dirty = true;
    bool m_ShowNumber = true;
    Orvane::Layout::CTextObject* m_TextValue = nullptr;
    // Whatever object carries the text's id, so that a refused badge hides it too.
    Orvane::Layout::IObject* m_TextValueObject = nullptr;
    Orvane::Layout::IObject* m_CircleSmall = nullptr;
    Orvane::Layout::IObject* m_CircleBig = nullptr;
};
}
