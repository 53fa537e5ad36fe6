// The passengers' character tables.
//
// Character file, under its root element:
//   <Type Name="..."> <Character Skin="..." Parameter="RequestDisabled"? ResourceName="..."/>* </Type>
//   <Character Name="type name"> <SoundType Name="..." Probability="0.5"> <VO ResourceName="..."/>*
//   </SoundType>* </Character>
// Passenger list, under its root element: <Passenger Name="skin"/>*
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"

#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Turns XML resources into two lookups, from skin to character record and from passenger type to
// skin names. A character file is read in two passes: the first makes the records, the second
// attaches sound types to every record whose type name matches, including those of files read
// earlier. Sounds reach only records that already exist, so a file holding just sound definitions
// must be loaded after the characters it serves. Picking a voice line needs nothing but the
// record.
const tinyxml2::XMLElement* LoadedRoot(Orvane::CResourceManager* resources, const char* resourceName)
{
    const auto* file = resources ? resources->GetResource<Orvane::CResourceXmlFile>(resourceName) : nullptr;
    const tinyxml2::XMLElement* root = file ? file->GetRootElement() : nullptr;
    if (!root)
        Plinth::Log("PassengerCharacterTables: \"%s\" is not loaded, did not parse or has no root element; "
                    "skipped\n",
                    resourceName);
    return root;
}

// A missing attribute becomes empty text because callers pass the result to strcmp, strncmp and
// std::string, none of which accept null.
const char* TextAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Case-sensitive, on the first two characters only.
int PassengerTypeOfName(const char* name)
{
    // "PB_a" gives 1; "pb_a", "P" and empty text give 0. strncmp stops at the terminator, so a
    // short name is not read past its end.
    return std::strncmp(name, "PB", 2) == 0 ? 1 : 0;
}

std::unordered_map<std::string, PassengerSoundType> ReadSoundTypes(Orvane::CResourceManager* resources,
                                                                   const tinyxml2::XMLElement* character)
{
    std::unordered_map<std::string, PassengerSoundType> soundTypes;
    for (const tinyxml2::XMLElement* type = character->FirstChildElement("SoundType"); type;
         type = type->NextSiblingElement("SoundType")) {
        const char* name = TextAttribute(type, "Name");
        // The first definition of a name within one element wins; a repeated one is dropped before
        // its lines are looked up.
        if (soundTypes.count(name))
            continue;
        PassengerSoundType sound;
        if (type->QueryDoubleAttribute("Probability", &sound.probability) != tinyxml2::XML_SUCCESS) {
            Plinth::Log(
                "PassengerCharacterTables: sound type \"%s\" at line %d has no numeric \"Probability\"; "
                "it counts as 0\n",
                name, type->GetLineNum());
            sound.probability = 0.0;
        }
        for (const tinyxml2::XMLElement* vo = type->FirstChildElement("VO"); vo;
             vo = vo->NextSiblingElement("VO")) {
            const char* line = TextAttribute(vo, "ResourceName");
            auto* resource = resources->GetResource<Orvane::CResourceSound>(line);
            if (!resource) {
                Plinth::Log("PassengerCharacterTables: VO \"%s\" at line %d is not a known sound; skipped\n",
                            line, vo->GetLineNum());
                // The remaining lines share the draw. A type that loses all its lines still gets
                // an entry, with an empty list.
                continue;
            }
            sound.lines.push_back(resource);
        }
        soundTypes.emplace(name, std::move(sound));
    }
    return soundTypes;
}
}

