// Passenger accessories: per skeleton resource, lists of attachment groups read from an XML file. When
// a passenger gets its look, each list chooses at most one group at random and copies the group's
// attachments from the skeleton's "default" skin into the passenger's skin. Random group lists always
// take part; named group lists only once switched on by name (the plane does so for the running
// occasions). Draws use the C library's rand(). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CResourceManager;
class CSpineAnimation;
}

namespace Spine
{
class Skin;
}

namespace Skyhaul
{
struct AccessoryAttachment
{
    // Attachment name in the skeleton's "default" skin.
    std::string name;
    std::string slotName;
    // The attachment name under which it is placed in the passenger's skin.
    std::string slotEntry;
};

struct AttachmentGroup
{
    // When set, the group fits only the passenger skin of that name.
    std::optional<std::string> skin;
    std::vector<AccessoryAttachment> attachments;
};

struct AttachmentGroupList
{
    bool enabled = false;
    // "One" always chooses a group that fits; "OneOrNone" may choose none.
    bool exactlyOne = true;
    std::string name;
    std::vector<AttachmentGroup> groups;
};

struct PassengerAttachments
{
    std::vector<AttachmentGroupList> randomGroups;
    std::vector<AttachmentGroupList> namedGroups;
};

class SpineAttachmentsSystem
{
public:
    static constexpr const char* kResourceName = "XmlFile:Characters.PassengerAccessories";

    // Reads the lists of a loaded XML resource of the running asset module's resource manager. A
    // passenger name given twice keeps its first definition; a group list of unknown type and an
    // incomplete attachment are logged and skipped. False, logged, when the resource is not loaded or
    // has no root element.
    bool Load(const char* resourceName);
    // The same over the given resource manager.
    bool Load(Orvane::CResourceManager* resources, const char* resourceName);
    // Switches on every named group list of that name, in every passenger's entry.
    void EnableNamedGroupList(const char* name);
    // Adds the chosen accessories of the passenger (a skeleton resource name) to skin, which belongs
    // to skeleton; the groups' skin filter compares with the skin's name. Random lists go first, so a
    // named list's attachment of the same slot and entry wins. A skeleton without a "default" skin and
    // an attachment the skeleton lacks are logged and skipped.
    void Apply(const char* passengerName, Orvane::CSpineAnimation& skeleton, Spine::Skin& skin) const;

private:
    std::unordered_map<std::string, PassengerAttachments> m_Passengers;
};
}
