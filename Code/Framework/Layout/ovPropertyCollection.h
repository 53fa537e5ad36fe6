// The properties of one layout object, in insertion order, with its conditional override sets.
// The collection owns both; deleting it reverts and deletes the sets before the properties.
#pragma once

#include <cstddef>
#include <vector>

namespace Orvane::Layout
{
class IProperty;
class PropertyReplacement;

class PropertyCollection
{
public:
    PropertyCollection();
    virtual ~PropertyCollection();
    PropertyCollection(const PropertyCollection&) = delete;
    PropertyCollection& operator=(const PropertyCollection&) = delete;

    // Takes ownership; null is ignored. A second property of a name is kept but never found.
    void Add(IProperty* property);
    // The first property of that name, ignoring case; null for a null name or none.
    IProperty* Find(const char* name) const;
    const std::vector<IProperty*>& GetProperties() const { return m_Properties; }

    // For each of other's properties: the own value into ours of that name, else a clone of it.
    void CopyPropertiesFrom(const PropertyCollection& other);
    // Ours replaced by clones of other's sets (their targets found here by name), none applied.
    void CopyConditionsFrom(const PropertyCollection& other);
    // The loaders append new sets here; the collection owns what is appended.
    std::vector<PropertyReplacement*>& GetConditions() { return m_Conditions; }
    const std::vector<PropertyReplacement*>& GetConditions() const { return m_Conditions; }
    void ClearConditions();

    // Applies every set whose condition holds; false ones are left as they are.
    virtual void ApplyConditions();
    // Re-evaluates the sets keyed by that engine event: applies the true ones, reverts the others.
    virtual void UpdateConditions(int kind);
    // This object, one pointer per property and one set object per set (an estimate).
    virtual size_t GetMemorySize() const;

private:
    std::vector<IProperty*> m_Properties;
    std::vector<PropertyReplacement*> m_Conditions;
};
}
