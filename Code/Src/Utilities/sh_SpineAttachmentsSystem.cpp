// Passenger accessories. The file's layout, under its root element:
//   Passenger Name=<skeleton resource>
//     RandomGroups | NamedGroups
//       GroupList Name=<text> Type="One"|"OneOrNone"
//         Group [Skin=<passenger skin>]
//           Attachment Name=<in "default"> SlotName=<slot> SlotEntry=<name in the passenger's skin>
#include "Src/Utilities/sh_SpineAttachmentsSystem.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineSkin.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Turns the accessory XML into lists of attachment groups per passenger and later dresses a
// passenger's skin from them. Load walks the elements through ReadGroupLists and ReadGroupList and
// keeps the result in m_Passengers. Apply looks the passenger up there, lets ChooseGroup draw from
// each enabled list and has AddGroup copy the chosen attachments. Lists under NamedGroups start
// switched off, so EnableNamedGroupList must run after Load and before the Apply that is to use
// them.
const char* AttributeText(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// False (logged) for a type other than the two; the list is then left out.
bool ReadGroupList(const tinyxml2::XMLElement* element, const char* passenger, bool enabled,
                   AttachmentGroupList& list)
{
    const char* type = element->Attribute("Type");
    if (type && std::strcmp(type, "One") == 0) {
        list.exactlyOne = true;
    } else if (type && std::strcmp(type, "OneOrNone") == 0) {
        list.exactlyOne = false;
    } else {
        Plinth::Log("SpineAttachmentsSystem: %s name type incorrect (group list \"%s\" of %s at line %d "
                    "skipped)\n",
                    type ? type : "", AttributeText(element, "Name"), passenger, element->GetLineNum());
        return false;
    }
    list.enabled = enabled;
    list.name = AttributeText(element, "Name");
    for (const tinyxml2::XMLElement* groupElement = element->FirstChildElement("Group"); groupElement;
         groupElement = groupElement->NextSiblingElement("Group")) {
        AttachmentGroup group;
        // Without the attribute the optional stays unset, which ChooseGroup takes as a group that
        // fits every skin.
        if (const char* skin = groupElement->Attribute("Skin"))
            group.skin = skin;
        for (const tinyxml2::XMLElement* attachmentElement = groupElement->FirstChildElement("Attachment");
             attachmentElement; attachmentElement = attachmentElement->NextSiblingElement("Attachment")) {
            const char* name = attachmentElement->Attribute("Name");
            const char* slotName = attachmentElement->Attribute("SlotName");
            const char* slotEntry = attachmentElement->Attribute("SlotEntry");
            // Only this attachment is dropped; the rest of its group is still read.
            if (!name || !slotName || !slotEntry) {
                Plinth::Log("SpineAttachmentsSystem: attachment at line %d of %s skipped: it needs \"Name\", "
                            "\"SlotName\" and \"SlotEntry\"\n",
                            attachmentElement->GetLineNum(), passenger);
                continue;
            }
            group.attachments.push_back(AccessoryAttachment{name, slotName, slotEntry});
        }
        // A group is kept even when it ends up with no attachments: it still takes part in the
        // draw and, when chosen, adds nothing.
        list.groups.push_back(std::move(group));
    }
    return true;
}

// Appends the lists found under one section of a passenger. The caller's enabled value goes into
// each of them: true for RandomGroups, false for NamedGroups. A passenger may lack either section,
// in which case parent is null and the vector stays empty.
void ReadGroupLists(const tinyxml2::XMLElement* parent, const char* passenger, bool enabled,
                    std::vector<AttachmentGroupList>& lists)
{
    if (!parent)
        return;
    for (const tinyxml2::XMLElement* element = parent->FirstChildElement("GroupList"); element;
         element = element->NextSiblingElement("GroupList")) {
        AttachmentGroupList list;
        if (ReadGroupList(element, passenger, enabled, list))
            lists.push_back(std::move(list));
    }
}

// Draws until a group fits the skin or every group has been tried; null when the list chooses none.
const AttachmentGroup* ChooseGroup(const AttachmentGroupList& list, const std::string& skinName)
{
    const size_t count = list.groups.size();
    std::vector<bool> tried(count, false);
    size_t triedCount = 0;
    for (;;) {
        size_t index = 0;
        // The extra value stands for "none": with three groups the draw gives 0 to 3, and 3
        // chooses nothing. A group that does not fit leads to a new draw that can again give
        // "none", so with one fitting group out of three the outcome is about even between that
        // group and nothing, not one in four.
        if (!list.exactlyOne)
            index = static_cast<size_t>(std::rand()) % (count + 1);
        else if (count > 1)
            index = static_cast<size_t>(std::rand()) % count;
        // Besides the "none" draw this catches an empty list, where index and count are both 0,
        // before groups is indexed.
        if (index == count)
            return nullptr;
        const AttachmentGroup& group = list.groups[index];
        if (!group.skin || *group.skin == skinName)
            return &group;
        // The same index can be drawn again, so a misfit counts only the first time. For two
        // misfits drawn as 0, 0, 1 the count goes 1, 1, 2 and the loop ends; counting every draw
        // would give up after 0, 0 without having looked at group 1.
        if (!tried[index]) {
            tried[index] = true;
            ++triedCount;
        }
        if (triedCount == count)
            return nullptr;
    }
}

// Handles each attachment on its own: one that cannot be resolved is logged and passed over, while
// those before and after it are still added.
void AddGroup(const AttachmentGroup& group, const char* passenger, Orvane::CSpineAnimation& skeleton,
              const Spine::Skin& defaultSkin, Spine::Skin& skin)
{
    for (const AccessoryAttachment& accessory : group.attachments) {
        const int slot = skeleton.FindSlotIndex(accessory.slotName.c_str());
        if (slot < 0) {
            Plinth::Log("SpineAttachmentsSystem: %s has no slot \"%s\"; attachment \"%s\" skipped\n",
                        passenger, accessory.slotName.c_str(), accessory.name.c_str());
            continue;
        }
        const Spine::AttachmentPtr* attachment = defaultSkin.FindAttachment(slot, accessory.name);
        // Two cases count as missing: no entry under that slot and name, and an entry whose
        // pointer is empty.
        if (!attachment || !*attachment) {
            Plinth::Log(
                "SpineAttachmentsSystem: %s has no attachment \"%s\" for slot \"%s\" in its \"default\" "
                "skin; skipped\n",
                passenger, accessory.name.c_str(), accessory.slotName.c_str());
            continue;
        }
        skin.AddAttachment(slot, accessory.slotEntry, *attachment);
    }
}
}

