// A board showing one integer grouped by thousands in the current language's separator, optionally after
// a prefix ("x1,500"). The number goes into the layout's text object whose "UI_ControlPart" is "Text";
// a board without one shows nothing. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class ScoreBoard : public Orvane::UI::Control
{
public:
    ScoreBoard();
    ~ScoreBoard() override;

    void HandleInput(Orvane::CMappedInput&) override {}
    // Hides the text when the board is hidden but the text was shown by someone else.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "ScoreBoard-"; }
    // The "Text" part is prepared and shows the current value; every object is kept always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Writes the value unless it is the one shown and force is false. With a null prefix nothing is
    // written, but the value is still taken as shown. Nothing at all without a text object.
    virtual void SetValue(int value, bool force);
    // Not copied: the text must outlive the board. Shown from the next SetValue that writes.
    virtual void SetPrefix(const char* prefix);

    int GetValue() const { return m_ShownValue; }
    Orvane::Layout::CTextObject* GetTextObject() const { return m_Text; }

protected:
    Orvane::Layout::CTextObject* m_Text = nullptr;
    int m_ShownValue = 0;
    const char* m_Prefix = "";
};
}
