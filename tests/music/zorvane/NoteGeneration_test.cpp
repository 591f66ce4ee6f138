/*
 * Follows encrypted content through NoteGeneration::LoadFileContent to the notes of one
 * difficulty. Load records what the two callbacks receive in an Outcome, so a test can tell
 * success, a reported error and silence apart. Failures come in two forms: exceptions, which
 * Failure turns into text, and messages passed to the error callback. The tests also cover the
 * overload without settings and calls without callbacks.
 */
#include "ContentTestSupport.h"
#include "music/zorvane/CryptoHelper.h"
#include "music/zorvane/NoteGeneration.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;
using Zorvane::Content::ContentKeySettings;
using Zorvane::Content::CryptoError;
using Zorvane::Content::GlobalKey;
using Zorvane::Data::Difficulty;
using Zorvane::Data::NoteData;
using Zorvane::Data::NoteDataType;
using Zorvane::Data::NoteGeneration;

// Optional members separate a callback that never ran from one that was given an empty list or
// text.
struct Outcome
{
    std::optional<std::vector<NoteData>> notes;
    std::optional<std::string> error;
};

Outcome Load(const Bytes& data, Difficulty difficulty, const ContentKeySettings& settings)
{
    Outcome outcome;
    // The lambdas write to a local variable, so this relies on the callbacks running before
    // LoadFileContent returns.
    NoteGeneration::LoadFileContent(
        data, difficulty, settings, [&](const std::vector<NoteData>& notes) { outcome.notes = notes; },
        [&](const std::string& text) { outcome.error = text; });
    return outcome;
}

TEST(NoteGeneration, LoadsTheOpensslFixture)
{
    // The first note starts at tick 960 (960 x 0.00125 = 1.2 s) and lasts 240 ticks, or 0.3 s. The
    // second starts at tick 1920, or 2.4 s.
    const Outcome outcome = Load(ReadFixture("content_fixture.bin"), Difficulty::SuperEasy, TestSettings());

    ASSERT_TRUE(outcome.notes);
    EXPECT_FALSE(outcome.error);
    ASSERT_EQ(outcome.notes->size(), 2u);
    // 600000 microseconds per quarter note at 480 ticks: 0.00125 s a tick.
    const NoteData& held = outcome.notes->at(0);
    EXPECT_NEAR(held.timeAppear, 1.2f, 1e-5f);
    EXPECT_EQ(held.nodeID, 60);
    EXPECT_NEAR(held.duration, 0.3f, 1e-5f);
    EXPECT_EQ(held.stringIndex, 0);
    EXPECT_EQ(held.type, NoteDataType::Multi);
    const NoteData& tap = outcome.notes->at(1);
    EXPECT_NEAR(tap.timeAppear, 2.4f, 1e-5f);
    EXPECT_EQ(tap.nodeID, 62);
    // A tap has a duration of exactly zero, hence no tolerance, whereas the held note above keeps
    // its length.
    EXPECT_EQ(tap.duration, 0.0f);
    EXPECT_EQ(tap.stringIndex, 2);
    EXPECT_EQ(tap.type, NoteDataType::Single);

    const Outcome other = Load(ReadFixture("content_fixture.bin"), Difficulty::Normal, TestSettings());
    ASSERT_TRUE(other.notes);
    // A difficulty without notes is still a success: the callback runs with an empty list.
    EXPECT_TRUE(other.notes->empty());
}

TEST(NoteGeneration, UsesTheDeploymentSettingsByDefault)
{
    // No tempo is set here, so the checks below look at the note count and key and leave times
    // alone.
    const Bytes plain = MidiFile({Join({NoteOn(960, 60), NoteOff(240, 60), EndOfTrack()})});
    std::vector<NoteData> received;
    NoteGeneration::LoadFileContent(
        Encrypt(plain, GlobalKey::GetSettings()), Difficulty::SuperEasy,
        [&](const std::vector<NoteData>& notes) { received = notes; }, nullptr);
    // With no error callback, a failed load shows up here as an empty list, and the assertion
    // stops before the element is read.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].nodeID, 60);
}

TEST(NoteGeneration, FailuresAreThrownOrReported)
{
    TestSupport::LogCapture log;
    ContentKeySettings wrong = TestSettings();
    wrong.passPhrase = "another phrase";

    struct Case
    {
        const char* name;
        Bytes data;
        ContentKeySettings settings;
        std::string thrown;
        std::optional<std::string> reported;
    };
    // The first three rows must throw, with nested causes joined by the arrow. Empty content
    // decrypts properly to zero bytes, so it is reported through the callback and nothing is
    // thrown.
    const std::vector<Case> cases{
        {"wrong key", ReadFixture("content_fixture.bin"), wrong,
         "Encrypted content has bad padding: wrong key settings or a damaged file", std::nullopt},
        {"not blocks", Bytes(20, 0x11), TestSettings(),
         "Encrypted content is not one or more whole 16-byte blocks", std::nullopt},
        {"not a midi file", Encrypt({'R', 'I', 'F', 'F', 0, 0, 0, 0}, TestSettings()), TestSettings(),
         "Midi Failed to Load! <- Not a valid midi file!", std::nullopt},
        {"empty content", Encrypt({}, TestSettings()), TestSettings(), "", std::string("MIDI file is empty")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        // If Load throws, the assignment never happens and outcome stays empty, which is what the
        // two checks below expect of the throwing rows.
        EXPECT_EQ(Failure([&] { outcome = Load(c.data, Difficulty::Easy, c.settings); }), c.thrown);
        EXPECT_FALSE(outcome.notes);
        EXPECT_EQ(outcome.error, c.reported);
    }
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning,
                             "Trying to parse note data from empty MIDI content, stopping progress..."));
}

TEST(NoteGeneration, CallbacksMayBeLeftOut)
{
    EXPECT_NO_THROW(NoteGeneration::LoadFileContent(ReadFixture("content_fixture.bin"), Difficulty::SuperEasy,
                                                    TestSettings(), nullptr, nullptr));
    // Encrypted empty content takes the error path, so this call covers a null error callback as
    // the one above covers a null success callback.
    TestSupport::LogCapture log;
    EXPECT_NO_THROW(NoteGeneration::LoadFileContent(Encrypt({}, TestSettings()), Difficulty::SuperEasy,
                                                    TestSettings(), nullptr, nullptr));
}

} // namespace
