/*
 * Checks how layout properties resolve overrides: a condition set that is applied puts its own
 * value in front of a named base property, and the effective value is then read from and written
 * to that front value. The fixture supplies what the conditions depend on, namely a screen size, a
 * current language and an application context. Collection tests add the base properties first,
 * attach sets through the helper, then apply, update or revert them and compare effective values.
 * The later tests chain bare properties by hand to pin down type matching, defaults, cloning and
 * the fatal mismatch.
 */
#include "Framework/Layout/ovProperty.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
enum class ETestMode : unsigned char
{
    // The values matter below: a raw byte 2 in an override has to read back as Auto, and writing
    // Off has to leave 0 in that byte.
    Off = 0,
    On = 1,
    Auto = 2,
};
}

// Gives the enumeration the type id that the byte override is built with, which lets the two
// chain. It has to precede the first use of CGenericProperty<ETestMode>, and it sits outside the
// unnamed namespace because a specialization must be declared in a scope enclosing its template.
template <> struct Orvane::Layout::PropertyTypeId<ETestMode>
{
    static constexpr int32_t kValue = PROPERTY_UV_CALC_MODE;
};

namespace
{
class SizedPlatform : public Plinth::Platform::CNullPlatform
{
public:
    // Wider than high, so orientation conditions start as landscape; a test swaps the two numbers
    // to turn the screen.
    int width = 1920;
    int height = 1080;
    int GetScreenWidth() const override { return width; }
    int GetScreenHeight() const override { return height; }
};

class LayoutProperty : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::Platform::SetPlatform(&m_Platform);
        // The current language outlives a single test, so it is saved here and put back in
        // TearDown; the tests can then count on UK as their start.
        m_OldLanguage = Plinth::Language::GetCurrent();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Context = std::make_unique<CAppContext>();
    }
    void TearDown() override
    {
        Plinth::Language::SetCurrent(m_OldLanguage);
        // The platform is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        Plinth::Platform::SetPlatform(nullptr);
    }

    // A set of that kind overriding the named float property of the collection with value.
    PropertyReplacement* AddFloatSet(PropertyCollection& collection, int kind, const char* name, float value)
    {
        auto* set = new PropertyReplacement(m_Context.get());
        set->SetKind(kind);
        // For the language kind this takes the language current at this moment, so a caller
        // wanting another one sets it on the returned set afterwards.
        set->SetConditionForKind();
        // The target is looked up now, so the property must already be in the collection; an
        // unknown name gives a null target and an entry that does nothing.
        set->AddEntry(collection.Find(name), new CGenericProperty<float>(name, value));
        collection.GetConditions().push_back(set);
        return set;
    }

    static float Effective(const PropertyCollection& collection, const char* name)
    {
        // The cast is unchecked: the name must exist in the collection and belong to a float
        // property.
        return static_cast<CGenericProperty<float>*>(collection.Find(name))->GetEffectiveValue();
    }

    SizedPlatform m_Platform;
    std::unique_ptr<CAppContext> m_Context;
    int32_t m_OldLanguage = 0;
};
}

TEST_F(LayoutProperty, SettersWriteTheOverrideInFrontAndRevertRestoresTheBase)
{
    PropertyCollection collection;
    auto* angle = new CGenericProperty<float>("Angle", 1.0f);
    collection.Add(angle);
    PropertyReplacement* set = AddFloatSet(collection, 99, "Angle", 2.0f);

    set->Apply();
    EXPECT_EQ(angle->GetEffectiveValue(), 2.0f);
    // The base is 1 and the applied override 2; the 3 lands in the override, so the base still
    // reads 1 and comes back on revert.
    angle->SetEffectiveValue(3.0f);
    EXPECT_EQ(angle->GetEffectiveValue(), 3.0f);
    EXPECT_EQ(angle->GetValue(), 1.0f);

    set->Revert();
    EXPECT_EQ(angle->GetEffectiveValue(), 1.0f);
    // Applying again brings back what the setter wrote into the override.
    set->Apply();
    EXPECT_EQ(angle->GetEffectiveValue(), 3.0f);
}

TEST_F(LayoutProperty, StackedSetsRevertOnlyFromTheFront)
{
    PropertyCollection collection;
    collection.Add(new CGenericProperty<float>("Angle", 1.0f));
    PropertyReplacement* a = AddFloatSet(collection, 99, "Angle", 2.0f);
    PropertyReplacement* b = AddFloatSet(collection, 99, "Angle", 3.0f);

    a->Apply();
    b->Apply();
    EXPECT_EQ(Effective(collection, "Angle"), 3.0f);
    // The override of b (3) is in front of that of a (2), so this revert changes nothing and a
    // stays applied. Once b is out, the same call succeeds and uncovers the base value 1.
    a->Revert();
    EXPECT_EQ(Effective(collection, "Angle"), 3.0f);
    b->Revert();
    EXPECT_EQ(Effective(collection, "Angle"), 2.0f);
    a->Revert();
    EXPECT_EQ(Effective(collection, "Angle"), 1.0f);
}

