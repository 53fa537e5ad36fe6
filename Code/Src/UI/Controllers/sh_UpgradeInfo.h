// One stat row of the upgrade dialogs: a stat of the item with its value now ("FromText"), an arrow
// ("StatsArrow") and its value after the next upgrade ("ToText") when the upgrade changes it, or the
// single value that stays ("IdleText"). A value of 888 (the number, or the text "888") is unlimited and
// shows the infinity mark of its kind ("InfinityFrom", "InfinityTo", "InfinityIdle") instead. Every
// object with a string property "UpgradeStatType" is an icon shown only for the stat of that name.
// A row works with numbers or with ready-made texts; any of its objects may be missing from the
// layout, and a missing one is simply not shown. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <map>
#include <string>
#include <unordered_map>

namespace Orvane::Layout
{
class CTextObject;
class IObject;
}

namespace Skyhaul
{
class UpgradeInfo : public Orvane::UI::Control
{
public:
    // The kinds that index a row's values; idle is always set together with from.
    enum EKind
    {
        KindFrom = 0,
        KindTo = 1,
        KindIdle = 2,
    };
    static constexpr int kKindCount = 3;
    // A value of -1 means "no value"; 888 (or the text "888") means unlimited.
    static constexpr float kNoValue = -1.0f;
    static constexpr float kInfiniteValue = 888.0f;
    static constexpr const char* kInfiniteText = "888";
    static constexpr const char* kNoText = "-";
    static constexpr const char* kStatTypeProperty = "UpgradeStatType";

    UpgradeInfo();
    ~UpgradeInfo() override;

    // The host object takes the control's visible flag as it is now, then the control is hidden. A
    // filled row thus survives one reset and is hidden by the next.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "UpgradeInfo-"; }
    // Binds the row's objects by "UI_ObjectID" and the stat-type icons, inside scene objects too.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Numeric mode: shows the row (control and host), values formatted "%.0f" when whole, else
    // "%.1f"; -1 is no value. A null stat counts as "".
    void SetValues(const char* stat, float from, float to);
    // Text mode: the texts as they are ("-" is a text, but never counts as a change). Null texts
    // count as "" and are logged.
    void SetTexts(const char* stat, const char* fromText, const char* toText);

    float GetFromValue() const;
    float GetToValue() const;
    // Set the from (and idle) or the to value and its text; the layout is not updated, the caller
    // calls UpdateLayout afterwards.
    void SetFromValue(float value);
    void SetToValue(float value);
    const std::string& GetStatName() const { return m_StatName; }

    // Which of arrow, texts and infinity marks show, from the numbers (true) or the texts (false).
    void UpdateLayout(bool numeric);

    // A new row on a clone of the given row's host object, initialised with the clone's sub-layout and
    // the given row's input ids and registry. The caller owns both the row and the clone (the row's
    // GetHostObject), names the clone and adds it to its layout. Null, logged, when the row is null,
    // is not an UpgradeInfo or has no host object.
    static UpgradeInfo* CreateCopy(Orvane::UI::Control* row);

private:
    void RegisterRowObject(Orvane::Layout::IObject* object);
    void SetValueNumber(int kind, float value);
    void SetValueText(int kind, const char* text);
    // Step shared by both modes: the row and its host shown, the control's states back to Idle.
    void ShowRow(const char* stat);
    void ShowStatTypeObjects();
    static void ShowBound(Orvane::Layout::IObject* object, bool visible);

    std::map<int, float> m_Values;
    std::map<int, std::string> m_Texts;
    std::map<int, bool> m_IsInfinite;
    std::string m_StatName;
    std::map<int, Orvane::Layout::CTextObject*> m_ValueTexts;
    std::map<int, Orvane::Layout::IObject*> m_InfinityMarks;
    Orvane::Layout::IObject* m_StatsArrow = nullptr;
    std::unordered_multimap<std::string, Orvane::Layout::IObject*> m_StatTypeObjects;
};
}
