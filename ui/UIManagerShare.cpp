// UIManager: identity, links, screenshots and sharing.
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/core/SystemInfo.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Shell.h"
#include "platform/net/Network.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "services/AndroidPluginUtils.h"
#include "ui/UIManager.h"

#include <cctype>
#include <exception>
#include <stdexcept>

using namespace Platform;

std::string UIManager::appId()
{
    return {};
}

std::string UIManager::appVersion()
{
    // The macro has to be supplied by the build as text that converts to a string.
    return TT_APP_VERSION;
}

std::string UIManager::appVerstionDetail()
{
    // Version 1.2.0 with build 1901010000 reads "ver 1.2.0 build 1901010000".
    return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}

std::string UIManager::urlAndroid()
{
    // Without a root the id comes from the header's default through a temporary object, as in
    // BundleVersion.
    const std::string id = instance != nullptr ? instance->appIdDROI : UIManager().appIdDROI;
    return std::string(AndroidStoreHost) + "/store/apps/details?id=" + id;
}

std::string UIManager::urlIOS()
{
    const std::string id = instance != nullptr ? instance->appIdIOS : UIManager().appIdIOS;
    return std::string(IOSStoreHost) + "/app/id" + id;
}

void UIManager::OpenUrl(const std::string& url)
{
    if (!Network::OpenUrl(url))
    {
        // The failure is only logged; the caller gets no result to test.
        Log::Error("Unable to open URL: the browser could not be started for " + url);
    }
}

std::string UIManager::escapeURL(std::string_view url)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    // The longest case is three characters for each byte, so the text never has to grow again.
    escaped.reserve(url.size() * 3);
    for (const char c : url)
    {
        // isalnum accepts only values of an unsigned char; a UTF-8 byte above 127 could be
        // negative as a plain char, which is undefined behaviour.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~')
        {
            escaped += c;
        }
        else if (c == ' ')
        {
            // A blank as the query form writes it, then as "%20" below.
            escaped += "%20";
        }
        else
        {
            // Works byte by byte, high half first: "&" is 0x26 and becomes "%26", and "é" in UTF-8
            // is C3 A9 and becomes "%C3%A9".
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        }
    }
    return escaped;
}

std::string UIManager::FeedbackAddress(const std::string& data)
{
    const GraphicsDeviceInfo graphics = SystemInfo::graphicsDevice();
    // Subject and body are escaped before the address is put together, so an "&" or a line break
    // in the data cannot end a field early.
    const std::string subject = escapeURL("Feedback from " + productName);
    const std::string body = escapeURL(
        "Please enter your message here\n\n\n\n\n" + data + "!!! Please DO NOT modify this: \n" +
        appVerstionDetail() + "\nDevice Model: " + SystemInfo::deviceModel() +
        "\nSystem Memory: " + std::to_string(SystemInfo::systemMemorySize()) +
        "\nGraphics Memory: " + std::to_string(graphics.memorySize) + "\nGraphics Name: " + graphics.name +
        "\nGraphics Vendor: " + graphics.vendor + "\nGraphics Version: " + graphics.version);
    // Without a root both addresses are empty, and the mail opens without a recipient.
    const std::string to = instance != nullptr ? instance->email : std::string();
    const std::string cc = instance != nullptr ? instance->emailCC : std::string();
    // The first field follows "?" and later ones "&", so leaving out an empty cc changes how the
    // subject is joined.
    if (cc.empty())
    {
        return "mailto:" + to + "?subject=" + subject + "&body=" + body;
    }
    return "mailto:" + to + "?cc=" + cc + "&subject=" + subject + "&body=" + body;
}

void UIManager::Feedback(const std::string& data)
{
    Shell::OpenMail(FeedbackAddress(data));
}

