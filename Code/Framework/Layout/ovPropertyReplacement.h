// A conditional property set: override values chained in front of an object's properties while a
// condition holds (the current language, or the screen orientation). Sets applied over one another
// stack: only the one in front can be reverted, which brings back the one below.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <string>
#include <vector>

namespace Orvane
{
class CAppContext;
}

namespace Orvane::Layout
{
class IProperty;
class PropertyCollection;

class PropertyReplacement
{
public:
    // Engine event ids that key a set.
    static constexpr int kLanguageKind = 4;
    static constexpr int kOrientationKind = 5;

    // Language: the locale tag of the current language; orientation landscape; no condition.
    explicit PropertyReplacement(CAppContext* context);
    // Reverts, then deletes the overrides and the condition.
    ~PropertyReplacement();
    PropertyReplacement(const PropertyReplacement&) = delete;
    PropertyReplacement& operator=(const PropertyReplacement&) = delete;

    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }
    void SetLanguage(const std::string& localeTag) { m_Language = localeTag; }
    const std::string& GetLanguage() const { return m_Language; }
    // 1 portrait, 0 landscape.
    void SetOrientation(int orientation) { m_Orientation = orientation; }
    int GetOrientation() const { return m_Orientation; }
    // Stores a clone; the caller keeps its own.
    void SetCondition(const FunctionBase<bool>& condition);
    // False without a condition.
    bool IsTrue();

    // The set owns override from now on; target may be null (the entry then never takes effect).
    void AddEntry(IProperty* target, IProperty* override);
    size_t GetEntryCount() const { return m_Entries.size(); }
    void Apply();
    void Revert();
    // Entries whose override is chained in (in front or covered by a later set).
    size_t GetAppliedCount() const;
    // A copy for another collection: same context, kind and value, targets found in into by name.
    PropertyReplacement* Clone(PropertyCollection& into) const;

    // The two conditions the loaders bind.
    bool IsLanguageCurrent();
    bool IsOrientationCurrent();
    // Binds the predicate of the kind (language or orientation); other kinds get no condition.
    void SetConditionForKind();

private:
    struct SEntry
    {
        IProperty* target;
        IProperty* override;
        bool applied;
        IProperty* savedNext;
    };

    CAppContext* m_Context;
    int m_Kind = 0;
    FunctionBase<bool>* m_Condition = nullptr;
    std::string m_Language;
    int m_Orientation = 0;
    std::vector<SEntry> m_Entries;
};
}
