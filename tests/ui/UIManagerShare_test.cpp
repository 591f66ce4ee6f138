/*
 * Checks how UIManager names, captures, saves, shares and deletes its screenshot, along with the
 * store pages, escaped text and feedback mail address it builds. The fixture draws a small scene
 * into a software canvas and installs it as the source that screen captures read, while files go
 * to a temporary folder and opened targets into a list. A capture only finishes as frames run, so
 * the tests start one, step frames and then look at the texture, the file and the callbacks. The
 * texture, capture source, opener and data folder are reached through static calls that outlive a
 * test, so set-up and tear-down both reset them.
 */
#include "foundation/CameraTakeScreenShot.h"
#include "platform/desktop/RendererFrameSource.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/image/ImageDecoder.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Shell.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoftwareCanvas.h"
#include "tests/support/TempFolder.h"
#include "ui/UIManager.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace Platform;

// The file name is the title in lower case with underscores for blanks, so "My Game" gives
// my_game.png.
TEST(UIManagerIdentity, FileNameStorePagesAndVersionText)
{
    EXPECT_EQ(UIManager::ScreenshotFileName("My Game"), "my_game.png");
    EXPECT_EQ(UIManager::ScreenshotFileName("Tempo Trail"), "tempo_trail.png");
    EXPECT_EQ(UIManager::urlAndroid(),
              std::string(UIManager::AndroidStoreHost) + "/store/apps/details?id=com.quorix.test");
    EXPECT_EQ(UIManager::urlIOS(), std::string(UIManager::IOSStoreHost) + "/app/id123456789");
    // The build part is the same number that BundleVersion() returns, so the two expectations have
    // to change together.
    EXPECT_EQ(UIManager::appVerstionDetail(), "ver " + UIManager::appVersion() + " build 1901010000");
    EXPECT_TRUE(UIManager::appId().empty()) << "no store id on the desktop";
}

TEST(UIManagerEscapeUrl, QueryEscapingWithBlanksAsPercent20)
{
    // Escaping works byte by byte: the two UTF-8 bytes C3 and A9 of the last letter in the fifth
    // row become %C3%A9, and a newline becomes %0A. Letters, digits and the marks - _ . ~ pass
    // through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a b", "a%20b"},
        {"1+1=2", "1%2B1%3D2"},
        {"Feedback from My Game", "Feedback%20from%20My%20Game"},
        {"line\nnext", "line%0Anext"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"keep-_.~", "keep-_.~"},
    };
    for (const auto& [text, escaped] : cases)
    {
        const std::string result = UIManager::escapeURL(text);
        EXPECT_EQ(result, escaped) << text;
        // A blank must not turn into a plus, and a real plus must be escaped: "1+1=2" keeps its
        // meaning only as 1%2B1%3D2.
        EXPECT_EQ(result.find_first_of(" +"), std::string::npos) << text;
    }
}

namespace
{

// The sides differ, so a picture with width and height swapped fails the size checks.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Builds an opaque one-colour sprite that covers its whole texture and has its pivot in the
// middle, so it is drawn centred on its object. Each pixel takes four bytes: a side of 100 makes
// 40,000 bytes.
std::shared_ptr<const Sprite> SolidSprite(std::uint8_t r, std::uint8_t g, std::uint8_t b, int side)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i)
    {
        pixels.insert(pixels.end(), {r, g, b, 255});
    }
    auto texture = std::make_shared<Texture>("solid", side, side, std::move(pixels));
    const float size = static_cast<float>(side);
    return Sprite::Create(texture, {0.0f, 0.0f, size, size}, {0.5f, 0.5f});
}

// A drawn scene (an orthographic camera over a green square on blue) on a
// software renderer with no display, installed as the screen.
class ScreenshotTest : public TestSupport::EngineFixture
{
protected:
    ScreenshotTest() : canvas(kWidth, kHeight), drawer(canvas.sdl()), frames(canvas.sdl(), drawer) {}

    void SetUp() override
    {
        // The screenshot and share.txt are written below this folder, which keeps one test's files
        // from being found by the next.
        DataFolder::SetPath(data.Path());
        ScreenCapture::SetSource(&frames);
        // Records the target and answers true, so the caller sees a successful open although no
        // program starts.
        Shell::SetOpener(
            [this](const std::string& target)
            {
                opened.push_back(target);
                return true;
            });
        auto& cameraObject = scene().CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        camera = cameraObject.AddComponent<Camera>();
        camera->orthographic = true;
        // The view has to stay larger than the square, because the pixel checks expect the blue
        // background at the corner and green in the middle.
        camera->orthographicSize = 1.5f;
        camera->backgroundColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
        auto& square = scene().CreateObject("Square");
        square.AddComponent<SpriteRenderer>()->sprite = SolidSprite(0, 255, 0, 100);
        root = scene().CreateObject("UI").AddComponent<UIManager>();
        engine.Load();
        UIManager::screenshotTexture = nullptr;
    }
    // The capture source points at the frames member and the opener captures this, so both must be
    // taken out before the fixture is destroyed.
    void TearDown() override
    {
        ScreenCapture::SetSource(nullptr);
        Shell::SetOpener({});
        UIManager::screenshotTexture = nullptr;
        DataFolder::SetPath({});
    }

