// Shop tabs in a unit of the engine, over three purchase buttons of a small skin, a skeleton of our own
// without atlas and a sound on the sound module, with the server manager's products: the packs each
// tab sells and the buttons it hides, the appear sound starting with the delayed animation, the
// buttons' input while a purchase runs, and the tabs the layout gets wrong.
#include "Src/UI/Controllers/sh_TabSlider.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/SoundFixture.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Shop/sh_BuyInApp.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/sh_ServerManager.h"
#include "support/AudioOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace TabSliderTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::BuyInApp;
using Skyhaul::SliderObject;
using Skyhaul::TabSlider;

// Evaluated during static initialization, so the null output is chosen before a test body or
// fixture sets up the sound module.
const bool g_TabNullOutput = TestSupport::UseNullAudioOutput();

// Seconds, written into the page as AutoplayDelay. The sound test steps 0.3 s at a time, so its
// first step ends before the delay and its second ends 0.1 s after it; a new value needs new steps
// there.
constexpr float kAppearDelay = 0.5f;

// "Show" turns the root bone a quarter over a second.
constexpr const char* kAppearJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {"Show": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

std::string Id(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}

// The body lands beside Properties, not inside it, which is where a TextSource belongs. Nothing is
// escaped, so every argument must already be valid XML text.
std::string TabObject(const char* type, const char* name, const std::string& properties,
                      const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// The id serves as object name and UI_ObjectID alike, so the controller can find the text by id
// while Part() finds the same object by name.
std::string PackText(const char* id)
{
    return TabObject("Text", id, Id(id),
                     "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                     "</TextSource>");
}

// Pictures may share an id and differ only in their number, as Gem5 and Gem6 both carry GemIcon.
// The name is kept separate so that Part() can still tell them apart.
std::string PackPicture(const char* name, const char* id, int number)
{
    return TabObject("Dummy", name,
                     Id(id) + "<AdditionalIntProperty Type=\"int\">" + std::to_string(number) +
                         "</AdditionalIntProperty>");
}

// The names of the pack parts a button shows, in skin order.
constexpr const char* kPackParts[] = {"CoinText", "GemText", "PriceText", "Gem5", "Gem6", "Coin6"};

// Each test gets a fresh fixture: sound module, assets, button skin and an empty product list. A
// test adds products, calls Build() for a unit around one tab, and reads the result back from the
// layout through Part() and Shows().
class TabSliderTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        // An ASSERT inside a helper only leaves that helper. The wrapper makes SetUp stop as well,
        // instead of going on without the assets.
        ASSERT_NO_FATAL_FAILURE(AddAssets());
        // The names registered here are the control types the layouts ask for in Page(), Build()
        // and the impostor button, so the strings must match exactly.
        m_Registry.RegisterControlFactory("BuyInAppButton",
                                          new Orvane::GenericTypedFactory<Orvane::UI::Control, BuyInApp>());
        m_Registry.RegisterControlFactory("TabSlider",
                                          new Orvane::GenericTypedFactory<Orvane::UI::Control, TabSlider>());
        m_Registry.RegisterControlFactory(
            "SmartButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::SmartButton>());
        // These parts are common to every button built from the skin: a container for the idle
        // state, one for the disabled state, and the area that takes touches.
        const std::string states =
            TabObject("Container", "Idle", StringProperty("UI_ControlState", "Idle")) +
            TabObject("Container", "Off", StringProperty("UI_ControlState", "Disabled")) +
            TabObject("Dummy", "Area",
                      "<Size Type=\"Vector2\">0.4;0.4</Size>" +
                          StringProperty("UI_ControlPart", "ActiveArea"));
        // One skin carries both the coin and the gem parts, so a tab has to hide what does not fit
        // its product. Shows() would reveal a part left visible by mistake.
        LoadLayout("Layout2D:PackSkin", "PackSkin",
                   LayoutTest::LayoutXml(
                       "1.8", states + PackText("CoinText") + PackText("GemText") + PackText("PriceText") +
                                  PackPicture("Gem5", "GemIcon", 5) + PackPicture("Gem6", "GemIcon", 6) +
                                  PackPicture("Coin6", "CoinIcon", 6)));
        // Build() never hands this object to the unit, yet the tab sells its products, so it must
        // exist before FillProducts() and outlive the unit.
        m_Server = std::make_unique<Skyhaul::ServerManager>();
    }
    void TearDown() override
    {
        // The unit goes first because its controls use the server manager's products and the sound
        // and layout resources torn down after it.
        m_Unit.reset();
        m_Server.reset();
        m_Module.StopGroup(-1);
        // The sound must go before the module.
        m_Owner.reset();
        m_Module.Shutdown();
        UIFixture::TearDown();
    }

    // Returns void because the ASSERT macros need it. The files are written before Load() reads
    // them, and the resource names must equal the Asset values in Page().
    void AddAssets()
    {
        // The skeleton reader reads its file through the engine's file system.
        Orvane::InstallSpineRuntimeHooks();
        auto* spineLoader = new Orvane::CResourceSpineAnim::CLoader(0);
        manager.AddLoader(spineLoader);
        Write("Appear.json", kAppearJson);
        // The skeleton has a single bone and no attachments, so there is nothing an atlas would
        // have to supply.
        Write("Appear.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* appear = spineLoader->Create("SpineAnim:Appear", "Appear", params);
        manager.AddResource("SpineAnim:Appear", appear);
        Load(appear);
        ASSERT_TRUE(appear->IsLoaded());

        auto* soundLoader = new Orvane::CResourceSound::Loader();
        manager.AddLoader(soundLoader);
        m_Audio.WriteWav("Root/Whoosh.wav", 500);
        auto* whoosh = soundLoader->ParseParams("Sound:Whoosh", "Whoosh", Element("<Sound/>"), true);
        manager.AddResource("Sound:Whoosh", whoosh);
        Load(whoosh);
        ASSERT_TRUE(whoosh->IsLoaded());
    }

    // A product of the game config: price in hundredths as the store gives it.
    void AddProduct(int id, const char* price, float hundredths, int coins, int gems)
    {
        const std::string storeId = "pack_" + std::to_string(id);
        m_Server->AddProduct(storeId, price, nlohmann::json::object(), hundredths);
        // FindProduct gives access to the stored product itself, so the id and amounts set below
        // are what the tab later reads.
        Skyhaul::ShopProduct* product = m_Server->FindProduct(storeId);
        product->purchaseId = id;
        product->coins = coins;
        product->gems = gems;
    }
    // The packs of the Part's gems tab, and one coin pack.
    void AddExampleProducts()
    {
        // The cheaper gem pack is added before the dearer one, so a tab that kept insertion order
        // would fail the test. Pack 203 costs as much as 202 but gives neither coins nor gems, and
        // the gems tab is expected to leave it out.
        AddProduct(201, "$0.99", 99.0f, 0, 10);
        AddProduct(202, "$4.99", 499.0f, 0, 60);
        AddProduct(203, "$4.99", 499.0f, 0, 0);
        // The amount is above a thousand so that the thousands separator shows: 12000 must appear
        // as 12,000.
        AddProduct(101, "$1.99", 199.0f, 12000, 0);
    }

    // The page's three purchase buttons and its appear animation and sound, with the page objects.
    static std::string Page(const std::string& more = "")
    {
        std::string page;
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // The buttons sit side by side: i = 1, 2, 3 gives x = -1, 0, 1. Their ids run from
            // BuyInAppButton1 to BuyInAppButton3, the order in which the tests expect the tab to
            // list them.
            page += ControlObject(("Pack" + n).c_str(), "Layout2D:PackSkin", "BuyInAppButton",
                                  (std::to_string(i - 2) + ";0").c_str(), Id(("BuyInAppButton" + n).c_str()));
        }
        // With Autoplay off the animation does not start by itself; the delay counts from
        // RestartAppearAnimation().
        page += TabObject("SpineAnim", "Appear",
                          Id("AppearAnimation") + "<Asset Type=\"Asset\">SpineAnim:Appear</Asset>" +
                              StringProperty("AnimationName", "Show") + BoolProperty("Autoplay", false) +
                              "<AutoplayDelay Type=\"float\">" + std::to_string(kAppearDelay) +
                              "</AutoplayDelay>");
        page +=
            TabObject("Sound", "Whoosh", Id("AutoplaySound") + "<Asset Type=\"Asset\">Sound:Whoosh</Asset>");
        return page + more;
    }

    // A unit whose only object is the tab over a new page layout; null id leaves the host without one.
    // The engine's unit drives the tab; the game's unit names itself in the errors of its controls.
    TabSlider* Build(const char* tabId, const std::string& page = Page(), bool gameUnit = false)
    {
        // The counter gives each call its own resource names, Page1 and Shop1, then Page2 and
        // Shop2, so a second Build() in one test does not collide with layouts already loaded.
        const std::string n = std::to_string(++m_Layouts);
        LoadLayout(("Layout2D:Page" + n).c_str(), ("Page" + n).c_str(), LayoutTest::LayoutXml("1.8", page));
        LoadLayout(("Layout2D:Shop" + n).c_str(), ("Shop" + n).c_str(),
                   LayoutTest::LayoutXml("1.8", ControlObject("Tab", ("Layout2D:Page" + n).c_str(),
                                                              "TabSlider", "0;0", tabId ? Id(tabId) : "")));
        // The previous unit is destroyed here, before its successor exists. Pointers to a tab or
        // button from an earlier Build() are invalid from this point on.
        m_Unit.reset();
        if (gameUnit)
            m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        else
            m_Unit = std::make_unique<Orvane::UI::BasicUnit>();
        m_Unit->Init("Shop", ("Layout2D:Shop" + n).c_str(), &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        // A host without an id is looked up under the name the unit gives its control instead. The
        // cast yields null for another class; since this function returns a value it can only use
        // EXPECT, so callers assert on the pointer themselves.
        auto* tab = dynamic_cast<TabSlider*>(m_Unit->GetControl(tabId ? tabId : "TabSlider-0"));
        EXPECT_NE(tab, nullptr);
        return tab;
    }

    // Searches by object name in the layout of the control's own host, so it serves the tab and
    // its buttons alike. The cast is unchecked: the host must be a scene object.
    static IObject* Part(const Orvane::UI::Control* control, const char* name)
    {
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(control->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // What a button shows: its store id, amount, price and picture, then the pack parts shown; or
    // "hidden" when the button and its host are.
    static std::string Shows(const BuyInApp* button)
    {
        // Both the control and its host must be invisible. If only one is, the full description is
        // returned and the comparison with "hidden" fails.
        if (!button->IsVisible() && !button->GetHostObject()->IsVisible())
            return "hidden";
        const auto text = [button](const char* name) {
            const char* shown = static_cast<Orvane::Layout::CTextObject*>(Part(button, name))->GetText();
            return std::string(shown ? shown : "");
        };
        // Kind 0 reads the coin text, any other kind the gem text. A gem button may give "pack_202
        // 60 $4.99 6: GemText PriceText Gem6", where 6 is the picture index and the names after
        // the colon are the visible parts.
        std::string shows = button->GetStoreId() + " " +
                            text(button->GetKind() == 0 ? "CoinText" : "GemText") + " " + text("PriceText") +
                            " " + std::to_string(button->GetPictureIndex()) + ":";
        for (const char* name : kPackParts)
            if (Part(button, name)->IsVisible())
                shows += std::string(" ") + name;
        return shows;
    }

    // Members are destroyed in reverse order, so the audio session and the dispatcher, whose
    // address the module holds, both outlive the module.
    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    int m_Layouts = 0;
};

TEST_F(TabSliderTest, EachTabSellsItsDearestPacksFirstAndHidesTheButtonsLeftOver)
{
    AddExampleProducts();
    const struct
    {
        const char* tab;
        int kind;
        std::vector<std::string> buttons;
    } cases[] = {
        {"GemsTab",
         1,
         {"pack_202 60 $4.99 6: GemText PriceText Gem6", "pack_201 10 $0.99 5: GemText PriceText Gem5",
          "hidden"}},
        {"CoinsTab", 0, {"pack_101 12,000 $1.99 6: CoinText PriceText Coin6", "hidden", "hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        TabSlider* tab = Build(c.tab);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetTabKind(), c.kind);
        tab->FillProducts();
        // A fatal check, because the loop below indexes the tab's buttons by the position of the
        // expected ones.
        ASSERT_EQ(tab->GetBuyButtons().size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(i);
            const BuyInApp* button = tab->GetBuyButtons()[i];
            EXPECT_STREQ(button->GetName(), ("BuyInAppButton" + std::to_string(i + 1)).c_str());
            EXPECT_EQ(Shows(button), c.buttons[i]);
        }
        EXPECT_EQ(tab->GetState(), SliderObject::StateLocked);
    }
}

TEST_F(TabSliderTest, TheAppearSoundStartsWithTheDelayedAnimation)
{
    TabSlider* tab = Build("GemsTab");
    ASSERT_NE(tab, nullptr);
    auto* appear = static_cast<Orvane::Layout::CSpineAnimObject*>(Part(tab, "Appear"));
    auto* sound = static_cast<Orvane::Layout::CSoundObject*>(Part(tab, "Whoosh"));
    ASSERT_NE(appear->GetAnimation(), nullptr);
    // The second round shows that a restart rearms both the delay and the sound, not just the
    // animation.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first appearance" : "appearing again");
        sound->Stop();
        tab->RestartAppearAnimation();
        EXPECT_STREQ(appear->GetAnimation()->GetCurrentAnimationName(0), "Show");
        EXPECT_FALSE(appear->GetAnimation()->IsLooped(0));
        m_Unit->Update(0.3f);
        EXPECT_FLOAT_EQ(appear->GetAnimation()->GetAnimationTime(0), 0.0f) << "still waiting";
        EXPECT_FALSE(sound->IsPlaying());
        m_Unit->Update(0.3f);
        // The waiting time is not counted as animation time: after 0.6 s with a delay of 0.5 s the
        // animation stands at 0.1 s. The tolerance absorbs rounding from the summed steps.
        EXPECT_NEAR(appear->GetAnimation()->GetAnimationTime(0), 0.6f - kAppearDelay, 1e-4f);
        EXPECT_TRUE(sound->IsPlaying());
        // Stopping the sound by hand makes a second start detectable: if a later update triggered
        // it again in the same appearance, it would be playing after the next step.
        sound->Stop();
        m_Unit->Update(0.3f);
        EXPECT_FALSE(sound->IsPlaying()) << "once per appearance";
    }
}

TEST_F(TabSliderTest, PurchaseButtonsTakeInputOnlyWhileNoPurchaseRuns)
{
    AddExampleProducts();
    TabSlider* tab = Build("GemsTab");
    ASSERT_NE(tab, nullptr);
    tab->FillProducts();
    for (const BuyInApp* button : tab->GetBuyButtons())
        EXPECT_FALSE(button->IsEnabled()) << "until the first update";
    // The cases run in sequence on one tab: no open transaction, one, then none again, so the
    // buttons must also recover after a purchase ends.
    const struct
    {
        std::vector<std::string> openTransactions;
        bool enabled;
    } cases[] = {{{}, true}, {{"t-1"}, false}, {{}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openTransactions.size());
        m_Server->SetPendingTransactions(c.openTransactions);
        // The buttons follow the server's transactions in the unit's update, so the new state is
        // checked only after a step.
        m_Unit->Update(0.016f);
        for (const BuyInApp* button : tab->GetBuyButtons())
            EXPECT_EQ(button->IsEnabled(), c.enabled) << button->GetName();
    }
}

TEST_F(TabSliderTest, ATabTheLayoutGetsWrongIsRefusedForThatPartWithOneError)
{
    AddExampleProducts();
    // It has the right skin and the next id in the row, so only its class sets it apart from a
    // real purchase button.
    const std::string impostor =
        ControlObject("Impostor", "Layout2D:PackSkin", "SmartButton", "0;0.5", Id("BuyInAppButton4"));
    const struct
    {
        const char* name;
        const char* tabId;
        std::string page;
        const char* error;
        size_t buttons;
        const char* firstShows;
    } cases[] = {
        {"host without id", nullptr, Page(), "TabSlider root/Tab in unit Shop: the host has no UI_ObjectID",
         3, "no pack"},
        {"a purchase button of another class", "GemsTab", Page(impostor),
         "TabSlider root/Tab in unit Shop: the child BuyInAppButton4 is no purchase button", 3,
         "pack_202 60 $4.99 6: GemText PriceText Gem6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing starts before Build() so that errors raised while the unit is set up are
        // caught along with those from FillProducts().
        CaptureLog();
        TabSlider* tab = Build(c.tabId, c.page, true);
        ASSERT_NE(tab, nullptr);
        tab->FillProducts();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        // The first and last occurrence coincide only if there is no second one. With no match
        // both searches return npos and agree too, so the check above is needed to prove that the
        // error is there.
        EXPECT_EQ(log.find("TabSlider "), log.rfind("TabSlider ")) << "one error: " << log;
        // The refused child is not counted, so both cases keep the page's three buttons. The check
        // is fatal because front() needs a non-empty list.
        ASSERT_EQ(tab->GetBuyButtons().size(), c.buttons);
        const BuyInApp* first = tab->GetBuyButtons().front();
        // Without an id the tab still collects its buttons but assigns no product, hence "no
        // pack". With the impostor, the real buttons are filled as usual.
        EXPECT_EQ(first->HasProduct() ? Shows(first) : "no pack", c.firstShows);
    }
}
}
}
