// Property collection: lookups, copies between template and instance, and the conditional sets.
#include "Framework/Layout/ovPropertyCollection.h"

#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyReplacement.h"

#include <strings.h>

namespace Orvane::Layout
{
PropertyCollection::PropertyCollection() = default;

// The sets first: reverting them needs their targets alive.
PropertyCollection::~PropertyCollection()
{
    ClearConditions();
    for (IProperty* property : m_Properties)
        delete property;
}

void PropertyCollection::Add(IProperty* property)
{
    if (property)
        m_Properties.push_back(property);
}

IProperty* PropertyCollection::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (IProperty* property : m_Properties) {
        if (strcasecmp(property->GetName().CStr(), name) == 0)
            return property;
    }
    return nullptr;
}

void PropertyCollection::CopyPropertiesFrom(const PropertyCollection& other)
{
    for (const IProperty* source : other.m_Properties) {
        if (IProperty* own = Find(source->GetName().CStr()))
            own->CopyValue(*source);
        else
            m_Properties.push_back(source->Clone());
    }
}

void PropertyCollection::CopyConditionsFrom(const PropertyCollection& other)
{
    ClearConditions();
    for (const PropertyReplacement* set : other.m_Conditions)
        m_Conditions.push_back(set->Clone(*this));
}

// An override covered by a later set is still saved in that set's entry: every set must be out of
// the chains before any override is freed. Each pass takes out the ones in front.
void PropertyCollection::ClearConditions()
{
    auto appliedCount = [this] {
        size_t count = 0;
        for (const PropertyReplacement* set : m_Conditions)
            count += set->GetAppliedCount();
        return count;
    };
    for (size_t applied = appliedCount(); applied > 0;) {
        for (auto it = m_Conditions.rbegin(); it != m_Conditions.rend(); ++it)
            (*it)->Revert();
        const size_t left = appliedCount();
        if (left == applied)
            break;
        applied = left;
    }
    for (PropertyReplacement* set : m_Conditions)
        delete set;
    m_Conditions.clear();
}

void PropertyCollection::ApplyConditions()
{
    for (PropertyReplacement* set : m_Conditions) {
        if (set->IsTrue())
            set->Apply();
    }
}

void PropertyCollection::UpdateConditions(int kind)
{
    for (PropertyReplacement* set : m_Conditions) {
        if (set->GetKind() != kind)
            continue;
        if (set->IsTrue())
            set->Apply();
        else
            set->Revert();
    }
}

size_t PropertyCollection::GetMemorySize() const
{
    return sizeof(*this) + m_Properties.size() * sizeof(IProperty*) +
           m_Conditions.size() * sizeof(PropertyReplacement);
}
}