bool SpineAttachmentsSystem::Load(const char* resourceName)
{
    return Load(Orvane::CAssetModule::FindResourceManager(), resourceName);
}

bool SpineAttachmentsSystem::Load(Orvane::CResourceManager* resources, const char* resourceName)
{
    auto* file = resources ? resources->GetResource<Orvane::CResourceXmlFile>(resourceName) : nullptr;
    // Each step passes a null on to the next, so a missing manager, file, document or root all end
    // in the one check below.
    const tinyxml2::XMLDocument* document = file && file->IsLoaded() ? file->GetDocument() : nullptr;
    const tinyxml2::XMLElement* root = document ? document->FirstChildElement() : nullptr;
    if (!root) {
        Plinth::Log("SpineAttachmentsSystem: \"%s\" is not loaded or has no root element\n", resourceName);
        return false;
    }
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("Passenger"); element;
         element = element->NextSiblingElement("Passenger")) {
        const char* name = AttributeText(element, "Name");
        // Checked before the operator[] below, which would return the existing entry and let a
        // second definition append its lists to the first. It also covers repeated loads: a
        // passenger known from an earlier Load keeps that entry.
        if (m_Passengers.count(name))
            continue;
        PassengerAttachments& entry = m_Passengers[name];
        ReadGroupLists(element->FirstChildElement("RandomGroups"), name, true, entry.randomGroups);
        ReadGroupLists(element->FirstChildElement("NamedGroups"), name, false, entry.namedGroups);
    }
    return true;
}

// Reaches only the lists loaded so far; those from a later Load start switched off again. The
// switch stays on, as nothing in this class turns a list off.
void SpineAttachmentsSystem::EnableNamedGroupList(const char* name)
{
    for (auto& [passenger, entry] : m_Passengers)
        for (AttachmentGroupList& list : entry.namedGroups)
            if (list.name == name)
                list.enabled = true;
}

void SpineAttachmentsSystem::Apply(const char* passengerName, Orvane::CSpineAnimation& skeleton,
                                   Spine::Skin& skin) const
{
    // A passenger without an entry leaves the skin untouched and logs nothing. The lookup builds a
    // std::string, so passengerName must not be null.
    const auto found = m_Passengers.find(passengerName);
    if (found == m_Passengers.end())
        return;
    const Spine::Skin* defaultSkin = skeleton.FindSkin("default");
    if (!defaultSkin) {
        Plinth::Log("SpineAttachmentsSystem: the skeleton of %s has no \"default\" skin; no accessories\n",
                    passengerName);
        return;
    }
    for (const std::vector<AttachmentGroupList>* lists :
         {&found->second.randomGroups, &found->second.namedGroups})
        for (const AttachmentGroupList& list : *lists) {
            if (!list.enabled || list.groups.empty())
                continue;
            // The draw is made anew on each call and nothing is remembered, so two passengers with
            // the same skeleton and skin name can get different accessories.
            if (const AttachmentGroup* group = ChooseGroup(list, skin.GetName()))
                AddGroup(*group, passengerName, skeleton, *defaultSkin, skin);
        }
}
}
