// The offer scripts' table of the offer manager, called from Lua over the game context with the game's
// own layouts: its answers, the units it makes for offers, links, products and the argument checks.
#include "Src/UI/Units/GameDialogsFixture.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/AppDelegate.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Store/Store.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/sh_ServerManager.h"

#include <lua5.3/lua.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Lua snippets drive the manager through its exposed table, and the tests compare the returned
// text or the raised message. Run publishes the manager as the global m, executes one body and
// turns success and failure alike into a string. Effects outside Lua are read from C++: links from
// the recording platform, units from the UI manager and products from the server manager.
// Platform, user delegates and store are global, so TearDown resets them after each test.
constexpr const char* kLayout = "Layout2D:GUI.Units.Options";

// Takes the place of the global platform and keeps each address it is told to open, in call order,
// so nothing is launched.
class LinkPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void OpenLink(const char* url) override { links.emplace_back(url); }
    std::vector<std::string> links;
};

class OfferManagerScript : public TestSupport::GameDialogsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the platform and the dialog
        // resources are added on top of a ready context.
        GameDialogsFixture::SetUp();
        Plinth::Platform::SetPlatform(&m_Platform);
        LoadGroups({{"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
    }
    void TearDown() override
    {
        // m_Platform dies with the fixture and the store test registers a delegates object of its
        // own, so neither pointer may stay registered for the next test.
        Plinth::Platform::SetPlatform(nullptr);
        Platform::SetUserDelegates(nullptr);
        Store::Reset();
        GameDialogsFixture::TearDown();
    }

    // Runs the body with the offer manager as m; the result as text, or "error: " + the message.
    std::string Run(const std::string& body)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        // The height is kept so that the settop below leaves the stack as it was, whichever branch
        // ran.
        const int top = lua_gettop(l);
        Orvane::LuaExposed<Skyhaul::OfferManager>::Push(l, Skyhaul::OfferManager::GetInstance());
        lua_setglobal(l, "m");
        std::string answer;
        // A chunk that fails to load and one that fails while running both leave their message on
        // top, so one branch reads either. The || also keeps lua_pcall from running when there is
        // no function to call.
        if (luaL_loadstring(l, body.c_str()) != 0 || lua_pcall(l, 0, 1, 0) != 0) {
            answer = std::string("error: ") + lua_tostring(l, -1);
        } else {
            // luaL_tolstring also turns nil, booleans and numbers into text; a body without a
            // return therefore answers "nil".
            const char* text = luaL_tolstring(l, -1, nullptr);
            answer = text ? text : "";
            lua_pop(l, 1);
        }
        lua_settop(l, top);
        return answer;
    }

    LinkPlatform m_Platform;
};

// With no offer 1 running, the integer questions answer -1 and the string one nil, while
// IsCompleted answers true. An unset counter reads as -1 too, so CounterExists is what tells it
// from a stored -1.
TEST_F(OfferManagerScript, AnswersWithoutActiveOffers)
{
    struct Case
    {
        const char* body;
        const char* answer;
    } cases[] = {
        {"return m:GetAPI()", "2"},
        {"return tostring(m:CounterExists('never')) .. ' ' .. m:GetCounterValue('never')", "false -1"},
        {"m:SetCounterValue('seen', 7) return tostring(m:CounterExists('seen')) .. ' ' .. "
         "m:GetCounterValue('seen')",
         "true 7"},
        {"return m:GetIntProperty(1, 'x') .. ' ' .. tostring(m:GetStringPropertyWithPath(1, 'x', 'a'))",
         "-1 nil"},
        {"return tostring(m:IsCompleted(1)) .. ' ' .. m:GetProgress(1)", "true -1"},
        {"return tostring(m:GetShop())", "nil"},
        {"return tostring(m:IsPlayerPaying())", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.body), c.answer) << c.body;
}

