// List items in a unit of the engine, driven by touches: the names their child buttons get, the
// actions the children copy (the registry's before the item's own), input withheld from the children
// of a locked, disabled or hidden item, clones with children of their own, and the item's size.
#include "Src/UI/Controllers/sh_SliderObject.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/sh_Factories.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace SliderObjectTests
{
namespace
{
using namespace UITest;
using Orvane::UI::ActionParameters;
using Skyhaul::SliderObject;

// Records which action handler ran and with which arguments, so that a test can tell the
// registry's Buy from the item's. The string is global because the registry's handler is a free
// function; the item's handlers append to it too. Build sets up a unit with one item over fresh
// layouts, touches reach that unit through m_Handler, and a click or a direct ExecuteAction ends
// up here. It is cleared in SetUp and again before each action that is checked.
std::string g_SliderCalls;

void RecordSliderRegistryBuy(ActionParameters* parameters)
{
    g_SliderCalls += std::string("registry Buy ") + parameters->GetArguments() + ";";
}

// An item class of its own, offering actions to its children as the game's item classes do.
class OfferingItem : public SliderObject
{
public:
    // Buy shares its name with the registry's action, so it shows which of the two wins; Own
    // exists only here, so it shows that the item's actions are found at all.
    OfferingItem()
    {
        AddAction("Buy", this, &OfferingItem::Buy);
        AddAction("Own", this, &OfferingItem::Own);
    }

protected:
    // Gives Clone an object of this class, whose constructor binds the actions to the new item and
    // not to the one being cloned.
    SliderObject* CreateEmpty() const override { return new OfferingItem; }

private:
    void Buy(ActionParameters* parameters)
    {
        g_SliderCalls += std::string("item Buy ") + parameters->GetArguments() + ";";
    }
    void Own(ActionParameters* parameters)
    {
        g_SliderCalls += std::string("item Own ") + parameters->GetArguments() + ";";
    }
};

// The id written here is the name that GetControl and FindChild look up later.
std::string Id(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}

class SliderObjectTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        g_SliderCalls.clear();
        Skyhaul::RegisterControlFactories(m_Registry);
        // The name must match Build's default itemClass, which the layout uses to choose the
        // factory.
        m_Registry.RegisterControlFactory(
            "OfferingItem", new Orvane::GenericTypedFactory<Orvane::UI::Control, OfferingItem>());
        m_Registry.RegisterAction(
            "Buy", Orvane::FunctionFunction<void, ActionParameters*>(&RecordSliderRegistryBuy));
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("0.4;0.4"));
        // The check covers input that arrives while there is no unit: before the first Build and
        // after TearDown has dropped it.
        m_Handler = [this](CMappedInput& input) {
            if (m_Unit)
                m_Unit->ProcessInput(input);
        };
    }
    void TearDown() override
    {
        // The unit was given the fixture's manager and ids in Init, so it goes before the fixture
        // takes them down.
        m_Unit.reset();
        UIFixture::TearDown();
    }

    // A unit whose only object is the item "Item" of the class over a new layout of the objects.
    SliderObject* Build(const std::string& objects, const char* itemClass = "OfferingItem",
                        const std::string& itemProperties = "")
    {
        // Tests call Build several times in a loop, so the counter keeps the layout names apart:
        // the second call loads Layout2D:Item2 and Layout2D:List2.
        const std::string n = std::to_string(++m_Layouts);
        LoadLayout(("Layout2D:Item" + n).c_str(), ("Item" + n).c_str(),
                   LayoutTest::LayoutXml("1.8", objects));
        LoadLayout(
            ("Layout2D:List" + n).c_str(), ("List" + n).c_str(),
            LayoutTest::LayoutXml("1.8", ControlObject("Item", ("Layout2D:Item" + n).c_str(), itemClass,
                                                       "0;0", Id("Item") + itemProperties)));
        // Assigning the new unit destroys the one before it with its controls, so an item returned
        // by an earlier Build must not be used after this.
        m_Unit = std::make_unique<Orvane::UI::BasicUnit>();
        m_Unit->Init("List", ("Layout2D:List" + n).c_str(), &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        auto* item = dynamic_cast<SliderObject*>(m_Unit->GetControl("Item"));
        // An ASSERT cannot be used in a function that returns a value, so a missing item is
        // reported here and the null is returned; callers stop on it with their own ASSERT_NE.
        EXPECT_NE(item, nullptr);
        return item;
    }
    static std::string Button(const char* name, const char* offset, const std::string& properties = "")
    {
        return ControlObject(name, "Layout2D:Skin", "SmartButton", offset, properties);
    }
    // Each child as name=host object's name, in the item's order.
    static std::string Children(const SliderObject& item)
    {
        std::string text;
        for (const auto& [name, child] : item.GetChildren()) {
            // The key in the item's list and the child's own name must agree, also for names the
            // item made up itself.
            EXPECT_STREQ(child->GetName(), name.c_str());
            text += (text.empty() ? "" : " ") + name + "=" + child->GetHostObject()->GetName();
        }
        return text;
    }

    void Step()
    {
        // Input comes before the update, so the update already sees the touch of the same frame.
        Frame();
        m_Unit->Update(0.016f);
    }
    // The touch buffer reports a lift in the frame after the one that merged it.
    void Tap(float x, float y)
    {
        Down(x, y);
        Step();
        Up(x, y);
        Step();
        Step();
    }

    // Declared before m_Unit, which keeps its address from Init: members are destroyed in reverse
    // order, so the registry outlives the unit.
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::UI::BasicUnit> m_Unit;
    int m_Layouts = 0;
};

