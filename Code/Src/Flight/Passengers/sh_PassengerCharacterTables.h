// The passengers' character tables: which skins each passenger type has, which Spine skeleton draws a
// skin, whether its passengers make requests, and the voice lines they say. The plane reads them once
// from the common and the location's character files and its location's passenger list.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CResourceManager;
class CResourceSound;
class CResourceSpineAnim;
}

namespace Skyhaul
{
struct PassengerSoundType
{
    double probability = 0.0;
    // In file order.
    std::vector<Orvane::CResourceSound*> lines;
};

struct PassengerCharacter
{
    Orvane::CResourceSpineAnim* resource = nullptr;
    bool requestsEnabled = true;
    std::unordered_map<std::string, PassengerSoundType> soundTypes;
    // The enclosing "Type"'s name; the sound definitions of that name apply to this record.
    std::string typeName;
};

class PassengerCharacterTables
{
public:
    // Main thread. Reads one character file, an "XmlFile" resource. Characters whose skeleton resource is
    // unknown are left out, a skin already read keeps its first record, and the file's sound definitions
    // replace earlier ones of the same type name. A file that is not loaded is skipped, logged.
    void LoadCharacters(Orvane::CResourceManager* resources, const char* resourceName);
    // Main thread. Reads a passenger list: names starting with "PB" are type 1, all others type 0. Types
    // already present keep their lists. A list that is not loaded is skipped, logged.
    void LoadPassengers(Orvane::CResourceManager* resources, const char* resourceName);

    // The type's skin names in file order; empty when the type has none.
    std::vector<std::string> GetSkinsOfType(int type) const;
    // Null for an unknown skin.
    const PassengerCharacter* FindCharacter(const std::string& skin) const;
    // A random line of the sound type, or null when the character has no such type, the draw misses its
    // probability, or the type has no lines. Uses the C library's rand().
    static Orvane::CResourceSound* PickVoiceLine(const PassengerCharacter& character,
                                                 const std::string& soundType);

private:
    std::unordered_map<std::string, std::unique_ptr<PassengerCharacter>> m_Characters;
    std::map<int, std::vector<std::string>> m_SkinsByType;
};
}
