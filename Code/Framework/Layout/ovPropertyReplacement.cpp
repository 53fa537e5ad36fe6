// Conditional property sets: chaining overrides in and out, and the language and orientation
// conditions.
#include "Framework/Layout/ovPropertyReplacement.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Plinth/Language.h"

namespace Orvane::Layout
{
namespace
{
// Swaps override values in front of properties while a language or orientation condition holds.
// Apply puts each override in its target's next pointer and remembers what was there; Revert puts
// that back, but only where the override is still in front. Sets on the same target therefore have
// to be reverted in the opposite order of applying. The condition is a bound predicate that IsTrue
// calls.
const char* CurrentLocaleTag()
{
    return Plinth::Language::GetLocaleTag(Plinth::Language::GetCurrent());
}
}

PropertyReplacement::PropertyReplacement(CAppContext* context)
    : m_Context(context), m_Language(CurrentLocaleTag())
{}

PropertyReplacement::~PropertyReplacement()
{
    // Must precede the deletes, so that targets are unhooked from overrides that are about to go.
    Revert();
    for (SEntry& entry : m_Entries)
        delete entry.override;
    delete m_Condition;
}

void PropertyReplacement::SetCondition(const FunctionBase<bool>& condition)
{
    delete m_Condition;
    m_Condition = condition.Clone();
}

bool PropertyReplacement::IsTrue()
{
    return m_Condition && m_Condition->Call();
}

void PropertyReplacement::AddEntry(IProperty* target, IProperty* override)
{
    m_Entries.push_back(SEntry{target, override, false, nullptr});
}

void PropertyReplacement::Apply()
{
    for (SEntry& entry : m_Entries) {
        // Applying twice must do nothing: a second pass would save the override as its own
        // predecessor, and Revert could no longer remove it.
        if (entry.applied || !entry.target || !entry.override)
            continue;
        // With sets A then B on one target, A saves null and B saves A. Reverting B brings A back
        // to the front, and reverting A then restores null.
        entry.savedNext = entry.target->GetNext();
        entry.target->SetNext(entry.override);
        entry.applied = true;
    }
}

// An override that is no longer in front stays in until the sets applied after it are reverted.
void PropertyReplacement::Revert()
{
    for (SEntry& entry : m_Entries) {
        // A covered entry stays marked as applied, so a later Revert can still take it out.
        if (!entry.applied || entry.target->GetNext() != entry.override)
            continue;
        entry.target->SetNext(entry.savedNext);
        entry.applied = false;
    }
}

size_t PropertyReplacement::GetAppliedCount() const
{
    size_t count = 0;
    for (const SEntry& entry : m_Entries)
        count += entry.applied ? 1 : 0;
    return count;
}

PropertyReplacement* PropertyReplacement::Clone(PropertyCollection& into) const
{
    auto* copy = new PropertyReplacement(m_Context);
    copy->m_Kind = m_Kind;
    copy->m_Language = m_Language;
    copy->m_Orientation = m_Orientation;
    // Needs the kind copied above. It binds the predicate to the copy; the source's condition
    // would test the source's language and orientation.
    copy->SetConditionForKind();
    for (const SEntry& entry : m_Entries) {
        IProperty* override = entry.override ? entry.override->Clone() : nullptr;
        // An override carries its target's name, so into must already hold its properties. If none
        // matches, the entry is kept without a target and Apply skips it.
        IProperty* target = override ? into.Find(override->GetName().CStr()) : nullptr;
        copy->AddEntry(target, override);
    }
    return copy;
}

// The context keeps the current language as its short code; sets keep locale tags.
bool PropertyReplacement::IsLanguageCurrent()
{
    const char* current =
        m_Context ? Plinth::Language::LocaleTagFromCode(m_Context->GetLanguage().CStr()) : CurrentLocaleTag();
    // A language code without a locale tag counts as not current.
    return current && m_Language == current;
}

bool PropertyReplacement::IsOrientationCurrent()
{
    return m_Orientation == (CAppContext::IsPortrait() ? 1 : 0);
}

void PropertyReplacement::SetConditionForKind()
{
    // The predicate reads the language or orientation when called, so those may be set after
    // binding; a changed kind needs a new call here.
    delete m_Condition;
    m_Condition = nullptr;
    if (m_Kind == kLanguageKind)
        m_Condition =
            new FunctionMember<bool, PropertyReplacement>(this, &PropertyReplacement::IsLanguageCurrent);
    else if (m_Kind == kOrientationKind)
        m_Condition =
            new FunctionMember<bool, PropertyReplacement>(this, &PropertyReplacement::IsOrientationCurrent);
}
}