void PassengerCharacterTables::LoadCharacters(Orvane::CResourceManager* resources, const char* resourceName)
{
    const tinyxml2::XMLElement* root = LoadedRoot(resources, resourceName);
    // A root also proves that resources is not null, as LoadedRoot gives null for a null manager;
    // the calls below rely on that.
    if (!root)
        return;
    for (const tinyxml2::XMLElement* type = root->FirstChildElement("Type"); type;
         type = type->NextSiblingElement("Type")) {
        const char* typeName = TextAttribute(type, "Name");
        for (const tinyxml2::XMLElement* character = type->FirstChildElement("Character"); character;
             character = character->NextSiblingElement("Character")) {
            const char* skin = TextAttribute(character, "Skin");
            const char* parameter = TextAttribute(character, "Parameter");
            auto* resource =
                resources->GetResource<Orvane::CResourceSpineAnim>(TextAttribute(character, "ResourceName"));
            if (!resource || m_Characters.count(skin))
                continue;
            auto record = std::make_unique<PassengerCharacter>();
            record->resource = resource;
            // Only this exact text turns requests off; a missing or different parameter leaves
            // them on.
            record->requestsEnabled = std::strcmp(parameter, "RequestDisabled") != 0;
            record->typeName = typeName;
            m_Characters.emplace(skin, std::move(record));
        }
    }
    // After all types, so that a later file's definitions reach the records of earlier files too.
    for (const tinyxml2::XMLElement* character = root->FirstChildElement("Character"); character;
         character = character->NextSiblingElement("Character")) {
        const std::unordered_map<std::string, PassengerSoundType> soundTypes =
            ReadSoundTypes(resources, character);
        const char* typeName = TextAttribute(character, "Name");
        // Records are keyed by skin, so finding those of a type means walking them all; each match
        // gets its own copy.
        for (auto& entry : m_Characters)
            if (entry.second->typeName == typeName)
                entry.second->soundTypes = soundTypes;
    }
}

void PassengerCharacterTables::LoadPassengers(Orvane::CResourceManager* resources, const char* resourceName)
{
    const tinyxml2::XMLElement* root = LoadedRoot(resources, resourceName);
    if (!root)
        return;
    std::vector<std::string> byType[2];
    for (const tinyxml2::XMLElement* passenger = root->FirstChildElement("Passenger"); passenger;
         passenger = passenger->NextSiblingElement("Passenger")) {
        const char* name = TextAttribute(passenger, "Name");
        // A name listed twice is stored twice.
        byType[PassengerTypeOfName(name)].push_back(name);
    }
    // emplace leaves an existing key alone. The first list that loads creates both keys, even for
    // a type without names, so a second list changes nothing.
    m_SkinsByType.emplace(0, std::move(byType[0]));
    m_SkinsByType.emplace(1, std::move(byType[1]));
}

std::vector<std::string> PassengerCharacterTables::GetSkinsOfType(int type) const
{
    auto found = m_SkinsByType.find(type);
    return found == m_SkinsByType.end() ? std::vector<std::string>() : found->second;
}

// The pointer stays valid as long as the tables live: records sit behind unique_ptr and are
// neither erased nor replaced, though a later LoadCharacters may change their sound types.
const PassengerCharacter* PassengerCharacterTables::FindCharacter(const std::string& skin) const
{
    auto found = m_Characters.find(skin);
    return found == m_Characters.end() ? nullptr : found->second.get();
}

Orvane::CResourceSound* PassengerCharacterTables::PickVoiceLine(const PassengerCharacter& character,
                                                                const std::string& soundType)
{
    auto found = character.soundTypes.find(soundType);
    if (found == character.soundTypes.end())
        return nullptr;
    const PassengerSoundType& sound = found->second;
    // Single precision on purpose: a draw near 1 rounds up to exactly 1.
    const float draw = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // Equality passes, so probability 1 plays even on a draw of exactly 1. With probability 0.5 a
    // draw of 0.3 plays and 0.7 does not; probability 0 passes only when rand() returns 0.
    if (sound.probability < draw)
        return nullptr;
    if (sound.lines.empty())
        return nullptr;
    // A single line needs no second rand(). With three lines, a rand() of 7 picks index 1.
    const size_t index = sound.lines.size() <= 1 ? 0 : static_cast<size_t>(std::rand()) % sound.lines.size();
    return sound.lines[index];
}
}
