// The reminder builder.
#include "Src/Notifications/sh_LocalNotification.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Plinth/Plinth.h"

namespace Skyhaul
{
namespace
{
// An empty id skips the dictionary, so that a reminder without a title keeps an empty one.
std::string PhraseTextOf(const std::string& phraseId)
{
    if (phraseId.empty())
        return std::string();
    return KettleCore::Utilities::TextHelper::GetPhraseText(phraseId.c_str(), 0).CStr();
}
}

LocalNotificationBuilder::~LocalNotificationBuilder() = default;

LocalNotificationBuilder& LocalNotificationBuilder::Create()
{
    m_Notification = std::make_unique<LocalNotification>();
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::SetDelay(uint32_t delay)
{
    Current().delay = delay;
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::SetAction(const std::string& action)
{
    Current().action = action;
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::SetTitle(const std::string& phraseId)
{
    // The text is looked up now and stored, so a dictionary change after this call does not reach
    // the reminder.
    Current().title = PhraseTextOf(phraseId);
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::SetBody(const std::string& phraseId)
{
    Current().body = PhraseTextOf(phraseId);
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::SetKind(const std::string& kind)
{
    Current().kind = kind;
    return *this;
}

LocalNotificationBuilder& LocalNotificationBuilder::Commit()
{
    // The copy has to be appended before the reset, which destroys the object that Current refers
    // to. Growing the list may move its elements and invalidate pointers into it.
    m_List->push_back(Current());
    m_Notification.reset();
    return *this;
}

// Every setter and Commit goes through this check, so after a Commit the next reminder needs its
// own Create.
LocalNotification& LocalNotificationBuilder::Current()
{
    if (!m_Notification)
        PLINTH_FATAL("A reminder is built without Create");
    return *m_Notification;
}
}