std::string UIManager::ScreenshotFileName(std::string_view product)
{
    std::string name;
    for (const char c : product)
    {
        // "My Game 2" becomes "my_game_2.png". The cast to unsigned char is needed by tolower for
        // the same reason as for isalnum.
        name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name + ".png";
}

std::filesystem::path UIManager::screenshotPath()
{
    // Worked out anew on each call from productName. Saving, loading and deleting meet at the same
    // file only while that name stays unchanged.
    return DataFolder::Path() / screenshotFileName();
}

void UIManager::TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                               bool destroyOnDone)
{
    // Without a root the routine is dropped, so neither the capture nor onDone happens.
    DoStartCoroutine(DOTakeScreenShot(delayTime, save, std::move(onDone), destroyOnDone));
}

// The arguments are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
Routine UIManager::DOTakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                                    bool destroyOnDone)
{
    co_await WaitForSeconds(delayTime);
    co_await EndOfFrame();
    // Replaces the previous capture; a holder of the old shared pointer keeps that texture alive.
    screenshotTexture = ScreenCapture::CaptureScreenshotAsTexture();
    if (save && instance != nullptr)
    {
        // Waiting for the inner routine keeps this one running until the save has been reported,
        // so a caller that awaits it also waits for the file.
        co_await instance->StartRoutine(DOSaveScreenShot(std::move(onDone), destroyOnDone));
    }
}

void UIManager::SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone)
{
    DoStartCoroutine(DOSaveScreenShot(std::move(onDone), destroyOnDone));
}

Routine UIManager::DOSaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone)
{
    if (screenshotTexture == nullptr)
    {
        co_return;
    }
    // The capture can be deleted during this wait, which is why it is tested again below.
    co_await EndOfFrame();
    bool saved = false;
    try
    {
        // A second owner keeps the texture alive while it is written, even if screenshotTexture is
        // cleared meanwhile.
        const std::shared_ptr<const Texture> picture = screenshotTexture;
        if (picture == nullptr)
        {
            throw std::runtime_error("the capture was deleted before it was saved");
        }
        const std::filesystem::path path = screenshotPath();
        std::string error;
        if (!ScreenCapture::WritePng(*picture, path, &error))
        {
            // Failures become exceptions so that one handler logs them all and saved stays false.
            throw std::runtime_error(error);
        }
        DebugMode::Log("DOSaveScreenShot: " + path.string());
        // Reached only after a successful write, so a failed save keeps the capture for another
        // try.
        if (destroyOnDone)
        {
            screenshotTexture = nullptr;
        }
        saved = true;
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("DOSaveScreenShot: ") + error.what());
    }
    // Called outside the try block, so an exception from the callback is not logged as a failed
    // save. Once the first check has passed, it runs for success and failure alike.
    if (onDone)
    {
        onDone(saved);
    }
}

std::shared_ptr<const Sprite> UIManager::SpriteScreenshotInGame()
{
    if (screenshotTexture == nullptr)
    {
        return nullptr;
    }
    // The rectangle is in pixels, the pivot in fractions of it: a 1080 by 1920 capture gives (0,
    // 0, 1080, 1920) with its pivot at pixel (540, 960).
    const Sprite::Rect whole{0.0f, 0.0f, static_cast<float>(screenshotTexture->width),
                             static_cast<float>(screenshotTexture->height)};
    return Sprite::Create(screenshotTexture, whole, {0.5f, 0.5f});
}

void UIManager::GetScreenShot(std::function<void(std::shared_ptr<const Sprite>)> callback)
{
    DebugMode::Log(" GetScreenShot");
    // The loader is given a file address instead of a bare path. Without a root nothing is loaded
    // and callback does not run.
    DoStartCoroutine(FileExtend::DOLoadSprite("file://" + screenshotPath().string(), std::move(callback)));
}

void UIManager::DelScreenShot()
{
    // The file and the capture go on the main thread, wherever this is called.
    MainThreadDispatcher::Enqueue(
        []
        {
            // The error_code forms of exists and remove report file system errors without
            // throwing, so the capture is forgotten even when the file cannot be removed. The path
            // is worked out when the action runs, not when it is queued.
            std::error_code error;
            const std::filesystem::path path = screenshotPath();
            if (std::filesystem::exists(path, error))
            {
                std::filesystem::remove(path, error);
            }
            screenshotTexture = nullptr;
        });
}

