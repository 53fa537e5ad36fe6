// Stand-in for the tips manager, the bridge between the start screen's tip text and the tips script that
// picks a loading tip: it gives the tip text object a plain text source of its own and records its calls
// in StandInLog. There is no tips script behind it yet, so it never shows a tip. Main thread only.
#pragma once

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class TipsManager
{
public:
    TipsManager();
    ~TipsManager();
    TipsManager(const TipsManager&) = delete;
    TipsManager& operator=(const TipsManager&) = delete;

    // Non-null: a new empty plain text becomes the object's source (the object owns it and deletes its old
    // one), and the object is remembered. Null forgets it; the object keeps its source.
    void SetTipTextObject(Orvane::Layout::CTextObject* object);
    Orvane::Layout::CTextObject* GetTipTextObject() const { return m_TextObject; }
    // Clears the tip-shown flag and asks for a tip, which nothing answers yet.
    void ShowTip();
    bool IsTipShown() const { return m_TipShown; }
    // The remembered text object lays its text out again; nothing without one.
    void InvalidateTipText();

private:
    Orvane::Layout::CTextObject* m_TextObject = nullptr;
    bool m_TipShown = false;
};
}
