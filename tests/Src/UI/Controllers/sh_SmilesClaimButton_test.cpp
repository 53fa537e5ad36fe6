// The smiles claim button of a game unit over the player data: its texts, state and fill for the
// smiles collected; its "Out" transition played once; the transition's "Out" event reaching the
// owner's handler; the objects linked from the transition following the "Claim" slot, compensated by
// the world matrix when asked; a linked chain that comes back on itself; and its click. The skeleton
// is our own (no atlas, no GL); the phrases come from a main dictionary of the test's own.
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/ScreenMetrics.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/GameDataRig.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"
#include "support/MainDictionaryRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SmilesClaimButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::Control;
using Skyhaul::SmilesClaimButton;

// Two frames make 0.25 s, the moment of the "Out" event, four make the 0.5 s of the whole
// transition, and playing for 1 s goes well past its end.
constexpr float kFrame = 0.125f;

uint64_t SmilesClaimTouchClock()
{
    return 1000000;
}

// "Out" shrinks the claim bone to (0.5, 0.25) and fades its slot to alpha 0x80 in half a second, with
// the event "Out" halfway; "animation" fades the fill slot in over a second.
constexpr const char* kClaimJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "claim", "parent": "root"}],
"slots": [{"name": "Claim", "bone": "claim"}, {"name": "Fill", "bone": "root", "color": "ffffff00"}],
"events": {"Out": {}, "Other": {}},
"animations": {
  "Out": {
    "bones": {"claim": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 0.5, "y": 0.25}]}},
    "slots": {"Claim": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ffffff80"}]}},
    "events": [{"time": 0.1, "name": "Other"}, {"time": 0.25, "name": "Out"}]
  },
  "animation": {"slots": {"Fill": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 1, "color": "ffffffff"}]}}}
}
})";

// The last argument goes behind the property block, inside the object, which is where a text
// object has its source.
std::string SkinObject(const char* type, const char* name, const std::string& properties,
                       const std::string& after = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + after + "</Object>";
}
std::string Id(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}
// The path starts at the root of the skin that holds the linking object, so it can name that
// skin's own objects.
std::string Link(const char* name)
{
    return std::string("<DownLink Type=\"ObjectLink\">root/") + name + "</DownLink>";
}
std::string Phrase(const char* id)
{
    return std::string("<TextSource Type=\"Phrase\"><Properties><PhraseID Type=\"string\">") + id +
           "</PhraseID></Properties></TextSource>";
}
// Autoplay is off for both skeletons, so a transition seen running was started by PlayOut and the
// fill shows the pose the button gave it.
std::string Skeleton(const char* name, const char* id, const std::string& more = "")
{
    return SkinObject("SpineAnim", name,
                      Id(id) + "<Asset Type=\"Asset\">SpineAnim:Test.Claim</Asset>" +
                          BoolProperty("Autoplay", false) + more);
}

// The transition links the gem, which links the label.
std::string ClaimSkin()
{
    // The gem's scale of 2 by 1 and its uneven colour are chosen to tell results apart: swapped
    // axes, a scale that is replaced instead of multiplied, or a lost colour channel would each
    // give other numbers. The label starts at alpha 100 so that a reset to opaque can be seen.
    return LayoutTest::LayoutXml(
        "1.8",
        SkinObject("Container", "Idle", StringProperty("UI_ControlState", "Idle")) +
            SkinObject("Container", "Pressed", StringProperty("UI_ControlState", "Active")) +
            SkinObject("Container", "Disabled", StringProperty("UI_ControlState", "Disabled")) +
            SkinObject("Dummy", "Area",
                       "<Size Type=\"Vector2\">1;0.5</Size>" +
                           StringProperty("UI_ControlPart", "ActiveArea")) +
            SkinObject("Text", "Multiplier", Id("ClaimMultiplier"), Phrase("SMILES_MULTIPLIER")) +
            SkinObject("Text", "Progress", Id("ProgressText"), Phrase("SMILES_PROGRESS")) +
            Skeleton("Fill", "FillAnimation") + Skeleton("Transition", "TransitionAnimation", Link("Gem")) +
            SkinObject("Container", "Gem",
                       "<Scale Type=\"Vector2\">2;1</Scale><Color Type=\"RGBA\">255;128;0;255</Color>" +
                           Link("Label")) +
            SkinObject("Text", "Label", "<Color Type=\"RGBA\">10;20;30;100</Color>", Phrase("SMILES_LABEL")));
}

