// A file dropped onto the desktop window reaches the file picker.
#include "platform/desktop/DesktopBackend.h"
#include "platform/scene/Engine.h"
#include "platform/services/DesktopFilePicker.h"
#include "platform/services/SceneMessages.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <fstream>
#include <gtest/gtest.h>

TEST(DesktopDrop, AFileDroppedOnTheWindowIsPicked)
{
    TestSupport::TempFolder folder;
    const auto song = folder / "dropped.mp3";
    // The length of 10 is given because the header holds zero bytes; without it the string would
    // end after its fourth byte.
    std::ofstream(song, std::ios::binary) << std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) << "audio";

    Platform::DesktopSettings settings;
    // The offscreen driver and the software renderer let the window exist without a display or a
    // graphics card.
    settings.videoDriver = "offscreen";
    settings.softwareRenderer = true;
    Platform::Engine engine(std::make_unique<Platform::DesktopBackend>(settings));
    Platform::DesktopFilePicker picker({{"zenity"}, folder / "data"});
    picker.SetCallbackObject("Picker");
    std::vector<std::pair<std::string, std::string>> answers;
    const auto receiver =
        Platform::SceneMessages::Register("Picker", [&](const std::string& method, const std::string& text)
                                          { answers.emplace_back(method, text); });
    engine.RunFrames(1);

    SDL_Event event{};
    event.type = SDL_DROPFILE;
    // SDL expects the text of a drop event to be on its own heap, to be released with SDL_free, so
    // a pointer into song would not do.
    event.drop.file = SDL_strdup(song.c_str());
    SDL_PushEvent(&event);
    engine.RunFrames(1);
    Platform::SceneMessages::Unregister(receiver);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, "OnPickerComplete");
    // The answer names the copy under the picker's data folder, not the file that was dropped.
    EXPECT_EQ(answers[0].second, (folder / "data" / "picked" / "dropped.mp3").string());
}
