// Reads the fuzzer's input as an XML resource through the passengers' character tables: twice as a
// character file, the second read standing for a location file over the common one, and once as a
// passenger list, with two skeletons and two sounds known. A crash or a leak is a finding, and so is a
// record whose skeleton or voice line is not a known resource, a skin whose record the second read
// changed, a list name on the wrong side of the "PB" rule, or a voice line that is not the type's own.
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "FuzzSupport.h"
#include "Plinth/Log.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using FuzzSupport::Check;
using Skyhaul::PassengerCharacter;
using Skyhaul::PassengerCharacterTables;

const char* const kFile = "XmlFile:Characters.Fuzz";

void QuietLog(const char*, void*) {}

struct Rig
{
    Orvane::CResourceManager resources;
    std::string path;
    Orvane::CResourceXmlFile* file = nullptr;
    std::vector<Orvane::CResourceSpineAnim*> skeletons;
    std::vector<Orvane::CResourceSound*> sounds;

    Rig()
    {
        path = FuzzSupport::MountTempDir("characters") + "Characters.xml";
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
    return 0;
}
