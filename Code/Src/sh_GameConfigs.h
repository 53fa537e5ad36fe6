// The game's static configuration: tables read from the XML files the resource manager has loaded as
// "XmlFile:" resources (the languages offered, location requirements, fuel-exchange buttons, the oil
// rigs' upgrade tables, tag values and price tags) and a few single values handed to the player data
// and to the flight cart. The files are outside input: a resource that is missing, not loaded or
// without a root element, and an attribute that does not parse, each log one "GameConfigs:" line and
// leave the defaults below; an oil rig with a bad entry is left out with one line.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
class GameContext;

class GameConfigs
{
public:
    static constexpr const char* kAchievementsResource = "XmlFile:Environments.Achievements";
    static constexpr const char* kConfigsResource = "XmlFile:Config.Configs";
    static constexpr const char* kEnvironmentConfigsResource = "XmlFile:Environments.Configs";
    // A printf format of the month number.
    static constexpr const char* kDailyRewardsMonthResource = "XmlFile:Config.DailyRewards.Month_%02d";
    static constexpr const char* kFuelExchangeResource = "XmlFile:Config.FuelExchange.FuelExchange";
    static constexpr const char* kOilRigsResource = "XmlFile:Config.FuelExchange.OilRigs";
    static constexpr const char* kTagsValuesResource = "XmlFile:Config.TagsValues.TagsValues";
    // The languages the game knows; a language's index is its position in "US", "UK", "DE", ... "LT".
    static constexpr int32_t kLanguageCount = 23;

    struct Language
    {
        std::string id;
        std::string phrase;
    };

    struct LocationRequirement
    {
        int32_t number = 0;
        int32_t costCoins = 0;
        int32_t costGems = 0;
        int32_t stars = 0;
        int32_t unlockCostGems = 0;
        int32_t completeRewardPoor = 0;
        int32_t completeRewardExpert = 0;
        bool comingSoon = false;
        bool hideOnMap = false;
        std::string name;
    };

    struct FuelExchangeButton
    {
        int32_t fuelAmount = 0;
        int32_t coinsPrice = 0;
        int32_t gemsPrice = 0;
    };

    struct TagValue
    {
        std::string name;
        float value = 0.0f;
        float minX1 = 0.0f;
        float maxX1 = 0.0f;
        float minX2 = 0.0f;
        float maxX2 = 0.0f;
        int32_t minTierX2 = 0;
        int32_t maxTierX1 = 0;
        int32_t maxTierX2 = 0;
    };

    // What a session and revenue label not in the tables are priced at.
    struct PriceTag
    {
        float value = 4.99f;
        int32_t tier = 5;
    };

    // Table kind -> (level -> value).
    using OilRig = std::map<std::string, std::map<int32_t, int32_t>>;
    // Session name -> (revenue label -> price tag).
    using PriceTagTable = std::map<std::string, std::map<std::string, PriceTag>>;

    // Publishes the object; at most one exists.
    GameConfigs();
    ~GameConfigs();
    GameConfigs(const GameConfigs&) = delete;
    GameConfigs& operator=(const GameConfigs&) = delete;

    // Null before the game context creates the object and after it is gone.
    static GameConfigs* GetInstance();
    // The configuration's ID of a language index ("UK", "ZH_HANS"); null outside 0 to 22. The text
    // lives for the whole run.
    static const char* GetLanguageId(int32_t language);

    // Remembers the context (not owned), then reads the languages, the fuel exchange, the oil rigs, the
    // tag values and the location requirements, in this order. Each table is emptied first.
    void Load(GameContext* context);
    // Reads the single values of the "Configs" file: the smiles claim and the location-unlock gift go
    // to the player data (skipped while there is none), the row offsets to the process-wide values.
    // A file that cannot be read puts the row offsets back to their built-in values.
    void LoadConfigs();
    // The location requirements read again from the environment's configuration.
    void ReloadLocationRequirements();

    GameContext* GetGameContext() const { return m_GameContext; }
    // Language index -> language; a copy.
    std::map<int32_t, Language> GetAvailableLanguages() const { return m_AvailableLanguages; }
    // In document order.
    const std::vector<LocationRequirement>& GetLocationRequirements() const { return m_LocationRequirements; }
    // The first entry of the location; null when the table has none.
    const LocationRequirement* FindLocationRequirement(int32_t location) const;
    // Null when the number is not in the table.
    const FuelExchangeButton* GetFuelExchangeButton(int32_t number) const;
    // Null when the number is not in the table. The kinds are keyed by their decimal text ("0", "1",
    // "2"); a rig read from the file has all three.
    const OilRig* GetOilRigConfig(int32_t number) const;
    // For tests of the rigs' users: replaces the rig's table.
    void SetOilRigConfig(int32_t number, const OilRig& table) { m_OilRigs[number] = table; }
    const std::map<std::string, TagValue>& GetTagValues() const { return m_TagValues; }
    // The default PriceTag when the session or its label is absent.
    PriceTag GetPriceTagX1(const std::string& session, const std::string& label) const;
    PriceTag GetPriceTagX2(const std::string& session, const std::string& label) const;
    // Null while empty.
    const char* GetDailyRewardMonth() const;
    // Null empties it.
    void SetDailyRewardMonth(const char* month);

    // Rows along the cart's aisle where its sound fades start and end; 1, 1 and 0 before LoadConfigs.
    static int32_t GetAfterKitchenRowOffset() { return s_AfterKitchenRowOffset; }
    static int32_t GetBeforePantryRowOffset() { return s_BeforePantryRowOffset; }
    static int32_t GetAfterPantryRowOffset() { return s_AfterPantryRowOffset; }

private:
    class Document;

    void LoadLanguages(const Document& document);
    void LoadFuelExchange(const Document& document);
    void LoadOilRigs(const Document& document);
    void LoadTagValues(const Document& document);
    void LoadLocationRequirements(const Document& document);
    static void LoadPriceTags(const Document& document, const char* tableName, PriceTagTable& table);

    static int32_t s_AfterKitchenRowOffset;
    static int32_t s_BeforePantryRowOffset;
    static int32_t s_AfterPantryRowOffset;

    std::map<int32_t, Language> m_AvailableLanguages;
    GameContext* m_GameContext = nullptr;
    std::vector<LocationRequirement> m_LocationRequirements;
    std::map<int32_t, OilRig> m_OilRigs;
    std::map<int32_t, FuelExchangeButton> m_FuelExchangeButtons;
    std::map<std::string, TagValue> m_TagValues;
    PriceTagTable m_PriceTagsX1;
    PriceTagTable m_PriceTagsX2;
    std::string m_DailyRewardMonth;
};
}
