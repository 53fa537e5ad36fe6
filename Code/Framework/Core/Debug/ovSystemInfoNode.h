// The system-information box: a scene node that prints its text centred on the screen over a
// half-transparent black box. The text is emptied every frame and refilled by whoever adds lines
// during it; while it is empty nothing is drawn.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"
#include "Plinth/CString.h"
#include "Plinth/PlinthMath.h"

class CFont;

namespace Orvane
{
class CSystemInfoNode : public ISceneNode
{
public:
    static constexpr const char* kInitialText = "Test system text!";

    // The font is not owned; without one nothing is drawn.
    CSystemInfoNode(const char* name, CFont* font);

    // Appends the text and a line break.
    void AddLine(const char* text);
    void ClearText() { m_Text = ""; }
    void Reset() override { ClearText(); }
    void Render() override;

    const CString& GetText() const { return m_Text; }

private:
    Plinth::V2 m_Position{2048.0f, 2048.0f};
    CString m_Text;
    CFont* m_Font;
};
}
