// Reads the fuzzer's input as an XML resource through the passengers' character tables: twice as a
// character file, the second read standing for a location file over the common one, and once as a
// passenger list, with two skeletons and two sounds known. A crash or a leak is a finding, and so is a
// record whose skeleton or voice line is not a known resource, a skin whose record the second read
// changed, a list name on the wrong side of the "PB" rule, or a voice line that is not the type's own.
// The same input is then read as an accessories file and applied to a small skeleton under a few
// passenger names, with named lists switched on: an accessory must be one of the skeleton's "default"
// attachments.
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "FuzzSupport.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineSkin.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/Utilities/sh_SpineAttachmentsSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using FuzzSupport::Check;
using Skyhaul::PassengerCharacter;
using Skyhaul::PassengerCharacterTables;

const char* const kFile = "XmlFile:Characters.Fuzz";

// Slots hat and eyes; the "default" skin holds every accessory.
const char* const kSkeletonJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"slots": [{"name": "hat", "bone": "root"}, {"name": "eyes", "bone": "root"}],
"skins": {"default": {"hat": {"cap": {"width": 8, "height": 4}}, "eyes": {"round": {"width": 6, "height": 2}}}}
})";

void QuietLog(const char*, void*) {}

struct Rig
{
    Orvane::CResourceManager resources;
    std::string path;
    Orvane::CResourceXmlFile* file = nullptr;
    std::vector<Orvane::CResourceSpineAnim*> skeletons;
    std::vector<Orvane::CResourceSound*> sounds;
    std::unique_ptr<Orvane::CSpineAnimation> skeleton;

    Rig()
    {
        const std::string dir = FuzzSupport::MountTempDir("characters");
        path = dir + "Characters.xml";
        std::ofstream(dir + "Passenger.json", std::ios::binary) << kSkeletonJson;
        Orvane::InstallSpineRuntimeHooks();
        skeleton =
            std::make_unique<Orvane::CSpineAnimation>("Passenger.json", nullptr, 0, false, false, &resources);
        Check(skeleton->HasSkeletonData());
        file =
            new Orvane::CResourceXmlFile("Characters.xml", Orvane::CResourceXmlFile::CParams(), &resources);
        resources.AddResource(kFile, file);
        for (const char* name : {"SpineAnim:A", "SpineAnim:B"}) {
            skeletons.push_back(
                new Orvane::CResourceSpineAnim(name, 0, Orvane::CResourceSpineAnim::CParams(), &resources));
            resources.AddResource(name, skeletons.back());
        }
        for (const char* name : {"Sound:A", "Sound:B"}) {
            sounds.push_back(new Orvane::CResourceSound(name, Orvane::CResourceSound::Params(), &resources));
            resources.AddResource(name, sounds.back());
        }
    }
};

// Every attachment of skin is one of the skeleton's "default" attachments.
void CheckAccessories(const Orvane::CSpineAnimation& skeleton, const Spine::Skin& skin)
{
    const Spine::Skin* defaults = skeleton.FindSkin("default");
    for (const char* slotName : {"hat", "eyes"}) {
        const int slot = skeleton.FindSlotIndex(slotName);
        std::vector<std::string> entries;
        skin.GetAttachmentNames(slot, entries);
        std::vector<std::string> names;
        defaults->GetAttachmentNames(slot, names);
        for (const std::string& entry : entries) {
            const Spine::Attachment* attachment = skin.GetAttachment(slot, entry);
            bool known = false;
            for (const std::string& name : names)
                known = known || defaults->GetAttachment(slot, name) == attachment;
            Check(known);
        }
    }
}

