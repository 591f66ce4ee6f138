/*
 * Tests how the install referrer is read: the helper class returns URL-escaped JSON, and GetJson()
 * unescapes it, checks it and turns it into a UtmInfo. A good answer replaces the static record
 * ReferrerHelper::utmInfo; after a bad one GetJson() logs an error and returns the record it
 * already had. The fixture's Answer() scripts the reply and reads it in one step. Because the
 * record is static, the fixture clears it before and after each test.
 */
#include "services/ReferrerHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

using Platform::LogLevel;

namespace
{

class ReferrerHelperTest : public TestSupport::EngineFixture
{
protected:
    ReferrerHelperTest()
    {
        ReferrerHelper::utmInfo.reset();
        // The platform and the class are set before the engine loads, so whatever the component
        // does while loading already finds Android and the fake class.
        services.facts->platform = Platform::PlatformKind::Android;
        referrer = services.helpers->AddClass(ReferrerHelper::javaClass);
        scene().CreateObject("ReferrerHelper").AddComponent<ReferrerHelper>();
        engine.Load();
    }
    ~ReferrerHelperTest() override { ReferrerHelper::utmInfo.reset(); }

    std::optional<UtmInfo> Answer(const std::string& escaped)
    {
        referrer->SetReply("GetJson", {escaped, std::nullopt});
        return ReferrerHelper::GetJson();
    }

    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
    std::shared_ptr<TestSupport::FakeHelperClass> referrer;
};

} // namespace

TEST_F(ReferrerHelperTest, TheEscapedAnswerIsReadAndKept)
{
    // A plus sign stands for a space and %2B for a real plus, so "google+play" becomes "google
    // play" and "spring%2B1" becomes "spring+1". The unknown field "other" is ignored, and its
    // object, one level below the outer one, is still within the depth limit.
    const auto info =
        Answer("%7B%22utmSource%22%3A%22google+play%22%2C%22utmCampaign%22%3A%22spring%2B1%22%2C"
               "%22other%22%3A%7B%22x%22%3A1%7D%7D");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->utmSource, "google play");
    EXPECT_EQ(info->utmCampaign, "spring+1");
    // A field absent from the answer is an empty text, not an error.
    EXPECT_EQ(info->utmMedium, "");
    EXPECT_EQ(ReferrerHelper::utmInfo, info);
    EXPECT_EQ(referrer->recorder.Calls("GetJson")[0].arguments, std::vector<std::string>{"object:2"});
    // The values stay out of the log.
    for (const auto& entry : capture.Entries())
    {
        EXPECT_EQ(entry.message.find("google play"), std::string::npos) << entry.message;
    }

    ReferrerHelper::Test();
    EXPECT_EQ(referrer->recorder.Calls("Test")[0].arguments[1], ReferrerHelper::testReferrer);
}

TEST_F(ReferrerHelperTest, BadAnswersLeaveTheKeptRecord)
{
    const auto kept = Answer("%7B%22utmSource%22%3A%22kept%22%7D");
    ASSERT_TRUE(kept.has_value());
    struct Case
    {
        const char* name;
        std::string answer;
        const char* log;
    };
    // Unescaped this is {"a":{"b":{}}}, three objects deep, one more than the accepted answer in
    // the test above.
    const std::string deep = "%7B%22a%22%3A%7B%22b%22%3A%7B%7D%7D%7D";
    const std::vector<Case> cases = {
        {"empty", "", "Referrer GetJson NULL"},
        {"lone percent", "%7B%22utmSource%22%3A%22a%", "malformed escape"},
        {"short escape", "%7B%2", "malformed escape"},
        {"not hex", "%7B%G1%7D", "malformed escape"},
        {"oversize", "%7B%22utmSource%22%3A%22" + std::string(4100, 'a') + "%22%7D", "longer than 4096"},
        {"too deep", deep, "nested too deep"},
        {"not an object", "%5B%5D", "not an object"},
        {"number field", "%7B%22utmSource%22%3A5%7D", "utmSource is not a text"},
        {"broken JSON", "%7B%22utmSource%22", "Referrer GetJson "},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Several cases expect the same message, so without clearing, an entry from an earlier
        // case could satisfy a later one.
        capture.Clear();
        // GetJson() returns the kept record after a bad answer, so a caller can't tell from the
        // result alone that this read failed.
        EXPECT_EQ(Answer(test.answer), kept);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, test.log));
    }
    referrer->SetReply("GetJson", {"", std::string("SecurityException")});
    EXPECT_EQ(ReferrerHelper::GetJson(), kept);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Referrer GetJson SecurityException"));
}

TEST_F(ReferrerHelperTest, FieldsAreCutAndLoseControlCharacters)
{
    // 300 two-byte characters, and a field with a tab and a newline.
    std::string longField;
    for (int i = 0; i < 300; ++i)
    {
        longField += "%C3%A9";
    }
    const auto info = Answer("%7B%22utmTerm%22%3A%22" + longField +
                             "%22%2C%22utmContent%22%3A%22a%5Ctb%5Cnc%5Cu007f%22%7D");
    ASSERT_TRUE(info.has_value());
    // The 300 characters take 600 bytes. The cut is in bytes: 512 of them hold 256 whole two-byte
    // characters.
    EXPECT_EQ(info->utmTerm.size(), 512u);
    EXPECT_EQ(info->utmContent, "abc");
}

TEST_F(ReferrerHelperTest, OffAndroidTheKeptRecordIsReturnedWithoutAsking)
{
    services.facts->platform = Platform::PlatformKind::Other;
    // The fixture cleared the record, so the kept value is empty here. The zero count below also
    // covers the engine load in the fixture, which ran as Android.
    EXPECT_FALSE(ReferrerHelper::GetJson().has_value());
    EXPECT_EQ(referrer->recorder.Count("GetJson"), 0u);
}
