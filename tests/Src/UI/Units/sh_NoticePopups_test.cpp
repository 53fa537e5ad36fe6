// The notice popups the game-services bridge opens by id, over the game's own layouts, unit declarations
// and dictionary: each opens through the dialog manager as a popup, shows its title and message from
// the dictionary over the shared notice frame, and its button, which is the frame's plate alone, closes
// it; and the first of them drawn for a golden image.
#include "Src/UI/Units/GameDialogsFixture.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Button.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace NoticePopupsTest
{
namespace
{
using Orvane::Layout::IObject;
using Skyhaul::DialogManager;

struct NoticePopupCase
{
    int id;
    const char* unit;
    const char* title;
    const char* message;
};

constexpr NoticePopupCase kNoticePopupCases[] = {
    {0, "Popup_MultipleDevicesConflict", "MULTIPLE_DEVICES_CONFLICT_TITLE", "MULTIPLE_DEVICES_CONFLICT_BODY"},
    {6, "Popup_InvalidName", "INVALID_NAME_TITLE", "INVALID_NAME_BODY"},
    {8, "Popup_NoInternet", "NO_INTERNET_TITLE", "NO_INTERNET_BODY"},
    {9, "Popup_AccountBanned", "ACCOUNT_BANNED_TITLE", "ACCOUNT_BANNED_BODY"},
    {10, "Popup_PlayerUnderMaintenance", "PLAYER_UNDER_MAINTENANCE_TITLE", "PLAYER_UNDER_MAINTENANCE_BODY"},
    {13, "Popup_ServerNotRespondingClose", "SERVER_NOT_RESPONDING_CLOSE_TITLE",
     "SERVER_NOT_RESPONDING_CLOSE_BODY"},
    {14, "Popup_ServerUnderMaintenance", "SERVER_UNDER_MAINTENANCE_TITLE", "SERVER_UNDER_MAINTENANCE_BODY"},
    {29, "Popup_VersionNotSupported", "VERSION_NOT_SUPPORTED_TITLE", "VERSION_NOT_SUPPORTED_BODY"},
    {31, "Popup_DeepLinkOfferExpired", "DEEP_LINK_OFFER_EXPIRED_TITLE", "DEEP_LINK_OFFER_EXPIRED_BODY"},
    {32, "Popup_DeepLinkOfferAlreadyClaimed", "DEEP_LINK_OFFER_ALREADY_CLAIMED_TITLE",
     "DEEP_LINK_OFFER_ALREADY_CLAIMED_BODY"},
};
constexpr const char* kNoticePopupOkPhrase = "NOTICE_POPUP_OK";
constexpr const char* kNoticePopupGolden = SKYHAUL_TEST_DATA "ui/popup_multiple_devices_conflict.png";
constexpr TestSupport::SGoldenTolerance kNoticePopupTolerance{24, 0.003};

std::string NoticePopupPhrase(const char* id)
{
    return KettleCore::Utilities::TextHelper::GetPhraseText(id, 0).CStr();
}

std::string NoticePopupText(const IObject* object)
{
    const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(object);
    return text && text->GetText() ? text->GetText() : "(no text)";
}

// The skin's object of that name under the control's host.
IObject* NoticePopupSkinPart(const Orvane::UI::Control& control, const char* name)
{
    const auto* host = dynamic_cast<const Orvane::Layout::CSceneObject*>(control.GetHostObject());
    const Orvane::Layout::CLayout2D* skin = host ? host->GetLayout() : nullptr;
    for (size_t i = 0; skin && i < skin->GetObjectCount(); ++i) {
        IObject* object = skin->GetObject(static_cast<int>(i));
        if (object->GetName() && std::string(object->GetName()) == name)
            return object;
    }
    return nullptr;
}

Vector2 NoticePopupCentre(const IObject* object)
{
    return Vector2{object->GetWorldTransform()->position.x, object->GetWorldTransform()->position.y};
}

class NoticePopups : public TestSupport::GameDialogsFixture
{
protected:
    // Accepted terms, beside the answered server, keep the dialog manager's own popups away.
    void BeforeUnits() override { Skyhaul::SavesHelper::SetTermsAccepted(1); }
};

TEST_F(NoticePopups, EachOpensByItsIdWithItsDictionaryTextsAndItsPlateAloneClosesIt)
{
    const std::string ok = NoticePopupPhrase(kNoticePopupOkPhrase);
    ASSERT_FALSE(ok.empty());
    for (const NoticePopupCase& c : kNoticePopupCases) {
        SCOPED_TRACE(c.unit);
        ASSERT_EQ(DialogManager::GetPopupName(c.id), c.unit);
        ASSERT_TRUE(Dialogs().ShowPopup(c.id));
        Skyhaul::BaseUnit* popup = nullptr;
        FramesUntil([&] {
            popup = Dialogs().FindUnit(c.unit);
            return popup && popup->IsActive();
        });
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsActive());
        EXPECT_EQ(Top(), c.unit);
        EXPECT_TRUE(popup->IsPopup());

        const std::string title = NoticePopupPhrase(c.title);
        const std::string message = NoticePopupPhrase(c.message);
        EXPECT_FALSE(title.empty());
        EXPECT_FALSE(message.empty());
        EXPECT_NE(title, message);
        const IObject* titleObject = Skyhaul::FindLayoutChildById(popup->GetLayout(), "Title");
        ASSERT_NE(titleObject, nullptr);
        EXPECT_EQ(NoticePopupText(titleObject), title);
        EXPECT_EQ(NoticePopupText(Skyhaul::FindLayoutChildById(popup->GetLayout(), "Message")), message);

        Orvane::UI::Control* close = popup->GetControl("CloseButton");
        ASSERT_NE(close, nullptr);
        EXPECT_NE(dynamic_cast<Orvane::UI::Button*>(close), nullptr);
        EXPECT_EQ(NoticePopupText(NoticePopupSkinPart(*close, "Label")), ok);
        // The frame's panel lies under the whole popup, but only a touch on the plate presses.
        const IObject* area = NoticePopupSkinPart(*close, "Area");
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(close->HitTest(NoticePopupCentre(area)));
        EXPECT_FALSE(close->HitTest(NoticePopupCentre(titleObject)));

        ASSERT_NE(close->GetAction(), nullptr);
        EXPECT_STREQ(close->GetAction()->GetParameters()->GetActiveUnit(), c.unit);
        close->ExecuteAction();
        FramesUntil([&] { return popup->IsInactive(); });
        EXPECT_TRUE(popup->IsInactive());
        EXPECT_NE(Top(), c.unit);
        // A closed unit lets go of its scene a frame later; the next popup waits for that.
        Frames(1);
    }
}

// The first notice popup, as the game's data declares it, over the English dictionary.
TEST(NoticePopupsPicture, TheMultipleDevicesPopupDrawsLikeItsGoldenImage)
{
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 240));
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    picture.RegisterControl<Orvane::UI::Button>("Button");
    picture.LoadResources(R"(<Directory Path="" ExplicitDir="True">)"
                          R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    const NoticePopupCase& first = kNoticePopupCases[0];
    auto* unit = picture.BuildUnit<Skyhaul::BaseUnit>(
        (std::string("Layout2D:GUI.Units.") + first.unit).c_str(), first.unit);
    ASSERT_NE(unit, nullptr);
    {
        // The rig loads no fade skeleton, which the unit reports.
        TestSupport::LogCapture quiet;
        unit->Activate(false);
    }
    picture.Frames(2, 0.05f);
    EXPECT_EQ(NoticePopupText(Skyhaul::FindLayoutChildById(unit->GetLayout(), "Title")),
              NoticePopupPhrase(first.title));
    picture.ExpectLikeGolden(kNoticePopupGolden, kNoticePopupTolerance);
    picture.TearDownPicture();
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kNoticePopupGolden;
}
}
}