// Parameters are counted without the receiver: in m:IsCompleted('x') the 'x' is number 1. The last
// case calls with a dot and passes {} as the receiver itself, which fails at the cast.
TEST_F(OfferManagerScript, WrongArgumentsAndReceiversRaise)
{
    struct Case
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"m:IsCompleted('x')", "parameter number 1, expected of type \"int\""},
        {"m:OpenWebLink({})", "parameter number 1, expected of type \"const char*\""},
        {"m:GetOfferSliderFromUnit(m, 'x')", "parameter number 1, expected of type \"Skyhaul::BaseUnit\""},
        {"m:AddInAppProduct('a', 'b', {}, 'x')", "parameter number 4, expected of type \"float\""},
        {"m.GetAPI({})", "Failed to cast table"},
    };
    for (const Case& c : cases) {
        const std::string answer = Run(c.body);
        // rfind from position 0 can only match at the start, so this asks whether the answer
        // begins with the error prefix.
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << c.body;
        EXPECT_NE(answer.find(c.message), std::string::npos) << c.body << ": " << answer;
    }
}

TEST_F(OfferManagerScript, OpensOnlyWebLinks)
{
    Run("m:OpenWebLink('ftp://files.example/x') m:OpenWebLink('javascript:alert(1)') "
        "m:OpenWebLink('HTTPS://shop.example/a') m:OpenWebLink('http://b.example')");
    EXPECT_EQ(m_Platform.links, (std::vector<std::string>{"HTTPS://shop.example/a", "http://b.example"}));
}

TEST_F(OfferManagerScript, LoadsOneUnitPerOfferWithSuffixedObjects)
{
    EXPECT_EQ(Run("return tostring(m:LoadUnitForOffer(5, 'Layout2D:NoSuchLayout'))"), "nil");
    // The second load for the same offer gives back the very same Lua object, which rawequal
    // checks without metamethods. The unit's id is made from the offer's: 5 gives unit_5.
    EXPECT_EQ(Run(std::string("local a = m:LoadUnitForOffer(5, '") + kLayout +
                  "') local b = m:LoadUnitForOffer(5, '" + kLayout +
                  "') return tostring(a ~= nil and rawequal(a, b)) .. ' ' .. a:GetId()"),
              "true unit_5");
    auto* unit = dynamic_cast<Skyhaul::BaseUnit*>(m_Context->GetUIManager()->FindUnit("unit_5"));
    ASSERT_NE(unit, nullptr);
    Orvane::Layout::CLayout2D* layout = unit->GetLayout();
    ASSERT_NE(layout, nullptr);
    ASSERT_GT(layout->GetObjectCount(), 0u);
    // Each layout object's name must carry the suffix once: "x_5" passes, while "x_5_5" would mean
    // that the repeated load had renamed the objects again. The size check keeps the start of
    // substr from wrapping below zero for a one-letter name.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        const std::string name = layout->GetObject(static_cast<int>(i))->GetName();
        EXPECT_EQ(name.size() > 2 ? name.substr(name.size() - 2) : name, "_5") << name;
        EXPECT_EQ(name.find("_5_5"), std::string::npos) << name;
    }

    // A control that is no offer slide stays where it is.
    const std::vector<Orvane::UI::Control*> controls = unit->GetControls();
    ASSERT_FALSE(controls.empty());
    const std::string control = controls.front()->GetName();
    // The body loads the unit once more, then asks for a control by its name; the answer nil must
    // leave the control count and the first control unchanged.
    EXPECT_EQ(Run("return tostring(m:GetOfferSliderFromUnit(m:LoadUnitForOffer(5, '" + std::string(kLayout) +
                  "'), '" + control + "'))"),
              "nil");
    EXPECT_EQ(unit->GetControls().size(), controls.size());
    EXPECT_EQ(unit->GetControl(control.c_str()), controls.front());

    Run("m:RemoveUnitForOffer(5)");
    EXPECT_EQ(m_Context->GetUIManager()->FindUnit("unit_5"), nullptr);
}

