// The waiting participant's name.
#include "Src/Social/sh_WaitingAvatar.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"
#include "Src/UI/sh_PlayerNameFont.h"

namespace Skyhaul
{
// Shows a tournament participant's name in a layout text. Registration keeps the text object,
// after checking both its id and its type because the cast that follows is unchecked. Setting a
// player id looks the participant up and passes a non-empty name on to the text, so the layout has
// to be registered first.
void WaitingAvatar::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                       Orvane::UI::Registry*)
{
    if (Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID"), kNameId) &&
        object->GetTypeID() == Orvane::Layout::IObject::TypeText)
        m_Name = static_cast<Orvane::Layout::CTextObject*>(
            KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object));
}

void WaitingAvatar::SetPlayerId(const std::string& playerId)
{
    if (playerId == m_PlayerId)
        return;
    m_PlayerId = playerId;
    TournamentPlayers* players = TournamentManager::GetTournamentPlayers();
    const PlayerData* player = players ? players->FindPlayer(playerId) : nullptr;
    if (player && !player->GetName().empty())
        ShowName(player->GetName());
}

void WaitingAvatar::ShowName(const std::string& name)
{
    // Without a text object the name is not recorded as shown, so the same name can still be
    // displayed once the object exists.
    if (!m_Name || name == m_ShownName)
        return;
    m_ShownName = name;
    ShowPlayerNameText(m_Name, MakePlayerNameText(name));
}
}
