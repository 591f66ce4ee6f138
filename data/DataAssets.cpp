/*
 * Turns the JSON text of the configuration and the four item catalogues into shared records. Each
 * Load method hands a resource path and its matching Read method to LoadAsset, which fetches the
 * text and turns a missing resource or an exception into a logged error and null. The catalogue
 * readers share ReadCatalogue, which reads the tuning values and then builds the rows through the
 * ReadRow overload for the item type, so one bad row fails the entire catalogue. LoadStages adds a
 * last pass that swaps built-in track paths for device files.
 */
#include "data/DataAssets.h"

#include "platform/core/Log.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Resources.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

using Platform::Log;
using Platform::Json::JsonError;
using Platform::Json::Read;

namespace
{

// Keeps absent and empty apart: a missing key or a null leaves the field as it was, while an empty
// string in the JSON sets the field to an empty string.
void ReadText(const nlohmann::json& row, std::string_view name, std::optional<std::string>& field)
{
    const auto found = row.find(name);
    if (found == row.end() || found->is_null())
    {
        return;
    }
    // Reading into a local first means that a value Read rejects with an exception leaves the
    // field untouched.
    std::string text;
    Read(row, name, text);
    field = std::move(text);
}

// An enumeration read as a number must be one of its values: the rules
// that switch on it would take any other for none of them.
template <typename Enum, std::size_t N>
void RequireOneOf(const nlohmann::json& row, std::string_view name, Enum value,
                  const std::array<Enum, N>& valid, std::string_view meaning)
{
    // A row without the field passes with whatever value the record started with, so only a field
    // present in the JSON can be refused.
    if (std::find(valid.begin(), valid.end(), value) != valid.end() || row.find(name) == row.end())
    {
        return;
    }
    std::string names;
    for (const Enum allowed : valid)
    {
        names += (names.empty() ? "" : ", ") + std::to_string(static_cast<long long>(allowed));
    }
    throw JsonError(std::string(name) + ": expected " + std::string(meaning) + " (one of " + names +
                    "), found " + std::to_string(static_cast<long long>(value)));
}

// These arrays decide which numbers a row may use. An enumerator added to the type but not here
// makes its rows fail to load, and with them the catalogue.
constexpr std::array UnlockTypes = {UnlockType::Free, UnlockType::Coin,  UnlockType::Ads,   UnlockType::Time,
                                    UnlockType::Star, UnlockType::Level, UnlockType::Local, UnlockType::All};
constexpr std::array MidiTypes = {MidiType::Default,  MidiType::SuperEasy, MidiType::Easy, MidiType::Normal,
                                  MidiType::Advanced, MidiType::SuperHard, MidiType::Local};

// Fills the fields shared by the four kinds of item. The item's type is not among them:
// DataManager sets it when it gathers the items into one list.
void ReadItem(const nlohmann::json& row, ItemData& item)
{
    ReadText(row, "name", item.name);
    Read(row, "id", item.id);
    Read(row, "index", item.index);
    ReadText(row, "description", item.description);
    Read(row, "unlockType", item.unlockType);
    Read(row, "unlockPrice", item.unlockPrice);
    Read(row, "isUnlocked", item.isUnlocked);
    Read(row, "isSelected", item.isSelected);
    Read(row, "count", item.count);
    Read(row, "unlockPay", item.unlockPay);
    Read(row, "isSuggestion", item.isSuggestion);
    RequireOneOf(row, "unlockType", item.unlockType, UnlockTypes, "an unlock type");
}

void ReadRow(const nlohmann::json& row, StageData& stage)
{
    ReadItem(row, stage);
    Read(row, "publish", stage.publish);
    Read(row, "unlockBy", stage.unlockBy);
    Read(row, "midiType", stage.midiType);
    RequireOneOf(row, "unlockBy", stage.unlockBy, UnlockTypes, "an unlock type");
    RequireOneOf(row, "midiType", stage.midiType, MidiTypes, "a note source");
    // A missing trackDatas, or one that is not an array, leaves the stage's optional list as it
    // was, while an empty array sets an empty list.
    const auto tracks = row.find("trackDatas");
    if (tracks != row.end() && tracks->is_array())
    {
        std::vector<TrackData> list;
        for (const nlohmann::json& track : *tracks)
        {
            TrackData data;
            ReadText(track, "urlMp3", data.urlMp3);
            ReadText(track, "urlMid", data.urlMid);
            list.push_back(std::move(data));
        }
        stage.trackDatas = std::move(list);
    }
}

void ReadRow(const nlohmann::json& row, CharacterData& character)
{
    ReadItem(row, character);
    Read(row, "main", character.main);
    Read(row, "background", character.background);
    Read(row, "prefab", character.prefab);
}

// Balloons and themes have the same extra fields, so one template serves both. The thin ReadRow
// overloads below it give ReadCatalogue a single name to call for every item type.
template <typename Row> void ReadSkinRow(const nlohmann::json& row, Row& skin)
{
    ReadItem(row, skin);
    Read(row, "main", skin.main);
    Read(row, "prefab", skin.prefab);
}

void ReadRow(const nlohmann::json& row, BalloonData& balloon)
{
    ReadSkinRow(row, balloon);
}
void ReadRow(const nlohmann::json& row, ThemeData& theme)
{
    ReadSkinRow(row, theme);
}

template <typename Catalogue> std::shared_ptr<Catalogue> ReadCatalogue(std::string_view text)
{
    const nlohmann::json document = Platform::Json::Parse(text);
    if (!document.is_object())
    {
        throw JsonError("a catalogue is an object");
    }
    auto catalogue = std::make_shared<Catalogue>();
    Read(document, "unlockCoinBase", catalogue->unlockCoinBase);
    Read(document, "unlockCoinScale", catalogue->unlockCoinScale);
    Read(document, "unlockCoinMax", catalogue->unlockCoinMax);
    Read(document, "unlockAdsBase", catalogue->unlockAdsBase);
    Read(document, "unlockAdsScale", catalogue->unlockAdsScale);
    Read(document, "unlockAdsMax", catalogue->unlockAdsMax);
    Read(document, "unlockLevelBase", catalogue->unlockLevelBase);
    Read(document, "unlockLevelScale", catalogue->unlockLevelScale);
    Read(document, "unlockStarBase", catalogue->unlockStarBase);
    Read(document, "unlockStarScale", catalogue->unlockStarScale);
    Read(document, "unlockTimeBase", catalogue->unlockTimeBase);
    Read(document, "unlockTimeScale", catalogue->unlockTimeScale);
    Read(document, "unlockTimeMax", catalogue->unlockTimeMax);
    Read(document, "useRandom", catalogue->useRandom);
    // The tuning values above may be absent, but a document without a list is refused, so it
    // cannot pass for an empty catalogue.
    const auto rows = document.find("list");
    if (rows == document.end() || !rows->is_array())
    {
        throw JsonError("a catalogue needs a 'list' array");
    }
    for (std::size_t i = 0; i < rows->size(); ++i)
    {
        const nlohmann::json& row = (*rows)[i];
        // The row is named by its place and, when it has one, its id.
        std::string where = "list[" + std::to_string(i) + "]";
        // The id is looked up before the row's own check so that later errors can quote it. A row
        // that is not an object gives end() here and is named by its place alone. The id is cut to
        // 40 characters to keep the message short.
        const auto id = row.is_object() ? row.find("id") : row.end();
        if (id != row.end() && id->is_string())
        {
            where += " (id " + id->get<std::string>().substr(0, 40) + ")";
        }
        if (!row.is_object())
        {
            throw JsonError(where + ": a catalogue row is an object");
        }
        // Catalogue::Item is a smart pointer type, so element_type names the record itself, and
        // that record type picks the ReadRow overload.
        auto item = std::make_shared<typename Catalogue::Item::element_type>();
        try
        {
            ReadRow(row, *item);
        }
        catch (const JsonError& error)
        {
            // Puts the row in front of the field's error: a midiType outside MidiTypes in the
            // third row, with id "abc", is reported under "list[2] (id abc).midiType".
            throw JsonError(where + "." + error.what());
        }
        catalogue->list.push_back(std::move(item));
    }
    return catalogue;
}

template <typename T, typename Reader> std::shared_ptr<T> LoadAsset(std::string_view path, Reader read)
{
    const std::optional<std::string> text = Platform::Resources::ReadText(path);
    if (!text)
    {
        Log::Error("[DataAssets] Missing asset " + std::string(path));
        return nullptr;
    }
    // Catching std::exception rather than JsonError alone means other standard exceptions thrown
    // while reading end the same way. Callers see only null; the reason is in the log.
    try
    {
        return read(*text);
    }
    catch (const std::exception& error)
    {
        Log::Error("[DataAssets] Unreadable asset " + std::string(path) + ": " + error.what());
        return nullptr;
    }
}

} // namespace