TEST_F(OfferManagerScript, OffersOnlyProductsTheStoreKnows)
{
    const std::string answers = m_Dir.Path() + "/store.json";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the store is pointed at it.
    std::ofstream(answers)
        << R"({"products": [{"id": "pack_known", "priceWithCurrency": "$1", "price": 1}]})";
    Store::SetAnswersPath(answers);
    Skyhaul::MyUserDelegates delegates;
    Platform::SetUserDelegates(&delegates);
    // The identifier is added before the request, and the answer arrives with the pump; the
    // assertion below makes sure that one product is known before the script adds any.
    delegates.InitInAppPurchase();
    delegates.AddProductIdentifier("pack_known");
    delegates.RequestProductData();
    Store::Pump();
    ASSERT_EQ(delegates.GetProductInfo().size(), 1u);

    Skyhaul::ServerManager& server = *Skyhaul::ServerManager::GetInstance();
    const size_t before = server.GetProducts().size();
    // Only the product in the store's answer enters the list, so it grows by one. Its price text
    // is the store's "$1", not the script's 1.5, and the nested 2.5 gems are cut to 2.
    Run("m:AddInAppProduct('pack_known', 'Pack', {coins = 5, more = {gems = 2.5}}, 1.5) "
        "m:AddInAppProduct('pack_unknown', 'Other', {coins = 1}, 2)");
    ASSERT_EQ(server.GetProducts().size(), before + 1);
    const Skyhaul::ShopProduct* known = server.FindProduct("pack_known");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->items, (nlohmann::json{{"coins", 5}, {"more", {{"gems", 2}}}}));
    EXPECT_STREQ(known->priceText.CStr(), "$1");
    EXPECT_EQ(server.FindProduct("pack_unknown"), nullptr);

    // Known already: the list stays, the store is asked again.
    Run("m:AddInAppProduct('pack_known', 'Pack', {coins = 9}, 1.5)");
    EXPECT_EQ(server.GetProducts().size(), before + 1);
}
}

namespace
{
// The cases share one shop and one slide and run in order: the first puts the slide in under 5,
// and the later calls raise or only read. The last check shows that the failed calls left it
// there.
TEST_F(OfferManagerScript, ShopAndSlideTablesCheckTheirArguments)
{
    m_Context->GetUIManager()->CreateUnit("Shop", kLayout, "Shop",
                                          Orvane::CAssetModule::FindResourceManager(), nullptr);
    auto* shop = dynamic_cast<Skyhaul::ShopMenu*>(m_Context->GetUIManager()->FindUnit("Shop"));
    ASSERT_NE(shop, nullptr);
    // The shop takes the slide that the script adds.
    auto* slide = new Skyhaul::OfferSlider;
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    Orvane::LuaExposed<Skyhaul::OfferSlider>::Push(l, slide);
    lua_setglobal(l, "slide");
    struct Case
    {
        const char* body;
        const char* answer;
    } cases[] = {
        {"local shop = m:GetShop() shop:AddOfferSlider(5, slide) "
         "return tostring(shop:IsActive()) .. ' ' .. tostring(shop:IsOfferSliderAdded(5)) .. ' ' .. "
         "tostring(shop:IsOfferSliderAdded(6))",
         "false true false"},
        {"m:GetShop():AddOfferSlider(6, m)", "parameter number 2, expected of type \"Skyhaul::OfferSlider\""},
        {"m:GetShop():RestoreOfferSlider(5, slide, 'x')",
         "parameter number 2, expected of type \"Skyhaul::BaseUnit\""},
        {"slide:AssignOffer('x')", "parameter number 1, expected of type \"int\""},
        {"slide:GetSpecificLayoutObject(slide, 'x')", "expected of type \"Orvane::Layout::IObject\""},
        {"slide:SetHoldButtonText('b', slide)", "expected of type \"Orvane::Layout::CTextObject\""},
        {"slide.SetHeader({}, 'default')", "Failed to cast table"},
        {"return tostring(slide:GetInAppPrice())", "nil"},
    };
    for (const Case& c : cases) {
        const std::string answer = Run(c.body);
        // A substring match serves both kinds of case, plain answers and error messages.
        EXPECT_NE(answer.find(c.answer), std::string::npos) << c.body << ": " << answer;
    }
    EXPECT_EQ(shop->FindOfferSlider(5), slide);
}
}
