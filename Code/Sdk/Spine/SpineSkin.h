// A skin: attachments by slot index and name. The skeleton looks an attachment up in its current
// skin first, then in the skeleton data's default skin.
#pragma once

#include "Sdk/Spine/SpineAttachment.h"

#include <string>
#include <string_view>
#include <vector>

namespace Spine
{
class Skeleton;

class Skin
{
public:
    struct Entry {
        int slotIndex;
        std::string name;
        // Null: the entry names no attachment (lookups then fall through to the default skin).
        AttachmentPtr attachment;
    };

    explicit Skin(std::string name);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& GetName() const { return m_Name; }
    // Replaces the attachment of an entry with the same slot and name (keeping its place in the
    // order), else appends an entry. A null attachment is allowed.
    void AddAttachment(int slotIndex, std::string_view name, AttachmentPtr attachment);
    // Removes the entry; false when there is none.
    bool RemoveAttachment(int slotIndex, std::string_view name);
    // The entry's attachment, or null. Allocates nothing.
    Attachment* GetAttachment(int slotIndex, std::string_view name) const;
    const AttachmentPtr* FindAttachment(int slotIndex, std::string_view name) const;
    // Names of the slot's entries, in the skin's order.
    void GetAttachmentNames(int slotIndex, std::vector<std::string>& names) const;
    // Every entry, in the order they were first added.
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // Used when the skeleton changes from oldSkin to this one: every slot showing an attachment of
    // oldSkin gets this skin's attachment of the same name, where this skin has one.
    void AttachAll(Skeleton& skeleton, const Skin& oldSkin) const;

private:
    int FindEntry(int slotIndex, std::string_view name) const;

    std::string m_Name;
    std::vector<Entry> m_Entries;
};
}