std::shared_ptr<ConfigData> DataAssets::ReadConfig(std::string_view text)
{
    const nlohmann::json document = Platform::Json::Parse(text);
    auto data = std::make_shared<ConfigData>();
    // A document that is not an object and one without the key both give end(), so the next test
    // covers the two cases.
    const auto config = document.is_object() ? document.find("config") : document.end();
    if (config == document.end() || !config->is_object())
    {
        throw JsonError("the configuration needs a 'config' object");
    }
    // Dereferenced without a check, so this relies on a new ConfigData already holding a
    // GameConfig.
    GameConfig& c = *data->config;
    Read(*config, "timePlayToShowAds", c.timePlayToShowAds);
    Read(*config, "timePlayRedueToShowAds", c.timePlayRedueToShowAds);
    Read(*config, "rebornType", c.rebornType);
    Read(*config, "rebornBy", c.rebornBy);
    Read(*config, "gameLevelMin", c.gameLevelMin);
    Read(*config, "gameLevelMax", c.gameLevelMax);
    Read(*config, "gameStageUrl", c.gameStageUrl);
    Read(*config, "liveAtStart", c.liveAtStart);
    Read(*config, "liveAtReborn", c.liveAtReborn);
    Read(*config, "playAtFirstTime", c.playAtFirstTime);
    Read(*config, "notiLocalHappyTime", c.notiLocalHappyTime);
    Read(*config, "suggestUpdateVersion", c.suggestUpdateVersion);
    return data;
}