// A downloaded layout may link in a circle: A, B, then A again.
std::string CyclicSkin()
{
    // This skin has no states, texts, fill or active area, so building the button from it also
    // shows that those parts may be absent.
    return LayoutTest::LayoutXml("1.8", Skeleton("Transition", "TransitionAnimation", Link("A")) +
                                            SkinObject("Container", "A", Link("B")) +
                                            SkinObject("Container", "B", Link("A")));
}

// The names of the events the handler heard, in order.
struct Heard
{
    std::string names;
    void OnEvent(const Orvane::CSpineAnimation::SEventFunctionParams& params)
    {
        // A call without an event is recorded as "(none)" and not dropped, so it would show up in
        // the comparison.
        names += (params.event ? params.event->data.name : std::string("(none)")) + ";";
    }
};

struct Calls
{
    std::string text;
    void Claim(Orvane::UI::ActionParameters*) { text += "Claim;"; }
};

// The button reads its numbers from the player data and its texts from the phrases, so SetUp has
// both in place before it makes the unit. TearDown takes them down in the reverse order, unit
// first.
class SmilesClaimButtonTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Plinth::Input::SetTouchClock(&SmilesClaimTouchClock);
        m_Rig = std::make_unique<TestSupport::GameDataRig>();
        const TestSupport::MainDictionaryRig::Phrases texts = {
            {"SMILES_MULTIPLIER", "x%d"}, {"SMILES_PROGRESS", "%s"}, {"SMILES_LABEL", "Claim"}};
        // A fatal failure inside Start returns from Start alone. The wrapper makes SetUp stop as
        // well, instead of going on without phrases.
        ASSERT_NO_FATAL_FAILURE(m_Phrases.Start("ClaimTexts", texts));

        Orvane::InstallSpineRuntimeHooks();
        auto* skeletons = new Orvane::CResourceSpineAnim::CLoader(0);
        manager.AddLoader(skeletons);
        // The skeleton has no attachments, so the atlas is switched off in the XML. Both files
        // must be there before Load.
        Write("Claim.json", kClaimJson);
        Write("Claim.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* claim = skeletons->Create("SpineAnim:Test.Claim", "Claim", params);
        manager.AddResource("SpineAnim:Test.Claim", claim);
        ASSERT_TRUE(Load(claim));

        Skyhaul::RegisterControlFactories(m_Registry);
        // The binding keeps the address of m_Calls, which lives in the fixture and so outlasts the
        // unit whose button calls it.
        m_Registry.RegisterAction("Claim", Orvane::FunctionMember<void, Calls, Orvane::UI::ActionParameters*>(
                                               &m_Calls, &Calls::Claim));
        LoadLayout("Layout2D:ClaimSkin", "ClaimSkin", ClaimSkin());
        LoadLayout("Layout2D:CyclicSkin", "CyclicSkin", CyclicSkin());
        LoadLayout("Layout2D:Bar", "Bar",
                   LayoutTest::LayoutXml(
                       "1.8", ControlObject("Claim", "Layout2D:ClaimSkin", "SmilesClaimButton", "0;0",
                                            Id("Claim") + StringProperty("UI_Action", "Claim"))));
        // With 100 smiles to a claim and a factor of 5, the 250 smiles make two whole claims and
        // "x10". They are set before MakeUnit, so tests that do not call Reset start with a button
        // that can be clicked.
        Data().SetSmilesClaimConfig(100, 5);
        Data().SetSmiles(250, true);
        MakeUnit("Bar");
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    }
    void TearDown() override
    {
        m_Unit.reset();
        m_Phrases.Stop();
        m_Rig.reset();
        Plinth::Input::SetTouchClock(nullptr);
        // Screen size and world matrix are global, and one test changes them. The size goes back
        // to 200 by 100 and the matrices are recomputed, so that later tests do not inherit a 4:3
        // scale.
        Plinth::ScreenMetrics::SetScreenSize(200, 100);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
        UIFixture::TearDown();
    }

    void MakeUnit(const char* scene)
    {
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init(scene, (std::string("Layout2D:") + scene).c_str(), &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
    }
    Skyhaul::GameData& Data() { return m_Rig->Data(); }
    // A missing control or one of another class gives null, so a test that is about the button's
    // numbers asserts on it first.
    SmilesClaimButton* Button(const char* id = "Claim") const
    {
        return dynamic_cast<SmilesClaimButton*>(m_Unit->GetControl(id));
    }
    IObject* Part(const char* name, const char* id = "Claim") const
    {
        // The search covers the skin of the one button named by the id, through its host object;
        // the cast expects the host to be a scene object.
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(Button(id)->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    std::string TextOf(const char* name) const
    {
        // A std::string must not be built from a null pointer, so an absent text becomes "(none)",
        // which fails the comparison with a readable value.
        const char* text = static_cast<Orvane::Layout::CTextObject*>(Part(name))->GetText();
        return text ? text : "(none)";
    }
    // Runs the unit, whose layout plays the skeletons, for that many seconds in frames.
    void Play(float seconds)
    {
        // One second gives eight updates, a quarter gives two, and a length that is no multiple of
        // a frame ends with a shorter one. The small tolerance keeps a rounding remainder from
        // adding a nearly empty frame.
        for (float left = seconds; left > 1e-4f; left -= kFrame)
            m_Unit->Update(left < kFrame ? left : kFrame);
    }
    // Two frames follow the lift because it is delivered a frame after it was merged. The unit is
    // not updated here, so a click moves no animation on.
    void Click(float x, float y)
    {
        Down(x, y);
        Frame();
        Up(x, y);
        Frame();
        Frame();
    }
    // The matrix must be marked dirty before it is recomputed, otherwise the new screen size could
    // leave the old scale in place.
    static void UseScreen(int32_t width, int32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }

    std::unique_ptr<TestSupport::GameDataRig> m_Rig;
    TestSupport::MainDictionaryRig m_Phrases;
    Orvane::UI::Registry m_Registry;
    Calls m_Calls;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
};

// The multiplier text is the number of whole claims times 5: 250 of 100 gives 2 and "x10", 99
// gives 0 and "x0". It is shown from two claims on, and the button is enabled from one. The row
// with a claim size of 0 covers the division: no claim, an empty fill and a disabled button.
TEST_F(SmilesClaimButtonTest, TheSmilesCollectedSetTheTextsStateAndFill)
{
    const struct
    {
        int32_t smiles;
        int32_t perClaim;
        const char* progress;
        const char* multiplier;
        bool multiplierShown;
        bool enabled;
        int state;
        float fill;
    } cases[] = {
        // Two and a half claims: the fill stops at its end.
        {250, 100, "250/100", "x10", true, true, Control::StateIdle, 1.0f},
        {99, 100, "99/100", "x0", false, false, Control::StateDisabled, 0.99f},
        // One claim shows no multiplier.
        {100, 100, "100/100", "x5", false, true, Control::StateIdle, 1.0f},
        // A configuration without a claim size claims nothing.
        {250, 0, "250/0", "x0", false, false, Control::StateDisabled, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        Data().SetSmilesClaimConfig(c.perClaim, 5);
        Data().SetSmiles(c.smiles, true);
        SmilesClaimButton* button = Button();
        ASSERT_NE(button, nullptr);
        // The cases share one button, and Reset is what makes it take in the data just set.
        button->Reset();
        EXPECT_EQ(TextOf("Progress"), c.progress);
        EXPECT_EQ(TextOf("Multiplier"), c.multiplier);
        ASSERT_EQ(button->GetClaimMultiplier(), Part("Multiplier"));
        EXPECT_EQ(button->GetClaimMultiplier()->IsVisible(), c.multiplierShown);
        EXPECT_EQ(button->IsEnabled(), c.enabled);
        EXPECT_EQ(button->GetState(), c.state);
        EXPECT_EQ(Part("Idle")->IsVisible(), c.state == Control::StateIdle);
        EXPECT_EQ(Part("Disabled")->IsVisible(), c.state == Control::StateDisabled);
        ASSERT_NE(button->GetFillAnimation(), nullptr);
        // "animation" raises the slot's alpha evenly from 0 to 1 within one second, so the alpha
        // equals the position in the animation. 99 of 100 smiles give 0.99, and 2.5 claims stop at
        // 1.
        EXPECT_NEAR(button->GetFillAnimation()->FindSlot("Fill")->color.a, c.fill, 1e-4f);
    }
}

// The log is not cleared between the two clicks, so finding the same single "Claim;" at the end
// shows that the second click added nothing.
TEST_F(SmilesClaimButtonTest, AClickRunsTheActionOnlyWhileAClaimIsPossible)
{
    Click(0.0f, 0.0f);
    EXPECT_EQ(m_Calls.text, "Claim;");
    EXPECT_EQ(Button()->GetState(), Control::StateIdle);

    // One smile short of a claim. The button is reset so that it becomes disabled before the
    // click.
    Data().SetSmiles(99, true);
    Button()->Reset();
    Click(0.0f, 0.0f);
    EXPECT_EQ(m_Calls.text, "Claim;");
    EXPECT_EQ(Button()->GetState(), Control::StateDisabled);
}

TEST_F(SmilesClaimButtonTest, OutPlaysOnceUntilItEndsAndNotWhileHidden)
{
    SmilesClaimButton* button = Button();
    Orvane::CSpineAnimation* transition = button->GetTransitionAnimation();
    ASSERT_NE(transition, nullptr);

    button->PlayOut();
    EXPECT_TRUE(button->IsOutPlayed());
    EXPECT_STREQ(transition->GetCurrentAnimationName(0), "Out");
    Play(0.25f);
    const float time = transition->GetAnimationTime(0);
    // The time must have moved, or the comparison after the second PlayOut would hold even if the
    // animation had been restarted from 0.
    ASSERT_GT(time, 0.2f);
    button->PlayOut();
    EXPECT_FLOAT_EQ(transition->GetAnimationTime(0), time) << "a second PlayOut restarted it";

    // The transition ends after 0.5 s, so this runs past it. The played flag is down again, and
    // the next PlayOut starts over at 0.
    Play(1.0f);
    EXPECT_FALSE(button->IsOutPlayed());
    button->PlayOut();
    EXPECT_TRUE(button->IsOutPlayed());
    EXPECT_FLOAT_EQ(transition->GetAnimationTime(0), 0.0f);

    // The running transition is finished first. Otherwise the flag would still be up from the last
    // PlayOut and the check could not tell whether the hidden button had refused.
    Play(1.0f);
    button->SetVisible(false);
    button->PlayOut();
    EXPECT_FALSE(button->IsOutPlayed());
}

// Setting a handler replaces the one before, so the first hears nothing. The animation also raises
// "Other" at 0.1 s, and its absence from the record shows that the button passes on "Out" alone.
TEST_F(SmilesClaimButtonTest, TheLatestHandlerHearsTheOutEventOnce)
{
    Heard first;
    Heard second;
    using Handler = Orvane::FunctionMember<void, Heard, const Orvane::CSpineAnimation::SEventFunctionParams&>;
    // The handlers point at locals of this test, while the unit lives on until TearDown, so the
    // transition must not be played after the test body ends.
    Button()->SetTransitionEventHandler(Handler(&first, &Heard::OnEvent));
    Button()->SetTransitionEventHandler(Handler(&second, &Heard::OnEvent));
    Button()->PlayOut();
    Play(1.0f);
    EXPECT_EQ(first.names, "");
    EXPECT_EQ(second.names, "Out;");
}

// At its end "Out" leaves the slot at scale 0.5 by 0.25 and alpha 0x80. Compensated on the 4:3
// screen, with a skeleton scale of 1, the gem gets 2 * 0.5 / 0.75 = 1.333 across and 0.25 / 0.75 =
// 0.333 down.
TEST_F(SmilesClaimButtonTest, TheLinkedObjectsFollowTheClaimSlotCompensatedWhenAsked)
{
    SmilesClaimButton* button = Button();
    Orvane::CSpineAnimation* transition = button->GetTransitionAnimation();
    ASSERT_NE(transition, nullptr);
    // A reset makes the linked texts opaque.
    EXPECT_EQ(Part("Label")->GetEffectiveColor().a, 255);

    const struct
    {
        const char* name;
        int32_t width;
        int32_t height;
        bool compensate;
        // The world matrix's vertical scale the slot's scale is divided by.
        float divisor;
    } cases[] = {
        {"4:3 as it is", 400, 300, false, 1.0f},
        {"4:3 compensated", 400, 300, true, 0.75f},
        {"2:1 compensated", 200, 100, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseScreen(c.width, c.height);
        button->SetCompensateWorldScale(c.compensate);
        // Each case plays the transition to its end, so the next PlayOut is accepted and not taken
        // as a repeat of a running one.
        button->PlayOut();
        Play(1.0f);
        // The skeleton has a scale of its own that also reaches the linked objects, so it is read
        // here and not assumed to be 1.
        const Vector2 skeleton = transition->GetScale();
        // The expected value starts from the gem's own 2 by 1 in every case, so a scale that piled
        // up from one run to the next would fail in the second case.
        const Vector2 gem = Part("Gem")->GetEffectiveScale();
        EXPECT_NEAR(gem.x, 2.0f * 0.5f * skeleton.x / c.divisor, 1e-4f);
        EXPECT_NEAR(gem.y, 1.0f * 0.25f * skeleton.y / c.divisor, 1e-4f);
        // Red, green and blue stay the gem's own; the slot drives the alpha. The tolerance of 1
        // allows for rounding between a float and a byte.
        const RGBA colour = Part("Gem")->GetEffectiveColor();
        EXPECT_EQ(colour.r, 255);
        EXPECT_EQ(colour.g, 128);
        EXPECT_EQ(colour.b, 0);
        EXPECT_NEAR(colour.a, 0x80, 1);
        // The label hangs behind the gem in the chain but follows the slot directly: the gem's
        // factor of 2 does not appear here.
        const Vector2 label = Part("Label")->GetEffectiveScale();
        EXPECT_NEAR(label.x, 0.5f * skeleton.x / c.divisor, 1e-4f);
        const RGBA labelColour = Part("Label")->GetEffectiveColor();
        EXPECT_EQ(labelColour.r, 10);
        // Half of the opaque alpha set by the reset. Had the label kept its 100, the result would
        // be about 50.
        EXPECT_NEAR(labelColour.a, 0x80, 1);
    }
}

TEST_F(SmilesClaimButtonTest, ALinkChainThatComesBackEndsWithOneLoggedError)
{
    LoadLayout("Layout2D:Cyclic", "Cyclic",
               LayoutTest::LayoutXml("1.8", ControlObject("Claim", "Layout2D:CyclicSkin", "SmilesClaimButton",
                                                          "0;0", Id("Claim"))));
    // The links are followed while the unit is built, so the capture has to be in place before
    // MakeUnit.
    TestSupport::LogCapture log;
    MakeUnit("Cyclic");
    const std::string text = log.Text();
    size_t errors = 0;
    // Messages are counted by the word "DownLink", which works as long as one message has it once.
    // A walk that went round the circle again would log more than one or never return.
    for (size_t at = text.find("DownLink"); at != std::string::npos; at = text.find("DownLink", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << text;

    // Ending the chain at the repeat does not throw it away: "A" and "B" were both collected
    // before it and take the slot's vertical scale of 0.25.
    Button()->PlayOut();
    Play(1.0f);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(Part(name)->GetEffectiveScale().y,
                    0.25f * Button()->GetTransitionAnimation()->GetScale().y, 1e-4f);
    }
}
}
}
