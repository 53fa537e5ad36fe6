// Skins: an ordered list of (slot, name) entries, so names come back in the order they were added.
#include "Sdk/Spine/SpineSkin.h"

#include "Sdk/Spine/SpineSkeleton.h"

namespace Spine
{
Skin::Skin(std::string name) : m_Name(std::move(name)) {}
Skin::~Skin() = default;

// Linear scan for an exact match of slot and name, or -1. AddAttachment appends only after a miss
// here, so a pair occurs at most once and the first match is the only one.
int Skin::FindEntry(int slotIndex, std::string_view name) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].slotIndex == slotIndex && m_Entries[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Skin::AddAttachment(int slotIndex, std::string_view name, AttachmentPtr attachment)
{
    int found = FindEntry(slotIndex, name);
    if (found >= 0)
        m_Entries[static_cast<size_t>(found)].attachment = std::move(attachment);
    else
        m_Entries.push_back({slotIndex, std::string(name), std::move(attachment)});
}

bool Skin::RemoveAttachment(int slotIndex, std::string_view name)
{
    int found = FindEntry(slotIndex, name);
    if (found < 0)
        return false;
    // Later entries move down by one, so the order of the rest holds but indexes and pointers from
    // earlier lookups don't.
    m_Entries.erase(m_Entries.begin() + found);
    return true;
}

Attachment* Skin::GetAttachment(int slotIndex, std::string_view name) const
{
    const AttachmentPtr* found = FindAttachment(slotIndex, name);
    return found ? found->get() : nullptr;
}

// Null means no such entry; a non-null result may still point at a null attachment. It points into
// the entry vector, so don't keep it across AddAttachment or RemoveAttachment.
const AttachmentPtr* Skin::FindAttachment(int slotIndex, std::string_view name) const
{
    int found = FindEntry(slotIndex, name);
    return found >= 0 ? &m_Entries[static_cast<size_t>(found)].attachment : nullptr;
}

void Skin::GetAttachmentNames(int slotIndex, std::vector<std::string>& names) const
{
    for (const Entry& entry : m_Entries)
        if (entry.slotIndex == slotIndex)
            names.push_back(entry.name);
}

void Skin::AttachAll(Skeleton& skeleton, const Skin& oldSkin) const
{
    for (const Entry& entry : oldSkin.m_Entries) {
        if (entry.slotIndex < 0 || static_cast<size_t>(entry.slotIndex) >= skeleton.slots.size())
            continue;
        Slot& slot = *skeleton.slots[static_cast<size_t>(entry.slotIndex)];
        // Compares identity, not names: a slot showing anything else is left alone. Without the
        // null test, an empty slot would match a null entry and be given an attachment.
        if (!entry.attachment || slot.GetAttachment() != entry.attachment.get())
            continue;
        const AttachmentPtr* replacement = FindAttachment(entry.slotIndex, entry.name);
        // With no replacement, or a null one, the slot goes on showing the old skin's attachment.
        if (replacement && *replacement)
            slot.SetAttachment(*replacement);
    }
}
}
