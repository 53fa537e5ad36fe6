// The game configuration's readers. Each file is taken from the resource manager as a loaded XML
// document; values come from attributes, a missing element or attribute reading as 0, false or an
// empty text. The files, below their root:
//   Environments.Configs    Language/Available/Language ID Phrase;
//                           LocationRequirements/Location Nr CostCoins CostGems Stars UnlockCostGems
//                           CompleteRewardPoor CompleteRewardExpert ComingSoon HideOnMap Name
//   FuelExchange            Button Nr FuelAmmount CoinsPrice GemsPrice
//   OilRigs                 OilRig Nr/{Rate,Capacity,WearLimit}/Level Nr Value; every attribute
//                           required, whole and not negative, each table present, no number repeated:
//                           a rig that breaks one is refused whole with one line
//   TagsValues              TAG name value MinX1 MaxX1 MinTierX1 MaxTierX1 MinX2 MaxX2 MinTierX2 MaxTierX2;
//                           then top-level siblings of the root X1 and X2, each
//                           <first child>/Session name/RevenueLabel name value tier
//   Configs                 Smiles SmileCount BonusGems; LocationUnlockGift Fuel;
//                           Sounds/FadeInOut/{AfterKitchen,BeforePantry,AfterPantry} RowOffset
#include "Src/sh_GameConfigs.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Map/sh_OilRigs.h"
#include "Src/sh_GameData.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

namespace Skyhaul
{
namespace
{
// Set by the constructor and cleared by the destructor; it does not own the object.
GameConfigs* g_GameConfigs = nullptr;

// The position is the language's index and the key in m_AvailableLanguages, so reordering changes
// what a stored index means. The count must match kLanguageCount: with fewer texts the tail would
// be null pointers, which LoadLanguages would compare with a string.
const char* const kGameConfigsLanguageIds[GameConfigs::kLanguageCount] = {
    "US", "UK", "DE", "FR", "CA", "ES", "LA",      "IT",      "NL", "RU", "JP", "PL",
    "CZ", "SE", "TR", "PT", "BR", "MS", "ZH_HANS", "ZH_HANT", "ID", "KO", "LT"};

// These serve twice: as the values before LoadConfigs and as the fallback when its file cannot be
// read.
constexpr int32_t kBuiltinAfterKitchenRowOffset = 1;
constexpr int32_t kBuiltinBeforePantryRowOffset = 1;
constexpr int32_t kBuiltinAfterPantryRowOffset = 0;

// Passes null through, so lookups can be nested without a check at each level. A null name matches
// the first child element whatever it is called, which LoadPriceTags uses.
const tinyxml2::XMLElement* ConfigChild(const tinyxml2::XMLElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}
}

const char* GameConfigs::GetLanguageId(int32_t language)
{
    return language >= 0 && language < kLanguageCount ? kGameConfigsLanguageIds[language] : nullptr;
}

int32_t GameConfigs::s_AfterKitchenRowOffset = kBuiltinAfterKitchenRowOffset;
int32_t GameConfigs::s_BeforePantryRowOffset = kBuiltinBeforePantryRowOffset;
int32_t GameConfigs::s_AfterPantryRowOffset = kBuiltinAfterPantryRowOffset;

// One configuration file: its root element, null when the file cannot be used, and attribute reads
// that report a value that does not parse and give the default instead.
class GameConfigs::Document
{
public:
    // Each check that fails logs its own line and leaves the root null; the loaders then find no
    // elements and end with empty tables. Only the pointer to the name is kept, so the text must
    // outlive the object, as the header's constants do.
    explicit Document(const char* resourceName) : m_Name(resourceName)
    {
        Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
        if (!resources) {
            Plinth::Log("GameConfigs: \"%s\" cannot be read without a resource manager\n", m_Name);
            return;
        }
        Orvane::CResourceBase* resource = resources->GetResource(m_Name);
        if (!resource) {
            Plinth::Log("GameConfigs: \"%s\" is not registered\n", m_Name);
            return;
        }
        auto* file = dynamic_cast<Orvane::CResourceXmlFile*>(resource);
        if (!file) {
            Plinth::Log("GameConfigs: \"%s\" is not an XML file resource\n", m_Name);
            return;
        }
        if (!file->IsLoaded()) {
            Plinth::Log("GameConfigs: \"%s\" is not loaded\n", m_Name);
            return;
        }
        const tinyxml2::XMLDocument* document = file->GetDocument();
        // Skips a declaration or comments ahead of the root. A null result covers both a parse
        // error and a file without elements; Error tells them apart for the log.
        m_Root = document->FirstChildElement();
        if (!m_Root)
            Plinth::Log("GameConfigs: \"%s\" %s\n", m_Name,
                        document->Error() ? "does not parse" : "has no root element");
    }