    // Reads the file unformatted, so blanks and newlines are kept for exact comparison. A file
    // that can't be opened reads as an empty string.
    std::string ReadText(const std::filesystem::path& path) const
    {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Members are built in this order: drawer and frames both use canvas.sdl(), and frames also
    // takes drawer. Moving canvas or drawer further down would hand out objects that don't exist
    // yet.
    TestSupport::TempFolder data;
    TestSupport::SoftwareCanvas canvas;
    SceneRenderer drawer;
    RendererFrameSource frames;
    Camera* camera = nullptr;
    UIManager* root = nullptr;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(ScreenshotTest, ACaptureOfTheDrawnFrameSavesAndReadsBackAsTheSamePixels)
{
    // A list rather than a flag, so a callback that ran twice would fail the comparison with a
    // single true.
    std::vector<bool> done;
    UIManager::TakeScreenShot(
        0.0f, true, [&done](bool saved) { done.push_back(saved); }, false);
    EXPECT_EQ(UIManager::screenshotTexture, nullptr) << "captured at the end of a frame";
    Frames(3);
    ASSERT_NE(UIManager::screenshotTexture, nullptr);
    ASSERT_EQ(done, std::vector<bool>{true});
    const Texture& shot = *UIManager::screenshotTexture;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    // The picture is what the renderer draws: blue edges, a green middle.
    drawer.Draw(scene());
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, 5}})
    {
        const TestSupport::Rgba drawn = canvas.At(x, y);
        // Rows follow each other with four bytes a pixel, so the middle point (20, 15) starts at
        // (15 x 40 + 20) x 4 = 2480. The three bytes from there are red, green and blue.
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        EXPECT_EQ(shot.Pixels()[at], drawn.r) << x << "," << y;
        EXPECT_EQ(shot.Pixels()[at + 1], drawn.g) << x << "," << y;
        EXPECT_EQ(shot.Pixels()[at + 2], drawn.b) << x << "," << y;
    }
    EXPECT_EQ(shot.Pixels()[1], 0);
    EXPECT_EQ(shot.Pixels()[2], 255) << "blue at the corner";

    // Reads the saved file back through the decoder. The whole pixel arrays are compared, alpha
    // included, so saving has to be lossless.
    const auto bytes = ReadFileBytes(UIManager::screenshotPath());
    ASSERT_TRUE(bytes.has_value());
    const ImageDecodeResult decoded = ImageDecoder::Decode(*bytes, "back");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.texture->Pixels(), shot.Pixels());

    const auto sprite = UIManager::SpriteScreenshotInGame();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->rect.width, static_cast<float>(kWidth));
    EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
}

TEST_F(ScreenshotTest, WithoutSavingOrWithoutACaptureNothingIsReported)
{
    int reports = 0;
    // The second argument tells whether the texture is destroyed after saving. With no texture
    // held, the call ends without running its callback, not even with false.
    UIManager::SaveScreenShot([&reports](bool) { ++reports; }, false);
    Frames(3);
    EXPECT_EQ(reports, 0) << "no capture: nothing runs";
    UIManager::TakeScreenShot(
        0.05f, false, [&reports](bool) { ++reports; }, false);
    // Five frames are enough for the 0.05 s delay to pass and the capture to follow.
    Frames(5);
    EXPECT_NE(UIManager::screenshotTexture, nullptr);
    EXPECT_EQ(reports, 0) << "without save onDone never runs";
    EXPECT_FALSE(std::filesystem::exists(UIManager::screenshotPath()));

    // A failed save would add 100, so a total of 1 proves exactly one report and that it was a
    // success.
    UIManager::SaveScreenShot([&reports](bool saved) { reports += saved ? 1 : 100; }, true);
    Frames(2);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(UIManager::screenshotTexture, nullptr) << "destroyed when done";
}

TEST_F(ScreenshotTest, TheDeleteIsQueuedOnTheDispatcher)
{
    UIManager::TakeScreenShot(0.0f, true, nullptr, false);
    Frames(3);
    ASSERT_TRUE(std::filesystem::exists(UIManager::screenshotPath()));
    // Measured first because other work may already be waiting; only the growth by one belongs to
    // the delete.
    const std::size_t before = MainThreadDispatcher::pendingCount();
    UIManager::DelScreenShot();
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), before + 1);
    EXPECT_TRUE(std::filesystem::exists(UIManager::screenshotPath())) << "not yet: on the dispatcher";
    EXPECT_NE(UIManager::screenshotTexture, nullptr);
    // One frame lets the dispatcher run the queued work, which removes the file and drops the
    // texture together.
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(UIManager::screenshotPath()));
    EXPECT_EQ(UIManager::screenshotTexture, nullptr);
}

