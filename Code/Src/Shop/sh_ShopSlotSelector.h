// The candidates of the few places ("slots") of a shop popup: each control of the popup may stand for
// one slot for paying players and one for players who never paid, by the integer properties
// "Paying_SlotID", "Paying_Priority", "NotPaying_SlotID" and "NotPaying_Priority" of its host object
// (-1 or absent: none). A candidate may carry a trigger that answers whether it can show now (and may
// set it up, such as the product of a purchase button). The popup adds its controls, sets the triggers,
// then asks for each slot's pick. Controls are not owned. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace Orvane::UI
{
class Control;
}

namespace Skyhaul
{
class ShopSlotSelector
{
public:
    using Trigger = std::function<bool(Orvane::UI::Control*)>;

    ShopSlotSelector();
    ~ShopSlotSelector();

    // Files the control under its paying and non-paying slots, each slot by ascending priority, and
    // disables it and hides its host object, slot or not: only a pick is shown again, by the popup. A
    // fuel button first sells its host's "AdditionalIntProperty" pack (1 without one).
    void AddControl(Orvane::UI::Control* control);
    // Gives every candidate of both maps whose host's "UI_ObjectID" is the id that trigger, replacing an
    // earlier one.
    void SetTrigger(const char* controlId, const Trigger& trigger);
    // In the map of the player's paying status: the slot's first candidate, by priority, whose trigger
    // accepts it; candidates without a trigger are passed over. When none accepts, with fallbackToLast
    // and a candidate without a trigger in the slot, the slot's last candidate. Null otherwise, and for
    // a slot no candidate names. Without player data the player counts as never having paid.
    Orvane::UI::Control* SelectControl(int slot, bool fallbackToLast) const;

private:
    struct Candidate
    {
        Orvane::UI::Control* control;
        int priority;
        Trigger trigger;
    };
    using SlotMap = std::map<int, std::vector<Candidate>>;

    static void File(SlotMap& slots, Orvane::UI::Control* control, int slot, int priority);

    SlotMap m_Paying;
    SlotMap m_NotPaying;
};
}