    const tinyxml2::XMLElement* Root() const { return m_Root; }

    int32_t Int(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        int value = 0;
        // A missing attribute gives another result code and leaves value at 0, so only text that
        // does not parse is reported. The library reads a leading number and ignores what follows:
        // "12abc" gives 12 here, whereas ReadOilRigCount refuses it.
        if (element && element->QueryIntAttribute(attribute, &value) == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) {
            Report(element, attribute, "is not an integer");
            return 0;
        }
        return value;
    }

    uint32_t Unsigned(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        const int32_t value = Int(element, attribute);
        // "-3" is reported and becomes 0; cast directly, it would turn into 4294967293.
        if (value < 0) {
            Report(element, attribute, "is negative");
            return 0;
        }
        return static_cast<uint32_t>(value);
    }

    float Float(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        float value = 0.0f;
        if (element &&
            element->QueryFloatAttribute(attribute, &value) == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) {
            Report(element, attribute, "is not a number");
            return 0.0f;
        }
        return value;
    }

    // A float attribute truncated toward zero; one no integer can hold gives 0.
    int32_t Truncated(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        const float value = Float(element, attribute);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused too. The limit is 2 to the power 31, beyond which the cast below is undefined.
        // 7.9 gives 7 and -7.9 gives -7. A missing element reads as 0 and passes, so Report never
        // gets a null element from here.
        if (!(std::fabs(value) < 2147483648.0f)) {
            Report(element, attribute, "is out of the integer range");
            return 0;
        }
        return static_cast<int32_t>(value);
    }

    bool Bool(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        bool value = false;
        if (element && element->QueryBoolAttribute(attribute, &value) == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) {
            Report(element, attribute, "is not a boolean");
            return false;
        }
        return value;
    }

    std::string Text(const tinyxml2::XMLElement* element, const char* attribute) const
    {
        // A missing attribute and an empty one cannot be told apart by the result; LoadTagValues
        // asks for the attribute itself where that matters.
        const char* value = element ? element->Attribute(attribute) : nullptr;
        return value ? value : "";
    }

    // One line for an entry that is left out: where, what and why.
    void Refuse(const tinyxml2::XMLElement* element, const std::string& entry,
                const std::string& problem) const
    {
        Plinth::Log("GameConfigs: \"%s\" line %d: %s refused: %s\n", m_Name, element->GetLineNum(),
                    entry.c_str(), problem.c_str());
    }

private:
    // Needs an element that has the attribute, since its raw text is printed. The readers keep to
    // this by calling it only after a value was found there.
    void Report(const tinyxml2::XMLElement* element, const char* attribute, const char* problem) const
    {
        Plinth::Log("GameConfigs: \"%s\" line %d: <%s %s=\"%s\"> %s\n", m_Name, element->GetLineNum(),
                    element->Name(), attribute, element->Attribute(attribute), problem);
    }