// Both sets stay applied when the collection goes, the first one in front: it must come out first,
// or the second's override would be freed while still saved below it.
TEST_F(LayoutProperty, DeletingACollectionWithStackedSetsLeavesNothingDangling)
{
    auto collection = std::make_unique<PropertyCollection>();
    auto* angle = new CGenericProperty<float>("Angle", 1.0f);
    collection->Add(angle);
    PropertyReplacement* first = AddFloatSet(*collection, 99, "Angle", 2.0f);
    // Applied before the first set although stored after it, so application order is the reverse
    // of list order. A plain back-to-front pass over the list would start with a set that is not
    // in front.
    AddFloatSet(*collection, 99, "Angle", 3.0f)->Apply();
    first->Apply();
    collection->ClearConditions();
    EXPECT_EQ(angle->GetEffectiveValue(), 1.0f);
    EXPECT_EQ(angle->GetNext(), nullptr);
}

TEST_F(LayoutProperty, ConditionsFollowLanguageAndOrientation)
{
    PropertyCollection collection;
    collection.Add(new CGenericProperty<float>("Offset", 0.0f));
    collection.Add(new CGenericProperty<float>("Angle", 0.0f));
    collection.Add(new CGenericProperty<float>("Size", 0.0f));

    PropertyReplacement* german = AddFloatSet(collection, PropertyReplacement::kLanguageKind, "Offset", 1.0f);
    german->SetLanguage(Plinth::Language::GetLocaleTag(Plinth::Language::LANG_DE));
    // Keeps the UK language it was created with, so it holds until the language changes.
    AddFloatSet(collection, PropertyReplacement::kLanguageKind, "Size", 5.0f);
    PropertyReplacement* portrait =
        AddFloatSet(collection, PropertyReplacement::kOrientationKind, "Angle", 2.0f);
    portrait->SetOrientation(1);
    PropertyReplacement* landscape =
        AddFloatSet(collection, PropertyReplacement::kOrientationKind, "Angle", 3.0f);
    landscape->SetOrientation(0);

    collection.ApplyConditions();
    EXPECT_EQ(Effective(collection, "Offset"), 0.0f) << "the German set is for another language";
    EXPECT_EQ(Effective(collection, "Size"), 5.0f) << "a new set takes the current language";
    EXPECT_EQ(Effective(collection, "Angle"), 3.0f);

    m_Platform.width = 1080;
    m_Platform.height = 1920;
    // Only sets of the given kind are reconsidered: at 1080 by 1920 Angle goes from 3 to 2, while
    // the language override on Size stays at 5.
    collection.UpdateConditions(PropertyReplacement::kOrientationKind);
    EXPECT_EQ(Effective(collection, "Angle"), 2.0f);
    EXPECT_EQ(Effective(collection, "Size"), 5.0f);

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    // The context hears of the new language before the sets are updated. The German set then
    // raises Offset to 1, the UK set withdraws and Size falls back to 0.
    m_Context->HandleEvent(CEvent(EventLanguageChanged));
    collection.UpdateConditions(PropertyReplacement::kLanguageKind);
    EXPECT_EQ(Effective(collection, "Offset"), 1.0f);
    EXPECT_EQ(Effective(collection, "Size"), 0.0f);
    EXPECT_EQ(Effective(collection, "Angle"), 2.0f);
}

TEST_F(LayoutProperty, ASetWithoutConditionNeverApplies)
{
    PropertyCollection collection;
    collection.Add(new CGenericProperty<float>("Angle", 1.0f));
    // Kind 3 gets no condition from the helper, so IsTrue is false and neither pass over the
    // collection applies the set.
    PropertyReplacement* set = AddFloatSet(collection, 3, "Angle", 2.0f);
    EXPECT_FALSE(set->IsTrue());
    collection.ApplyConditions();
    collection.UpdateConditions(3);
    EXPECT_EQ(Effective(collection, "Angle"), 1.0f);
    // An entry without target does nothing either way.
    set->AddEntry(nullptr, new CGenericProperty<float>("Missing", 4.0f));
    set->Apply();
    set->Revert();
}

TEST_F(LayoutProperty, FindIgnoresCaseAndTheFirstOfANameWins)
{
    PropertyCollection collection;
    auto* first = new CGenericProperty<int>("Offset", 1);
    collection.Add(first);
    collection.Add(new CGenericProperty<int>("OFFSET", 2));
    collection.Add(nullptr);
    EXPECT_EQ(collection.Find("offset"), first);
    EXPECT_EQ(collection.Find(nullptr), nullptr);
    EXPECT_EQ(collection.Find("Size"), nullptr);
    // Both spellings of the name are kept although only the first can be found; the null is not
    // stored.
    EXPECT_EQ(collection.GetProperties().size(), 2u);
}