std::shared_ptr<StageDatas> DataAssets::ReadStages(std::string_view text)
{
    return ReadCatalogue<StageDatas>(text);
}
std::shared_ptr<CharacterDatas> DataAssets::ReadCharacters(std::string_view text)
{
    return ReadCatalogue<CharacterDatas>(text);
}
std::shared_ptr<BalloonDatas> DataAssets::ReadBalloons(std::string_view text)
{
    return ReadCatalogue<BalloonDatas>(text);
}
std::shared_ptr<ThemeDatas> DataAssets::ReadThemes(std::string_view text)
{
    return ReadCatalogue<ThemeDatas>(text);
}

std::shared_ptr<ConfigData> DataAssets::LoadConfig()
{
    return LoadAsset<ConfigData>("data/config.json", ReadConfig);
}

namespace
{

// A track address of the built-in catalogue that is a plain relative path
// names a built-in resource; it becomes that resource's file on the device.
void ResolveBuiltInAddress(std::optional<std::string>& address)
{
    // Only a relative path goes on to the lookup. A leading '/' marks an absolute path, and a ':'
    // marks a scheme such as "https:" or a drive letter. "tracks/night_drive.mid" has neither and
    // is looked up.
    if (!address || address->empty() || address->front() == '/' || address->find(':') != std::string::npos)
    {
        return;
    }
    // When no resource has this name, the address keeps its relative form and nothing is logged
    // here.
    if (const auto file = Platform::Resources::Find(*address))
    {
        address = file->string();
    }
}

} // namespace

std::shared_ptr<StageDatas> DataAssets::LoadStages()
{
    auto stages = LoadAsset<StageDatas>("data/stages.json", ReadStages);
    if (stages != nullptr)
    {
        for (auto& stage : stages->list)
        {
            // Both the stage pointer and its track list can be empty; ReadRow leaves the list
            // unset for a row without a trackDatas array.
            if (stage && stage->trackDatas)
            {
                for (TrackData& track : *stage->trackDatas)
                {
                    ResolveBuiltInAddress(track.urlMp3);
                    ResolveBuiltInAddress(track.urlMid);
                }
            }
        }
    }
    return stages;
}
std::shared_ptr<CharacterDatas> DataAssets::LoadCharacters()
{
    return LoadAsset<CharacterDatas>("data/characters.json", ReadCharacters);
}
std::shared_ptr<BalloonDatas> DataAssets::LoadBalloons()
{
    return LoadAsset<BalloonDatas>("data/balloons.json", ReadBalloons);
}
std::shared_ptr<ThemeDatas> DataAssets::LoadThemes()
{
    return LoadAsset<ThemeDatas>("data/themes.json", ReadThemes);
}