    const char* m_Name;
    // Points into the XML document held by the resource, so a Document is made for one load and
    // must not be kept past the resource's unloading.
    const tinyxml2::XMLElement* m_Root = nullptr;
};

GameConfigs::GameConfigs()
{
    // Checked before publishing, since a second object would replace the first for every caller of
    // GetInstance.
    if (g_GameConfigs)
        PLINTH_FATAL("A second game configuration");
    g_GameConfigs = this;
}

GameConfigs::~GameConfigs()
{
    if (g_GameConfigs == this)
        g_GameConfigs = nullptr;
}

GameConfigs* GameConfigs::GetInstance()
{
    return g_GameConfigs;
}

void GameConfigs::Load(GameContext* context)
{
    m_GameContext = context;
    // Shared by the languages and the location requirements, so a problem with the file itself is
    // logged once per load. The other documents are temporaries that live until their loader
    // returns.
    const Document environment(kEnvironmentConfigsResource);
    LoadLanguages(environment);
    LoadFuelExchange(Document(kFuelExchangeResource));
    LoadOilRigs(Document(kOilRigsResource));
    LoadTagValues(Document(kTagsValuesResource));
    LoadLocationRequirements(environment);
}

void GameConfigs::ReloadLocationRequirements()
{
    LoadLocationRequirements(Document(kEnvironmentConfigsResource));
}

void GameConfigs::LoadLanguages(const Document& document)
{
    m_AvailableLanguages.clear();
    const tinyxml2::XMLElement* available =
        ConfigChild(ConfigChild(document.Root(), "Language"), "Available");
    for (const tinyxml2::XMLElement* language = ConfigChild(available, "Language"); language;
         language = language->NextSiblingElement("Language")) {
        const std::string id = document.Text(language, "ID");
        // An ID that is not in the table is skipped without a log line. "DE" is stored under index
        // 2; when an ID is repeated, the last entry wins.
        for (int32_t index = 0; index < kLanguageCount; ++index)
            if (id == kGameConfigsLanguageIds[index]) {
                m_AvailableLanguages[index] = {id, document.Text(language, "Phrase")};
                break;
            }
    }
}

void GameConfigs::LoadFuelExchange(const Document& document)
{
    m_FuelExchangeButtons.clear();
    for (const tinyxml2::XMLElement* button = ConfigChild(document.Root(), "Button"); button;
         button = button->NextSiblingElement("Button")) {
        const int32_t number = document.Int(button, "Nr");
        // A missing or unreadable Nr reads as 0, so this drops such buttons along with negative
        // numbers. A repeated number replaces the earlier button, unlike a repeated rig, which is
        // refused.
        if (number <= 0)
            continue;
        m_FuelExchangeButtons[number] = {document.Int(button, "FuelAmmount"),
                                         document.Int(button, "CoinsPrice"),
                                         document.Int(button, "GemsPrice")};
    }
}

namespace
{
// The tables of a rig's upgrade kinds, by their element names.
const std::pair<const char*, int32_t> kOilRigTables[] = {
    {"Rate", kOilRigRate}, {"Capacity", kOilRigCapacity}, {"WearLimit", kOilRigWearLimit}};

// Why an oil-rig entry is refused, and the element at fault; no text when it is fine.
struct OilRigProblem
{
    // An empty text is the sign of success, so every failure has to carry some text. The element
    // is where the logged line number comes from.
    const tinyxml2::XMLElement* element = nullptr;
    std::string text;
};

// A required attribute that is a whole number of 0 or more, all of its text.
OilRigProblem ReadOilRigCount(const tinyxml2::XMLElement* element, const char* attribute, int32_t& value)
{
    const char* text = element->Attribute(attribute);
    if (!text)
        return {element, std::string("<") + element->Name() + "> has no " + attribute};
    const char* end = text + std::strlen(text);
    int32_t read = 0;
    // Unlike the library's reader, this takes no leading blank or plus sign and tells where it
    // stopped. "12x" stops at the x, an empty text has no digits and 99999999999 does not fit; all
    // three are reported as not an integer. "-3" parses and is caught by the sign check.
    const std::from_chars_result result = std::from_chars(text, end, read);
    const std::string shown = std::string("<") + element->Name() + " " + attribute + "=\"" + text + "\">";
    if (result.ec != std::errc() || result.ptr != end)
        return {element, shown + " is not an integer"};
    if (read < 0)
        return {element, shown + " is negative"};
    // Written only on success; after a failure the caller's variable keeps what it held.
    value = read;
    return {};
}

// The levels of one upgrade kind's table.
OilRigProblem ReadOilRigTable(const tinyxml2::XMLElement* table, std::map<int32_t, int32_t>& levels)
{
    for (const tinyxml2::XMLElement* level = table->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        int32_t number = 0;
        int32_t value = 0;
        OilRigProblem problem = ReadOilRigCount(level, "Nr", number);
        // The value is read only once the number is good, so the first fault in the element is the
        // one reported.
        if (problem.text.empty())
            problem = ReadOilRigCount(level, "Value", value);
        if (!problem.text.empty())
            return problem;
        // emplace does not overwrite, so its false result reveals a level number seen before.
        // Levels need not be in order or without gaps.
        if (!levels.emplace(number, value).second)
            return {level, "<" + std::string(table->Name()) + "> repeats level " + std::to_string(number)};
    }
    // A table element without levels counts as a fault, so every accepted rig has at least one
    // level of each kind.
    if (levels.empty())
        return {table, "<" + std::string(table->Name()) + "> has no level"};
    return {};
}

OilRigProblem ReadOilRig(const tinyxml2::XMLElement* rig, GameConfigs::OilRig& tables)
{
    // Stops at the first fault with the tables filled so far left in place, so the caller must
    // throw them away after a failure. The map key is the kind's number as decimal text, not the
    // element name.
    for (const auto& [name, kind] : kOilRigTables) {
        const tinyxml2::XMLElement* table = rig->FirstChildElement(name);
        if (!table)
            return {rig, std::string("no <") + name + ">"};
        OilRigProblem problem = ReadOilRigTable(table, tables[std::to_string(kind)]);
        if (!problem.text.empty())
            return problem;
    }
    return {};
}
}

void GameConfigs::LoadOilRigs(const Document& document)
{
    m_OilRigs.clear();
    for (const tinyxml2::XMLElement* rig = ConfigChild(document.Root(), "OilRig"); rig;
         rig = rig->NextSiblingElement("OilRig")) {
        int32_t number = 0;
        OilRigProblem problem = ReadOilRigCount(rig, "Nr", number);
        // The count check accepts 0, which is valid for levels and values but not for a rig's own
        // number.
        if (problem.text.empty() && number == 0)
            problem = {rig, "rig numbers start at 1"};
        if (!problem.text.empty()) {
            document.Refuse(problem.element, "rig", problem.text);
            continue;
        }
        const std::string entry = "rig " + std::to_string(number);
        // Only accepted rigs are in the map: the first good rig keeps its number, while a refused
        // one leaves it free for a later entry.
        if (m_OilRigs.count(number)) {
            document.Refuse(rig, entry, "the number is taken");
            continue;
        }
        // Filled aside and moved into the map only when complete, so GetOilRigConfig never returns
        // a half-read rig.
        OilRig tables;
        problem = ReadOilRig(rig, tables);
        if (!problem.text.empty()) {
            document.Refuse(problem.element, entry, problem.text);
            continue;
        }
        m_OilRigs.emplace(number, std::move(tables));
    }
}

// The price tags of one top-level element ("X1" or "X2") beside the root: sessions of its first
// child, each with its revenue labels.
void GameConfigs::LoadPriceTags(const Document& document, const char* tableName, PriceTagTable& table)
{
    table.clear();
    // The library accepts several top-level elements in one file, so these tables are looked for
    // after the root and not inside it.
    const tinyxml2::XMLElement* top =
        document.Root() ? document.Root()->NextSiblingElement(tableName) : nullptr;
    // The null name takes the first child element under any name; further children beside it are
    // not read.
    for (const tinyxml2::XMLElement* session = ConfigChild(ConfigChild(top, nullptr), "Session"); session;
         session = session->NextSiblingElement("Session")) {
        std::map<std::string, PriceTag> labels;
        // Within a session the first entry of a label wins. A listed label without value or tier
        // is stored as 0 and 0; the default of 4.99 and 5 is only for labels that are absent.
        for (const tinyxml2::XMLElement* label = session->FirstChildElement("RevenueLabel"); label;
             label = label->NextSiblingElement("RevenueLabel"))
            labels.emplace(document.Text(label, "name"),
                           PriceTag{document.Float(label, "value"), document.Int(label, "tier")});
        // Sessions of the same name are joined, and merge keeps what is already there: if "A"
        // lists a label with tier 2 and a later "A" lists it with tier 3, tier 2 stays.
        table[document.Text(session, "name")].merge(labels);
    }
}

void GameConfigs::LoadTagValues(const Document& document)
{
    m_TagValues.clear();
    for (const tinyxml2::XMLElement* tag = ConfigChild(document.Root(), "TAG"); tag;
         tag = tag->NextSiblingElement("TAG")) {
        const char* name = tag->Attribute("name");
        // Skips a tag without a name; an empty name is a name and is kept.
        if (!name)
            continue;
        TagValue record;
        record.name = name;
        record.value = document.Float(tag, "value");
        record.minX1 = document.Float(tag, "MinX1");
        record.maxX1 = document.Float(tag, "MaxX1");
        // Read so that a damaged value is reported; nothing uses it.
        document.Float(tag, "MinTierX1");
        // The tiers are read as floats and cut, so "3.7" gives 3.
        record.maxTierX1 = document.Truncated(tag, "MaxTierX1");
        record.minX2 = document.Float(tag, "MinX2");
        record.maxX2 = document.Float(tag, "MaxX2");
        record.minTierX2 = document.Truncated(tag, "MinTierX2");
        record.maxTierX2 = document.Truncated(tag, "MaxTierX2");
        // Keeps the first tag of a name; later ones are read, with their faults reported, and then
        // dropped.
        m_TagValues.emplace(name, record);
    }
    LoadPriceTags(document, "X1", m_PriceTagsX1);
    LoadPriceTags(document, "X2", m_PriceTagsX2);
}

void GameConfigs::LoadLocationRequirements(const Document& document)
{
    // Emptying the list ends the life of every record, so a pointer from FindLocationRequirement
    // must not be held across Load or ReloadLocationRequirements.
    m_LocationRequirements.clear();
    const tinyxml2::XMLElement* requirements = ConfigChild(document.Root(), "LocationRequirements");
    for (const tinyxml2::XMLElement* location = ConfigChild(requirements, "Location"); location;
         location = location->NextSiblingElement("Location")) {
        LocationRequirement record;
        record.number = document.Int(location, "Nr");
        record.costCoins = document.Int(location, "CostCoins");
        record.costGems = document.Int(location, "CostGems");
        record.stars = document.Int(location, "Stars");
        record.unlockCostGems = document.Int(location, "UnlockCostGems");
        record.completeRewardPoor = document.Int(location, "CompleteRewardPoor");
        record.completeRewardExpert = document.Int(location, "CompleteRewardExpert");
        record.comingSoon = document.Bool(location, "ComingSoon");
        record.hideOnMap = document.Bool(location, "HideOnMap");
        record.name = document.Text(location, "Name");
        // Entries are not checked for a usable or unique number; repeated ones all stay in the
        // list and lookups find the first.
        m_LocationRequirements.push_back(std::move(record));
    }
}

void GameConfigs::LoadConfigs()
{
    const Document document(kConfigsResource);
    const tinyxml2::XMLElement* root = document.Root();
    // Only an unusable file brings back the built-in 1, 1 and 0. In a readable file a missing
    // element or RowOffset gives 0, so one without Sounds sets all three offsets to 0.
    if (!root) {
        s_AfterKitchenRowOffset = kBuiltinAfterKitchenRowOffset;
        s_BeforePantryRowOffset = kBuiltinBeforePantryRowOffset;
        s_AfterPantryRowOffset = kBuiltinAfterPantryRowOffset;
        return;
    }
    // Without player data these values are skipped for good until LoadConfigs runs again, while
    // the row offsets below are still read. Missing elements hand over zeros.
    if (GameData* data = GameData::GetInstance()) {
        const tinyxml2::XMLElement* smiles = root->FirstChildElement("Smiles");
        data->SetSmilesClaimConfig(document.Int(smiles, "SmileCount"), document.Int(smiles, "BonusGems"));
        data->SetLocationUnlockGiftFuel(
            document.Unsigned(root->FirstChildElement("LocationUnlockGift"), "Fuel"));
    }
    const tinyxml2::XMLElement* fades = ConfigChild(root->FirstChildElement("Sounds"), "FadeInOut");
    s_AfterKitchenRowOffset = document.Int(ConfigChild(fades, "AfterKitchen"), "RowOffset");
    s_BeforePantryRowOffset = document.Int(ConfigChild(fades, "BeforePantry"), "RowOffset");
    s_AfterPantryRowOffset = document.Int(ConfigChild(fades, "AfterPantry"), "RowOffset");
}

const GameConfigs::LocationRequirement* GameConfigs::FindLocationRequirement(int32_t location) const
{
    for (const LocationRequirement& requirement : m_LocationRequirements)
        if (requirement.number == location)
            return &requirement;
    return nullptr;
}

const GameConfigs::FuelExchangeButton* GameConfigs::GetFuelExchangeButton(int32_t number) const
{
    const auto found = m_FuelExchangeButtons.find(number);
    // Points into the map: valid until the next Load empties the table.
    return found != m_FuelExchangeButtons.end() ? &found->second : nullptr;
}

const GameConfigs::OilRig* GameConfigs::GetOilRigConfig(int32_t number) const
{
    const auto found = m_OilRigs.find(number);
    // Points into the map: valid until the next Load. Adding another rig does not move it.
    return found != m_OilRigs.end() ? &found->second : nullptr;
}

namespace
{
GameConfigs::PriceTag FindGameConfigsPriceTag(const GameConfigs::PriceTagTable& table,
                                              const std::string& session, const std::string& label)
{
    // Uses find, since indexing would add an entry for each unknown session. The tag is returned
    // by value, so it stays good after a reload.
    const auto labels = table.find(session);
    if (labels == table.end())
        return {};
    const auto found = labels->second.find(label);
    return found != labels->second.end() ? found->second : GameConfigs::PriceTag{};
}
}

GameConfigs::PriceTag GameConfigs::GetPriceTagX1(const std::string& session, const std::string& label) const
{
    return FindGameConfigsPriceTag(m_PriceTagsX1, session, label);
}

GameConfigs::PriceTag GameConfigs::GetPriceTagX2(const std::string& session, const std::string& label) const
{
    return FindGameConfigsPriceTag(m_PriceTagsX2, session, label);
}

const char* GameConfigs::GetDailyRewardMonth() const
{
    // The text belongs to the object and is good only until the next SetDailyRewardMonth.
    return m_DailyRewardMonth.empty() ? nullptr : m_DailyRewardMonth.c_str();
}

void GameConfigs::SetDailyRewardMonth(const char* month)
{
    // A string cannot be assigned from a null pointer, so null is turned into the empty text that
    // the getter reports as null.
    m_DailyRewardMonth = month ? month : "";
}
}