void ReadAccessories(Rig& rig, const tinyxml2::XMLDocument* document)
{
    Skyhaul::SpineAttachmentsSystem accessories;
    const bool loaded = accessories.Load(&rig.resources, kFile);
    Check(loaded == (document && document->FirstChildElement()));
    accessories.EnableNamedGroupList("Everyday");
    accessories.EnableNamedGroupList("");
    std::vector<std::string> passengers = {"", "A"};
    const tinyxml2::XMLElement* root = document ? document->FirstChildElement() : nullptr;
    for (const tinyxml2::XMLElement* passenger = root ? root->FirstChildElement("Passenger") : nullptr;
         passenger && passengers.size() < 6; passenger = passenger->NextSiblingElement("Passenger")) {
        const char* name = passenger->Attribute("Name");
        passengers.push_back(name ? name : "");
        for (const tinyxml2::XMLElement* list = passenger->FirstChildElement(); list;
             list = list->NextSiblingElement())
            for (const tinyxml2::XMLElement* groupList = list->FirstChildElement("GroupList"); groupList;
                 groupList = groupList->NextSiblingElement("GroupList"))
                if (const char* listName = groupList->Attribute("Name"))
                    accessories.EnableNamedGroupList(listName);
    }
    for (const std::string& passenger : passengers)
        for (const char* skinName : {"Alice", ""}) {
            Spine::Skin skin(skinName);
            accessories.Apply(passenger.c_str(), *rig.skeleton, skin);
            CheckAccessories(*rig.skeleton, skin);
        }
}

template <typename T> bool Contains(const std::vector<T*>& known, const T* item)
{
    return std::find(known.begin(), known.end(), item) != known.end();
}

// Every "Skin" the text names, found by walking the parsed text independently of the tables.
std::vector<std::string> SkinsNamed(const tinyxml2::XMLDocument& document)
{
    std::vector<std::string> skins;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    for (const tinyxml2::XMLElement* type = root ? root->FirstChildElement("Type") : nullptr; type;
         type = type->NextSiblingElement("Type"))
        for (const tinyxml2::XMLElement* character = type->FirstChildElement("Character"); character;
             character = character->NextSiblingElement("Character"))
            skins.push_back(character->Attribute("Skin") ? character->Attribute("Skin") : "");
    return skins;
}

void CheckCharacter(const Rig& rig, const PassengerCharacter& character)
{
    Check(Contains(rig.skeletons, character.resource));
    for (const auto& [name, sound] : character.soundTypes) {
        for (const Orvane::CResourceSound* line : sound.lines)
            Check(Contains(rig.sounds, line));
        for (int draw = 0; draw < 4; ++draw) {
            const Orvane::CResourceSound* picked = PassengerCharacterTables::PickVoiceLine(character, name);
            Check(!picked || Contains(sound.lines, picked));
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = [] {
        Plinth::SetLogSink(QuietLog, nullptr);
        // Never deleted: the manager's loader thread must not be stopped from an exit handler.
        return new Rig();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(rig->path, std::ios::binary | std::ios::trunc) << text;
    rig->file->Unload();
    rig->file->Load();
    rig->file->FinishLoad();

    std::srand(1);
    PassengerCharacterTables tables;
    tables.LoadCharacters(&rig->resources, kFile);
    tables.LoadPassengers(&rig->resources, kFile);

    tinyxml2::XMLDocument document;
    const bool parsed = document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    const std::vector<std::string> skins = parsed ? SkinsNamed(document) : std::vector<std::string>();
    std::vector<const PassengerCharacter*> first;
    std::vector<const Orvane::CResourceSpineAnim*> firstResources;
    std::vector<bool> firstRequests;
    for (const std::string& skin : skins) {
        const PassengerCharacter* character = tables.FindCharacter(skin);
        first.push_back(character);
        firstResources.push_back(character ? character->resource : nullptr);
        firstRequests.push_back(character && character->requestsEnabled);
        if (character)
            CheckCharacter(*rig, *character);
    }

    tables.LoadCharacters(&rig->resources, kFile);
    for (size_t i = 0; i < skins.size(); ++i) {
        const PassengerCharacter* character = tables.FindCharacter(skins[i]);
        Check(character == first[i]);
        if (character) {
            Check(character->requestsEnabled == firstRequests[i]);
            Check(character->resource == firstResources[i]);
            CheckCharacter(*rig, *character);
        }
    }

    for (int type : {0, 1})
        for (const std::string& name : tables.GetSkinsOfType(type))
            Check((name.compare(0, 2, "PB") == 0) == (type == 1));
    if (!parsed)
        Check(tables.GetSkinsOfType(0).empty() && tables.GetSkinsOfType(1).empty());

    ReadAccessories(*rig, parsed ? &document : nullptr);
    return 0;
}
