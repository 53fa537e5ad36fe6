// The tips manager's stand-in.
#include "Src/Quests/sh_TipsManager.h"

#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
TipsManager::TipsManager()
{
    StandInLog::Record("TipsManager::TipsManager()");
}

TipsManager::~TipsManager()
{
    StandInLog::Record("TipsManager::~TipsManager()");
}

void TipsManager::SetTipTextObject(Orvane::Layout::CTextObject* object)
{
    StandInLog::Record(object ? "TipsManager::SetTipTextObject(object)"
                              : "TipsManager::SetTipTextObject(null)");
    m_TextObject = object;
    if (object)
        object->SetTextSource(new Orvane::Layout::CPlainText());
}

void TipsManager::ShowTip()
{
    StandInLog::Record("TipsManager::ShowTip()");
    m_TipShown = false;
}

void TipsManager::InvalidateTipText()
{
    StandInLog::Record("TipsManager::InvalidateTipText()");
    if (m_TextObject)
        m_TextObject->Invalidate();
}
}
