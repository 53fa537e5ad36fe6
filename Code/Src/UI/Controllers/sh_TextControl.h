// One string shown in the text object whose "UI_ControlPart" is "Text"; the changers use it as their
// display. Every other object of its layout is always on. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <string>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class TextControl : public Orvane::UI::Control
{
public:
    TextControl();
    ~TextControl() override;

    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "TextControl-"; }
    // The text part is kept and not otherwise registered.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Keeps a copy (null as empty) and hands it to the text part's plain source, which rebuilds the text.
    void SetText(const char* text);
    const char* GetText() const { return m_Text.c_str(); }
    Orvane::Layout::CTextObject* GetTextPart() const { return m_TextPart; }

private:
    Orvane::Layout::CTextObject* m_TextPart = nullptr;
    std::string m_Text;
};
}