void UIManager::Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath,
                      const std::string& fileType, const std::string& shareUrl)
{
    (void)shareUrl;
    // Declared outside the try block because the error message uses it too.
    const std::string subject = shareSubject.empty() ? std::string("Share") : shareSubject;
    try
    {
        AndroidPluginUtils::Share(title, subject, shareMessage, filePath, fileType);
        // The desktop's stand-in for a share sheet: the text as a file, and
        // the shared file, opened with their default handlers.
        const std::filesystem::path textPath = DataFolder::Path() / "share.txt";
        std::string error;
        // The text is title, subject, an empty line and the message. It is written completely
        // before anything is opened, and a failed write throws, so neither file is opened then.
        if (!WriteFileAtomically(textPath, title + "\n" + subject + "\n\n" + shareMessage + "\n", &error))
        {
            throw std::runtime_error(error);
        }
        Shell::OpenFile(textPath);
        if (!filePath.empty())
        {
            Shell::OpenFile(filePath);
        }
        DebugMode::Log("Share");
    }
    catch (const std::exception& error)
    {
        Log::Error("[Share] Exception: " + subject + "\n" + shareMessage + "\n" + error.what());
    }
}

void UIManager::ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription)
{
    std::error_code error;
    // A picture saved earlier is shared as it is, without a new capture; for a fresh one
    // DelScreenShot must have done its work first.
    if (std::filesystem::exists(screenshotPath(), error))
    {
        Share("Share your high score", subject, shareDescription, screenshotPath().string(), "image/png", "");
        return;
    }
    TakeAndShareScreenshot(subject, shareDescription);
}

void UIManager::TakeAndShareScreenshot(const std::string& subject, const std::string& description)
{
    std::string error;
    if (!ScreenCapture::CaptureScreenshot(screenshotPath(), &error))
    {
        Log::Warning("Screen capture to " + screenshotPath().string() + " failed: " + error);
    }
    // Started even when the capture failed: the routine then finds no file and ends without
    // sharing, unless an older picture is there.
    DoStartCoroutine(DOWaitScreenshot(subject, description));
}

Routine UIManager::DOWaitScreenshot(std::string subject, std::string description)
{
    const std::filesystem::path path = screenshotPath();
    std::error_code error;
    float counter = 0.0f;
    // The budget grows by the polling frame's time, not by the time waited.
    while (!std::filesystem::exists(path, error) && counter <= 1.0f)
    {
        // With a frame time of 1/60 the budget of 1 lasts about 60 polls, and at 0.1 seconds each
        // that is roughly six seconds before giving up.
        counter += Time::frameTime();
        co_await WaitForSeconds(0.1f);
    }
    // The loop also ends when the budget is spent, so the file is tested once more.
    if (std::filesystem::exists(path, error))
    {
        Share("Screenshot", subject, description, path.string(), "image/png", "");
    }
}

void UIManager::TakeScreenshotAndShare()
{
    // The result is ignored: after a failed save, ShareScreenshotInGame shares an older file or,
    // without one, captures again. Passing false at the end keeps the capture for
    // SpriteScreenshotInGame.
    TakeScreenShot(
        0.0f, true, [](bool) { ShareScreenshotInGame("Screenshot", ""); }, false);
}

void UIManager::CallSocialShareAdvanced(const std::string&, const std::string&, const std::string&,
                                        const std::string&)
{
}

void UIManager::StartIdentity()
{
    for (const auto& label : versionBuildTexts)
    {
        if (Text* text = label.Get())
        {
            text->text = appVerstionDetail();
        }
    }
    if (Platform::Button* button = takeScreenshot.Get())
    {
        // Must run once for each root, as OnStart does; a second listener would start two captures
        // for one press. The lambda captures nothing, so it does not depend on this root staying
        // alive.
        button->onClick.AddListener([] { TakeScreenshotAndShare(); });
    }
}