TEST_F(LayoutProperty, ClonedCollectionsStartFromBaseValuesWithSetsNotApplied)
{
    PropertyCollection source;
    source.Add(new CGenericProperty<float>("Angle", 1.0f));
    source.Add(new CStringProperty("Text", "base"));
    AddFloatSet(source, PropertyReplacement::kLanguageKind, "Angle", 2.0f)->Apply();
    ASSERT_EQ(Effective(source, "Angle"), 2.0f);

    PropertyCollection copy;
    copy.Add(new CGenericProperty<float>("Angle", 7.0f));
    // Angle exists already, so its 7 is replaced instead of a second Angle being added, and Text
    // brings the count to 2. The value taken is the base 1, not the 2 that is effective in the
    // source.
    copy.CopyPropertiesFrom(source);
    copy.CopyConditionsFrom(source);
    ASSERT_EQ(copy.GetProperties().size(), 2u);
    EXPECT_EQ(Effective(copy, "Angle"), 1.0f);
    EXPECT_STREQ(static_cast<CStringProperty*>(copy.Find("text"))->GetValue(), "base");
    ASSERT_EQ(copy.GetConditions().size(), 1u);

    copy.ApplyConditions();
    EXPECT_EQ(Effective(copy, "Angle"), 2.0f);
    // The copy's override is its own: the template's chain is untouched by the copy's setters.
    static_cast<CGenericProperty<float>*>(copy.Find("Angle"))->SetEffectiveValue(9.0f);
    EXPECT_EQ(Effective(source, "Angle"), 2.0f);
}

TEST_F(LayoutProperty, Vector3KeepsItsFourthComponentAtZero)
{
    CGenericProperty<Vector3> target("Pos", Vector3{1, 2, 3, 5});
    EXPECT_EQ(target.GetValue().w, 0.0f);
    CGenericProperty<Vector3> other("Pos", Vector3{4, 5, 6, 0});
    CGenericProperty<Vector3> front("Pos", Vector3{7, 8, 9, 0});
    other.SetNext(&front);
    front.SetEffectiveValue(Vector3{7, 8, 9, 3});
    // Takes the value effective in other, which is that of front, and stores it as the target's
    // own value; x becomes 7, not 4.
    target.CopyEffectiveValue(other);
    EXPECT_EQ(target.GetValue().x, 7.0f);
    EXPECT_EQ(target.GetValue().w, 0.0f);
}

TEST_F(LayoutProperty, AnEnumerationChainsWithALoadersByteOverride)
{
    CGenericProperty<ETestMode> own("Mode", ETestMode::On);
    CGenericProperty<unsigned char> override("Mode", 2, PROPERTY_UV_CALC_MODE);
    EXPECT_EQ(own.GetType(), PROPERTY_UV_CALC_MODE);
    own.SetNext(&override);
    EXPECT_EQ(own.GetEffectiveValue(), ETestMode::Auto);
    own.SetEffectiveValue(ETestMode::Off);
    EXPECT_EQ(override.GetValue(), 0);
    // A property linked to itself would make an endless chain, so the result is no next at all,
    // and the earlier override is unlinked too.
    own.SetNext(&own);
    EXPECT_EQ(own.GetNext(), nullptr);
}

TEST_F(LayoutProperty, DefaultsAndClones)
{
    EXPECT_EQ(CGenericProperty<RGBA>("Color").GetValue().a, 255);
    EXPECT_EQ(CGenericProperty<int>("Count").GetValue(), 0);
    CStringProperty text("Text");
    EXPECT_TRUE(text.IsEmpty());
    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");

    CGenericProperty<ObjectLink> link("UpLink");
    CGenericProperty<ObjectLink> front("UpLink");
    link.SetNext(&front);
    std::unique_ptr<IProperty> clone(link.Clone());
    // A clone copies type and name but not the link, so it never shares an override with its
    // source.
    EXPECT_EQ(clone->GetNext(), nullptr);
    EXPECT_EQ(clone->GetType(), PROPERTY_OBJECT_LINK);
    EXPECT_STREQ(clone->GetName().CStr(), "UpLink");
}

TEST(LayoutPropertyDeathTest, ChainingPropertiesOfDifferentValuesIsFatal)
{
    CGenericProperty<float> angle("Angle");
    CStringProperty text("Angle");
    // The names are equal, so the differing value types alone cause the abort. Each statement dies
    // in a child process, which leaves angle intact for the next check.
    EXPECT_DEATH(angle.SetNext(&text), "cannot take the value");
    EXPECT_DEATH(angle.CopyValue(text), "cannot take the value");
}
