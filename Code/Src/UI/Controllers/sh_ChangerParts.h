// What the value and text changers share: the child controls built from their layout, keyed by
// "UI_ObjectID" or a generated name, the buttons among them, the text control used as display, and
// the changer's own actions that those children run. Keys ignore letter case. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/ovNameTable.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Orvane
{
class CMappedInput;
namespace Layout
{
class IObject;
}
namespace UI
{
class Action;
class ActionParameters;
class Control;
class Registry;
struct InputIds;
}
}

namespace Skyhaul
{
class TextControl;

class ChangerParts
{
public:
    ChangerParts();
    ~ChangerParts();
    ChangerParts(const ChangerParts&) = delete;
    ChangerParts& operator=(const ChangerParts&) = delete;

    // An owned action calling the callable (cloned) with the action's parameters.
    template <typename C>
    void AddAction(const char* name, C* owner, void (C::*method)(Orvane::UI::ActionParameters*))
    {
        const Orvane::FunctionMember<void, C, Orvane::UI::ActionParameters*> callable(owner, method);
        AddActionCallable(name, &callable);
    }
    Orvane::UI::Action* FindAction(const char* name) const;

    // Builds the child control of an object with a "UI_Control" class that has a factory; nothing else.
    void Register(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                  Orvane::UI::Registry* registry);
    void HandleInput(Orvane::CMappedInput& input);
    void Update(float dt);

    Orvane::UI::Control* FindPart(const char* key) const;
    Orvane::UI::Control* FindButton(const char* key) const;
    const Orvane::CNameTable<Orvane::UI::Control*>& GetParts() const { return m_Parts; }
    TextControl* GetTextControl() const { return m_TextControl; }

private:
    void AddActionCallable(const char* name,
                           const Orvane::FunctionBase<void, Orvane::UI::ActionParameters*>* callable);

    // Owned.
    Orvane::CNameTable<Orvane::UI::Control*> m_Parts;
    // The same controls as in the parts.
    Orvane::CNameTable<Orvane::UI::Control*> m_Buttons;
    // Owned.
    Orvane::CNameTable<Orvane::UI::Action*> m_Actions;
    TextControl* m_TextControl = nullptr;
};

// The changers' entries in insertion order, unique by key (letter case ignored), and the chosen one.
// Stepping does not wrap around; once an entry is chosen one stays chosen.
template <typename Entry> class ChangerEntries
{
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // False, changing nothing, for a null key or one already present.
    bool Add(const char* key, Entry entry)
    {
        if (!key || m_Index.Find(key))
            return false;
        m_Index.Add(key, m_Entries.size());
        m_Entries.push_back(std::move(entry));
        return true;
    }
    // The entry after the chosen one, the first while none is chosen; kNone past the end.
    size_t NextIndex() const
    {
        const size_t next = m_Current == kNone ? 0 : m_Current + 1;
        return next < m_Entries.size() ? next : kNone;
    }
    // The entry before the chosen one, the last while none is chosen; kNone before the start.
    size_t PreviousIndex() const
    {
        if (m_Current == 0 || m_Entries.empty())
            return kNone;
        return m_Current == kNone ? m_Entries.size() - 1 : m_Current - 1;
    }
    const Entry& Choose(size_t index)
    {
        m_Current = index;
        return m_Entries[index];
    }
    // Null while none is chosen.
    const Entry* GetCurrent() const { return m_Current == kNone ? nullptr : &m_Entries[m_Current]; }

private:
    std::vector<Entry> m_Entries;
    // Only for the uniqueness of the keys: the table keeps its keys upper-cased, the entries as given.
    Orvane::CNameTable<size_t> m_Index;
    size_t m_Current = kNone;
};
}