TEST_F(ScreenshotTest, SharingSavesTheTextAndOpensItAndTheFile)
{
    // No picture is passed, so the text file is the only thing opened. It holds the title, the
    // subject, an empty line and then the message.
    UIManager::Share("LogData", "", "the log", "", "image/png", "");
    const auto textPath = data / "share.txt";
    ASSERT_EQ(opened, std::vector<std::string>{textPath.string()});
    EXPECT_EQ(ReadText(textPath), "LogData\nShare\n\nthe log\n") << "an empty subject becomes Share";

    opened.clear();
    // No file yet: the screen is captured and shared under "Screenshot".
    UIManager::ShareScreenshotInGame("Score", "I made it");
    // The capture needs frames before its file exists, and only then are the text and the picture
    // opened, in that order.
    Frames(2);
    ASSERT_TRUE(std::filesystem::exists(UIManager::screenshotPath()));
    EXPECT_EQ(opened, (std::vector<std::string>{textPath.string(), UIManager::screenshotPath().string()}));
    EXPECT_EQ(ReadText(textPath), "Screenshot\nScore\n\nI made it\n");

    opened.clear();
    // The file now exists, so this call shares it at once: both targets are recorded with no frame
    // in between, and the title differs from the one used after a fresh capture. The 21 characters
    // compared are exactly that title.
    UIManager::ShareScreenshotInGame("Score", "again");
    EXPECT_EQ(ReadText(textPath).substr(0, 21), "Share your high score");
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ScreenshotTest, ACaptureThatNeverAppearsIsNotShared)
{
    TestSupport::LogCapture log;
    // Takes away the source installed by SetUp, so the capture has no drawn frame to read and the
    // picture file is never written.
    ScreenCapture::SetSource(nullptr);
    UIManager::TakeAndShareScreenshot("Score", "lost");
    Frames(120);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no drawn frame"));
}

TEST_F(ScreenshotTest, FeedbackMailWithAndWithoutACopy)
{
    root->email = "help@quorix.example";
    std::string address = UIManager::FeedbackAddress("Hello\n");
    // rfind with position 0 can only match at the start, so this is a prefix test. The first
    // parameter of the address takes the question mark and later ones an ampersand: without a copy
    // that is the subject.
    EXPECT_EQ(address.rfind("mailto:help@quorix.example?subject=Feedback%20from%20", 0), 0u) << address;
    EXPECT_EQ(address.find("?cc="), std::string::npos);
    EXPECT_NE(address.find("&body=Please%20enter%20your%20message%20here"), std::string::npos);
    EXPECT_EQ(address.find_first_of(" \n+"), std::string::npos);
    root->emailCC = "copy@quorix.example";
    address = UIManager::FeedbackAddress("");
    // With a copy set, cc comes first and takes the question mark, which moves the subject behind
    // an ampersand.
    EXPECT_EQ(address.rfind("mailto:help@quorix.example?cc=copy@quorix.example&subject=", 0), 0u) << address;
    UIManager::Feedback("x");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
}

TEST_F(ScreenshotTest, TheDeveloperScreenshotRendersTheCameraUpScaledOnAClearBackground)
{
    TestSupport::TempFolder desktop;
    ::setenv("XDG_DESKTOP_DIR", desktop.Path().c_str(), 1);
    auto* tool = scene().CreateObject("Tool").AddComponent<CameraTakeScreenShot>();
    tool->cameraMain = Handle<Camera>(camera);
    tool->UpScale = 2;
    const auto picture = tool->Screenshot();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, kWidth * 2);
    EXPECT_EQ(picture->height, kHeight * 2);
    // Byte 3 is the alpha of the first pixel. It is 0 although the camera's background is opaque
    // blue, so the background is left out of this picture.
    EXPECT_EQ(picture->Pixels()[3], 0) << "a transparent corner";
    // The picture is 80 x 60, so its middle is column 40 of row 30: (30 x 80 + 40) x 4 = 9760.
    // Both doublings come from UpScale.
    const std::size_t middle = (static_cast<std::size_t>(kHeight) * kWidth * 2 + kWidth) * 4;
    EXPECT_EQ(picture->Pixels()[middle + 1], 255) << "the green square";
    EXPECT_EQ(picture->Pixels()[middle + 3], 255);

    // The file goes to the folder named by XDG_DESKTOP_DIR, so the variable is unset only after
    // this call.
    const auto path = tool->SaveScreenshot();
    ::unsetenv("XDG_DESKTOP_DIR");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), desktop.Path());
    const std::string name = path.filename().string();
    EXPECT_EQ(name.rfind("SS-", 0), 0u);
    // The digits depend on the clock, so only the prefix and the length of 26 characters are
    // compared.
    EXPECT_EQ(name.size(), std::string("SS-yyyy.MM.dd.HH.mm.ss.png").size());
    EXPECT_TRUE(std::filesystem::exists(path));
}
