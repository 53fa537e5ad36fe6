// The value and text changers over a layout of three probe buttons, a text control and a plain
// object: the presses run the actions the buttons copied from the changer, the display shows the
// choice, and the generated part keys skip a key taken in another letter case.
#include "Src/UI/Controllers/sh_TextChanger.h"
#include "Src/UI/Controllers/sh_TextControl.h"
#include "Src/UI/Controllers/sh_ValueChanger.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ChangerTests
{
namespace
{
using Skyhaul::TextChanger;
using Skyhaul::ValueChanger;

// A button that counts the frames it is handed.
class ChangerProbe : public Orvane::UI::Control
{
public:
    // The counters show whether the changer passed a frame on: one HandleInput and one Update of
    // the changer should reach a part once each, or not at all while the changer is hidden or
    // disabled.
    void HandleInput(Orvane::CMappedInput&) override { ++inputs; }
    void Update(float) override { ++updates; }
    // A button without a UI_ObjectID gets a key made of this prefix and a number, so the keys
    // "SmartButton-0" to "SmartButton-2" used in the tests depend on this string.
    const char* GetNamePrefix() const override { return "SmartButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}

    int inputs = 0;
    int updates = 0;
};

std::string ChangerObject(const char* type, const char* name, const std::string& properties,
                          const std::string& body = "")
{
    // The arguments go into the XML unescaped. The properties and the body rely on this because
    // they are markup themselves, while a name must not hold a quote or an angle bracket.
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// Null for the action or the id leaves that property out altogether. Without an id the control
// gets a generated key, as the Next and Previous buttons do.
std::string ChangerChild(const char* name, const char* className, const char* action, const char* id)
{
    std::string properties = std::string("<Asset Type=\"Asset\">Layout2D:ChangerPlate</Asset>") +
                             "<UI_Control Type=\"string\">" + className + "</UI_Control>";
    if (action)
        properties += std::string("<UI_Action Type=\"string\">") + action + "</UI_Action>";
    if (id)
        properties += std::string("<UI_ObjectID Type=\"string\">") + id + "</UI_ObjectID>";
    return ChangerObject("Layout2D", name, properties);
}

class ChangerTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The names registered here are the ones the layouts give in UI_Control. "Button" makes a
        // ChangerProbe, so the tests can read the counters back from the parts.
        m_Registry.RegisterControlFactory(
            "Button", new Orvane::GenericTypedFactory<Orvane::UI::Control, ChangerProbe>());
        m_Registry.RegisterControlFactory(
            "TextControl", new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::TextControl>());
        LoadLayout("Layout2D:ChangerPlate", "ChangerPlate",
                   LayoutTest::LayoutXml("1.8", ChangerObject("Dummy", "Plate", "")));
        // The "-" stays on screen until the changer writes a choice, so the cases without a choice
        // expect it. The UI_ControlPart property marks the label as the part whose text Shown
        // reads.
        LoadLayout(
            "Layout2D:ChangerText", "ChangerText",
            LayoutTest::LayoutXml(
                "1.8", ChangerObject("Text", "Label", "<UI_ControlPart Type=\"string\">Text</UI_ControlPart>",
                                     "<TextSource Type=\"Plain\"><Properties><Text "
                                     "Type=\"string\">-</Text></Properties></TextSource>")));
        // The submit button's own id takes the second generated key in another letter case.
        const std::string display = ChangerObject("Layout2D", "Display",
                                                  "<Asset Type=\"Asset\">Layout2D:ChangerText</Asset>"
                                                  "<UI_Control Type=\"string\">TextControl</UI_Control>"
                                                  "<UI_ObjectID Type=\"string\">Display</UI_ObjectID>");
        // The order of the children decides the keys. Next gets number 0, Submit brings number 1
        // in lower case, and Previous, for which 1 would be the next number, gets 2. The backdrop
        // has no UI_Control and so becomes no part.
        LoadLayout(
            "Layout2D:Changer", "Changer",
            LayoutTest::LayoutXml("1.8", ChangerChild("Next", "Button", "NextValue", nullptr) +
                                             ChangerChild("Submit", "Button", "Submit", "smartbutton-1") +
                                             ChangerChild("Previous", "Button", "PreviousValue", nullptr) +
                                             display + ChangerObject("Dummy", "Backdrop", "")));
    }
    void TearDown() override
    {
        // The changer was initialised on the objects of m_Layout, so it goes first. The base
        // fixture, whose manager supplied the layout, is torn down last.
        m_Changer.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    // A changer over a fresh copy of the layout.
    template <typename T> T& Make()
    {
        // The old changer goes before the layout its parts sit on, as in TearDown. A reference
        // returned by an earlier call dangles from here on.
        m_Changer.reset();
        // The clone leaves the loaded resource untouched, so a case does not see the text or the
        // state that the one before it left behind.
        m_Layout.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Changer")->GetLayout()->Clone());
        m_Changer = std::make_unique<T>();
        m_Changer->Init(m_Layout.get(), &m_Ids, &m_Registry);
        // The cast holds because the object was made as a T just above. The member keeps it as a
        // Control so that one fixture serves both changers.
        return static_cast<T&>(*m_Changer);
    }
    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }
    // The text on screen of the changer's display.
    static std::string Shown(const Skyhaul::ChangerParts& parts)
    {
        const Skyhaul::TextControl* display = parts.GetTextControl();
        // The display, its text part or the text may be missing, and a std::string must not be
        // built from null, so all three end up as "(none)".
        const char* text = display && display->GetTextPart() ? display->GetTextPart()->GetText() : nullptr;
        return text ? text : "(none)";
    }
    // Presses the child button of that key: N, S and P stand for the three buttons.
    static void Press(const Skyhaul::ChangerParts& parts, char button)
    {
        // Any letter other than N and S presses the previous button, so a typing error in a case
        // would count as a P.
        const char* key = button == 'N' ? "SmartButton-0" : button == 'S' ? "SmartButton-1" : "SmartButton-2";
        Orvane::UI::Control* part = parts.FindButton(key);
        // The assertion leaves only this function. It prevents the call through null, but the
        // calling test goes on with its next press.
        ASSERT_NE(part, nullptr) << key;
        // The action runs directly, not by way of HandleInput. This is why a hidden or disabled
        // changer still records the choice and the submit in the table below.
        part->ExecuteAction();
    }

    // The changer receives pointers to the registry, the ids and the layout. It is declared after
    // them because members are destroyed in reverse order.
    Orvane::UI::Registry m_Registry;
    Orvane::UI::InputIds m_Ids;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<Orvane::UI::Control> m_Changer;
};

// Records the callbacks of a value changer.
struct ChangerCalls
{
    void OnChanged(int value) { changed.push_back(value); }
    // A submit reports the 64-bit value given to AddEntry, whereas a change reports a number read
    // from the entry's text. Entry "2" added with 101 gives 2 on the change and 101 on the submit.
    void OnSubmit(int64_t value) { submitted.push_back(value); }
    std::vector<int> changed;
    std::vector<int64_t> submitted;
};

TEST_F(ChangerTest, ValueChangerPresses)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> entries;
        bool hidden;
        bool disabled;
        bool submitEnabled;
        const char* presses;
        const char* shown;
        std::vector<int> changed;
        std::vector<int64_t> submitted;
        // The count each probe must show after one HandleInput and one Update of the changer.
        int frames;
    };
    // A press that cannot move the choice makes no callback. In "PPPPS" over three entries the
    // first P picks the last entry because nothing is chosen yet, the next two walk to 2 and 1,
    // and the fourth changes nothing. That gives three changes, and S submits 100, the value of
    // the first entry.
    const Case cases[] = {
        {"one entry, every later press does nothing", {"7"}, false, false, true, "NNPPS", "7", {7}, {100}, 1},
        {"previous first selects the last",
         {"1", "2", "3"},
         false,
         false,
         true,
         "PPPPS",
         "1",
         {3, 2, 1},
         {100},
         1},
        {"no wrap past the last", {"1", "2", "3"}, false, false, true, "NNNNS", "3", {1, 2, 3}, {102}, 1},
        {"leading digits, else 0", {"12abc", "abc"}, false, false, true, "NN", "abc", {12, 0}, {}, 1},
        {"submit before any choice", {"1", "2"}, false, false, true, "S", "-", {}, {}, 1},
        {"an empty list", {}, false, false, true, "NPS", "-", {}, {}, 1},
        {"submit disabled", {"1", "2"}, false, false, false, "NS", "1", {1}, {}, 1},
        {"hidden: no frames to the parts", {"1", "2"}, true, false, true, "NS", "1", {1}, {100}, 0},
        {"disabled: no frames to the parts", {"1", "2"}, false, true, true, "NS", "1", {1}, {100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueChanger& changer = Make<ValueChanger>();
        // Values are 100 plus the index, which keeps them apart from the texts and from the index
        // itself: the third entry submits 102.
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_TRUE(changer.AddEntry(c.entries[i], 100 + static_cast<int64_t>(i)));
        ChangerCalls calls;
        // Both callbacks are passed by address. They and the recorder live to the end of the
        // iteration, past the last press and the frame.
        const Orvane::FunctionMember<void, ChangerCalls, int> onChanged(&calls, &ChangerCalls::OnChanged);
        const Orvane::FunctionMember<void, ChangerCalls, int64_t> onSubmit(&calls, &ChangerCalls::OnSubmit);
        changer.SetOnValueChanged(&onChanged);
        changer.SetOnSubmit(&onSubmit);
        changer.SetSubmitEnabled(c.submitEnabled);
        changer.SetVisible(!c.hidden);
        changer.SetEnabled(!c.disabled);
        for (const char* p = c.presses; *p; ++p)
            Press(changer.GetParts(), *p);
        Orvane::CMappedInput input;
        changer.HandleInput(input);
        changer.Update(0.1f);

        EXPECT_EQ(Shown(changer.GetParts()), c.shown);
        EXPECT_EQ(calls.changed, c.changed);
        EXPECT_EQ(calls.submitted, c.submitted);
        // All three buttons are checked, including those the case never pressed, since a frame
        // goes to the parts regardless of the choice.
        for (const char* key : {"SmartButton-0", "SmartButton-1", "SmartButton-2"}) {
            // FindPart returns the base class. The cast reaches the counters and gives null for a
            // missing part or another class, which the assertion catches before they are read.
            auto* probe = dynamic_cast<ChangerProbe*>(changer.GetParts().FindPart(key));
            ASSERT_NE(probe, nullptr) << key;
            EXPECT_EQ(probe->inputs, c.frames) << key;
            EXPECT_EQ(probe->updates, c.frames) << key;
        }
    }
}

TEST_F(ChangerTest, EntriesAreUniqueByTextIgnoringCase)
{
    ValueChanger& changer = Make<ValueChanger>();
    EXPECT_TRUE(changer.AddEntry("Low", 1));
    EXPECT_FALSE(changer.AddEntry("LOW", 2));
    EXPECT_TRUE(changer.AddEntry("High", 3));
    // Two presses tell whether the refused "LOW" left an entry behind: if it had, the second press
    // would stop there with the value 2 and not reach "High" with 3.
    Press(changer.GetParts(), 'N');
    Press(changer.GetParts(), 'N');
    EXPECT_STREQ(changer.GetCurrentText(), "High");
    EXPECT_EQ(changer.GetCurrentValue(), 3);
}

TEST_F(ChangerTest, GeneratedKeysSkipAKeyTakenInAnotherCase)
{
    ValueChanger& changer = Make<ValueChanger>();
    std::vector<std::string> keys;
    for (const auto& entry : changer.GetParts().GetParts())
        keys.push_back(entry.key);
    // The table keeps its keys upper-cased, in the order of the layout; the backdrop is no part.
    EXPECT_EQ(keys, (std::vector<std::string>{"SMARTBUTTON-0", "SMARTBUTTON-1", "SMARTBUTTON-2", "DISPLAY"}));
    // The lower-case spelling here and the mixed case below both find the upper-cased keys, so a
    // lookup ignores case as well.
    EXPECT_EQ(changer.GetParts().FindPart("smartbutton-0")->GetHostObject(), Named("Next"));
    EXPECT_EQ(changer.GetParts().FindPart("SmartButton-1")->GetHostObject(), Named("Submit"));
    EXPECT_EQ(changer.GetParts().FindPart("SmartButton-2")->GetHostObject(), Named("Previous"));
    // The part with this key exists but is the text control, so asking for it as a button gives
    // null.
    EXPECT_EQ(changer.GetParts().FindButton("Display"), nullptr);
    ASSERT_NE(changer.GetParts().GetTextControl(), nullptr);
    EXPECT_EQ(changer.GetParts().GetTextControl()->GetHostObject(), Named("Display"));
}

// Records the shown texts of a text changer.
struct TextChangerCalls
{
    void OnChanged(const char* text) { shown.push_back(text); }
    std::vector<std::string> shown;
};

TEST_F(ChangerTest, TextChangerShowsTheEntryTextAndHasNoSubmit)
{
    TextChanger& changer = Make<TextChanger>();
    // The key comes first and the shown text second. Uniqueness goes by the key, which is why "EN"
    // is refused below although its text is new.
    EXPECT_TRUE(changer.AddEntry("en", "English"));
    EXPECT_TRUE(changer.AddEntry("de", "Deutsch"));
    EXPECT_FALSE(changer.AddEntry("EN", "Again"));
    TextChangerCalls calls;
    const Orvane::FunctionMember<void, TextChangerCalls, const char*> onChanged(&calls,
                                                                                &TextChangerCalls::OnChanged);
    changer.SetOnTextChanged(&onChanged);
    EXPECT_EQ(changer.FindAction("Submit"), nullptr);
    // Its submit button copied no action.
    EXPECT_EQ(changer.GetParts().FindButton("SmartButton-1")->GetAction(), nullptr);

    // Five presses give three callbacks: P picks the last entry, P the first, the third P has
    // nowhere to go, N returns to the last and the final N has nowhere to go.
    for (char p : std::string("PPPNN"))
        Press(changer.GetParts(), p);
    EXPECT_EQ(calls.shown, (std::vector<std::string>{"Deutsch", "English", "Deutsch"}));
    EXPECT_EQ(Shown(changer.GetParts()), "Deutsch");
    EXPECT_STREQ(changer.GetCurrentKey(), "de");
}

TEST_F(ChangerTest, TextControlShowsPercentSignsAsThemselves)
{
    ValueChanger& changer = Make<ValueChanger>();
    changer.AddEntry("50%s %d%%", 1);
    // The entry reaches the display only once it is chosen. Used as a printf format, its "%%"
    // would shrink to "%" and its "%s" would read an argument that is not there.
    Press(changer.GetParts(), 'N');
    EXPECT_EQ(Shown(changer.GetParts()), "50%s %d%%");
    EXPECT_STREQ(changer.GetParts().GetTextControl()->GetText(), "50%s %d%%");
}
}
}
