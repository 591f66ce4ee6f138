/*
 * Checks that ReadRecord and WriteRecord carry plain structs to and from JSON through the structs'
 * own BindFields templates. Stage holds a list of Track and Track holds a Kind, so one record
 * exercises text, numbers, a flag, an enumeration and nested lists. One test reads a partial
 * document over the defaults, one writes a full record and reads it back, and one feeds in bad
 * documents and looks for the complaint, with the field's path where there is one.
 */
#include "platform/io/JsonRecord.h"

#include <gtest/gtest.h>

using Platform::Json::JsonError;
using Platform::Json::ReadRecord;
using Platform::Json::WriteRecord;

namespace
{

// Hard stands third but has the number 4, so a conversion by position instead of by number would
// fail.
enum class Kind
{
    Default = -1,
    Easy = 0,
    Hard = 4,
};

struct Track
{
    std::string url = "none";
    Kind kind = Kind::Default;
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("url", url);
        fields("kind", kind);
    }
};

struct Stage
{
    // Defaults such as 7 and 1.5f differ from zero, so a field that was cleared instead of left
    // alone shows up.
    std::string id = "default-id";
    int index = 7;
    std::uint8_t level = 1;
    float speed = 1.5f;
    bool locked = true;
    std::vector<Track> tracks;
    std::vector<int> scores = {1, 2};
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("id", id);
        fields("index", index);
        fields("level", level);
        fields("speed", speed);
        fields("locked", locked);
        fields("tracks", tracks);
        fields("scores", scores);
    }
};

} // namespace

TEST(JsonRecord, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored)
{
    // speed is present but null, which counts as missing, and the empty second track must take its
    // own defaults.
    const Stage stage =
        ReadRecord<Stage>(R"({"index": 3, "extra": {"deep": [1, 2]}, "tracks": [{"kind": 4}, {}],
                                              "speed": null})");
    EXPECT_EQ("default-id", stage.id);
    EXPECT_EQ(3, stage.index);
    EXPECT_EQ(1.5f, stage.speed);
    EXPECT_TRUE(stage.locked);
    ASSERT_EQ(2u, stage.tracks.size());
    EXPECT_EQ(Kind::Hard, stage.tracks[0].kind);
    EXPECT_EQ("none", stage.tracks[0].url);
    EXPECT_EQ(Kind::Default, stage.tracks[1].kind);
    EXPECT_EQ((std::vector<int>{1, 2}), stage.scores);
}

TEST(JsonRecord, RoundTripWritesEnumerationsAsIntegers)
{
    Stage stage;
    stage.id = "Song_Ä";
    stage.index = -2;
    // Above 127, so a signed byte on the way would bring back -56.
    stage.level = 200;
    stage.speed = 0.1f;
    stage.locked = false;
    stage.tracks = {{"http://x/a.mp3", Kind::Easy}, {"b", Kind::Default}};
    // Empty where the default is {1, 2}: reading back must replace the default list, not keep it.
    stage.scores = {};
    const std::string text = WriteRecord(stage);
    EXPECT_NE(std::string::npos, text.find(R"("kind":-1)")) << text;
    const Stage back = ReadRecord<Stage>(text);
    EXPECT_EQ(stage.id, back.id);
    EXPECT_EQ(stage.index, back.index);
    EXPECT_EQ(stage.level, back.level);
    EXPECT_EQ(stage.speed, back.speed);
    EXPECT_EQ(stage.locked, back.locked);
    ASSERT_EQ(2u, back.tracks.size());
    EXPECT_EQ(Kind::Easy, back.tracks[0].kind);
    EXPECT_EQ("http://x/a.mp3", back.tracks[0].url);
    EXPECT_TRUE(back.scores.empty());
}

TEST(JsonRecord, BadInputThrowsWithTheFieldPath)
{
    // 4294967296 is 2^32, which cut to 32 bits would pass as index 0; 256 cut to a byte would
    // likewise pass as level 0.
    const struct
    {
        const char* text;
        const char* inMessage;
    } cases[] = {
        {"", "Malformed JSON"},
        {"{\"id\": \"x\"", "Malformed JSON"},
        {"not json", "Malformed JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"index": "3"})", "index: expected an integer"},
        {R"({"index": 1.5})", "index: expected an integer"},
        {R"({"index": 4294967296})", "index: expected an integer in range"},
        {R"({"level": 256})", "level: expected an integer in range"},
        {R"({"level": -1})", "level: expected an integer in range"},
        {R"({"locked": 1})", "locked: expected true or false"},
        {R"({"speed": "fast"})", "speed: expected a number"},
        // A float field holds no infinity: what it cannot hold is refused, not rounded to one.
        {R"({"speed": 1e300})", "speed: expected a number in range"},
        {R"({"speed": -3.5e38})", "speed: expected a number in range"},
        {R"({"tracks": {}})", "tracks: expected a list"},
        {R"({"tracks": [{}, {"url": 5}]})", "tracks[1].url: expected text"},
        {R"({"tracks": [{"kind": "Hard"}]})", "tracks[0].kind: expected an integer"},
    };
    for (const auto& c : cases)
    {
        try
        {
            ReadRecord<Stage>(c.text);
            // Reached only when nothing was thrown; the failure is noted and the loop goes on to
            // the next case.
            ADD_FAILURE() << "no error for " << c.text;
        }
        catch (const JsonError& error)
        {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.inMessage))
                << c.text << " gave " << error.what();
        }
    }
}