// Names are given in the order of the layout's objects. With SmartButton-0 already taken, A
// becomes SmartButton-1; when A comes first it takes SmartButton-0, and the later child with that
// id pushes it out, leaving one child.
TEST_F(SliderObjectTest, UnnamedChildrenTakeTheFirstFreeNameOfTheirPrefix)
{
    const struct
    {
        const char* name;
        std::string objects;
        const char* children;
    } cases[] = {
        {"two unnamed", Button("A", "-1;0") + Button("B", "1;0"), "SmartButton-0=A SmartButton-1=B"},
        {"one named SmartButton-0 before", Button("Named", "-1;0", Id("SmartButton-0")) + Button("A", "1;0"),
         "SmartButton-0=Named SmartButton-1=A"},
        {"one named SmartButton-0 after, which replaces the first",
         Button("A", "-1;0") + Button("Named", "1;0", Id("SmartButton-0")), "SmartButton-0=Named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliderObject* item = Build(c.objects);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Children(*item), c.children);
    }
}

// First asks for Buy, which both offer, and only the registry's runs. Second asks for "own" in
// lower case and still gets the item's Own. Third names an action nobody offers, so it has none
// and executing it does nothing.
TEST_F(SliderObjectTest, ChildrenCopyTheRegistrysActionBeforeTheItemsOwn)
{
    SliderObject* item = Build(Button("First", "-1;0",
                                      Id("First") + StringProperty("UI_Action", "Buy") +
                                          StringProperty("UI_Action_Arguments", "1")) +
                               Button("Second", "0;0",
                                      Id("Second") + StringProperty("UI_Action", "own") +
                                          StringProperty("UI_Action_Arguments", "2")) +
                               Button("Third", "1;0", Id("Third") + StringProperty("UI_Action", "Missing")));
    ASSERT_NE(item, nullptr);
    const struct
    {
        const char* child;
        const char* calls;
    } cases[] = {
        {"First", "registry Buy 1;"},
        {"Second", "item Own 2;"},
        {"Third", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        g_SliderCalls.clear();
        Orvane::UI::Control* child = item->FindChild(c.child);
        ASSERT_NE(child, nullptr);
        child->ExecuteAction();
        EXPECT_EQ(g_SliderCalls, c.calls);
        // A child whose expected calls are empty must have no action at all, not one that happens
        // to stay silent.
        EXPECT_EQ(child->GetAction() != nullptr, *c.calls != '\0');
    }
}

// The first case is the control: the same touches with no change in between do click. Its
// arguments are empty because the button sets none.
TEST_F(SliderObjectTest, APressMadeBeforeTheItemStopsTakingInputNeverClicks)
{
    const struct
    {
        const char* name;
        std::function<void(SliderObject&)> afterPress;
        const char* calls;
    } cases[] = {
        {"still taking input", [](SliderObject&) {}, "registry Buy ;"},
        {"input locked", [](SliderObject& item) { item.SetInputLocked(true); }, ""},
        {"disabled", [](SliderObject& item) { item.SetEnabled(false); }, ""},
        {"hidden", [](SliderObject& item) { item.SetVisible(false); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliderObject* item = Build(Button("Ok", "0;0", Id("Ok") + StringProperty("UI_Action", "Buy")));
        ASSERT_NE(item, nullptr);
        g_SliderCalls.clear();
        Down(0.0f, 0.0f);
        Step();
        // Proves that the press landed on the button; otherwise the cases expecting no click would
        // pass for a touch that missed.
        ASSERT_TRUE(item->FindChild("Ok")->IsPressed());
        c.afterPress(*item);
        Up(0.0f, 0.0f);
        Step();
        // The lift is reported only in this second frame, as in Tap. Stopping one frame earlier
        // would find no click in any case.
        Step();
        EXPECT_EQ(g_SliderCalls, c.calls);
    }
}

TEST_F(SliderObjectTest, ACloneHasChildrenOfItsOwnOverACopyOfTheHost)
{
    SliderObject* item = Build(Button("Ok", "0;0", Id("Ok") + StringProperty("UI_Action", "Buy")));
    ASSERT_NE(item, nullptr);
    std::unique_ptr<SliderObject> clone(item->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(dynamic_cast<OfferingItem*>(clone.get()), nullptr) << "the item's own class";
    auto* host = static_cast<Orvane::Layout::CSceneObject*>(clone->GetHostObject());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host, item->GetHostObject());
    EXPECT_EQ(Children(*clone), "Ok=Ok");
    Orvane::UI::Control* copy = clone->FindChild("Ok");
    ASSERT_NE(copy, item->FindChild("Ok"));
    // The copied child must sit on the button inside the clone's own layout, not on the first
    // item's button.
    EXPECT_EQ(copy->GetHostObject(), LayoutTest::ChildNamed(host->GetLayout(), "Ok"));

    // Placed beside the first, the copy clicks where it lies, and the first item does not.
    host->SetName("Copy");
    m_Unit->GetLayout()->AddObject(host, true);
    // The move below empties the unique_ptr, so the plain pointer is taken first; the unit owns
    // the item from then on.
    SliderObject* placed = clone.get();
    m_Unit->AddControl("Copy", std::move(clone));
    placed->MoveBy(Vector2{1.0f, 0.5f});
    EXPECT_FLOAT_EQ(host->GetOffset().x, 1.0f);
    EXPECT_FLOAT_EQ(host->GetOffset().y, 0.5f);
    g_SliderCalls.clear();
    // The first item's button still lies at 0;0, away from this point, so a single entry can only
    // come from the copy.
    Tap(1.0f, 0.5f);
    EXPECT_EQ(g_SliderCalls, "registry Buy ;");
    EXPECT_FALSE(item->FindChild("Ok")->IsPressed());
}

// The object's size counts with its scale: 0.75 x 2 = 1.5 wide and 0.5 x 1 = 0.5 high, while its
// offset is taken as it stands. The host has 3 x 0.8 in both cases, so the first also shows that
// the object wins over the host; without the object the offset is zero.
TEST_F(SliderObjectTest, TheItemSizeObjectGivesTheSizeAndOffsetElseTheHostDoes)
{
    const std::string itemSize = "<Object Type=\"Dummy\" Name=\"ItemSize\"><Properties>" + Id("ItemSize") +
                                 "<Size Type=\"Vector2\">0.75;0.5</Size><Scale Type=\"Vector2\">2;1</Scale>"
                                 "<Offset Type=\"Vector2\">0.1;-0.2</Offset></Properties></Object>";
    const std::string hostSize = "<Size Type=\"Vector2\">3;0.8</Size>";
    const struct
    {
        const char* name;
        std::string objects;
        float width;
        float height;
        Vector2 offset;
    } cases[] = {
        {"with an item size object", itemSize, 1.5f, 0.5f, {0.1f, -0.2f}},
        {"without", Button("Ok", "0;0"), 3.0f, 0.8f, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses the plain SliderObject class, as no actions are needed, and passes the host's size
        // as an extra property.
        SliderObject* item = Build(c.objects, "SliderObject", hostSize);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->GetItemWidth(), c.width);
        EXPECT_FLOAT_EQ(item->GetItemHeight(), c.height);
        EXPECT_FLOAT_EQ(item->GetItemOffset().x, c.offset.x);
        EXPECT_FLOAT_EQ(item->GetItemOffset().y, c.offset.y);
    }
}
}
}
