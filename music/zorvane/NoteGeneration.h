#pragma once
// The entry point of the publisher's encrypted note content: decrypt a ".bin"
// stage file and turn it into content notes at one difficulty.
#include "music/zorvane/GlobalKey.h"
#include "music/zorvane/NoteData.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Zorvane::Data
{

class NoteGeneration
{
public:
    using NotesCallback = std::function<void(const std::vector<NoteData>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // Decrypts data with the deployment's key settings and generates the
    // notes of the difficulty. Runs synchronously: callbackNoteData receives
    // the notes (sorted by appearance time) or errorLog an error text before
    // this returns; either may be empty. Decryption failures
    // (Content::CryptoError, Content::SettingsError) and content that cannot
    // be parsed (an error "Midi Failed to Load!" with the cause nested) are
    // thrown, not reported through errorLog.
    static void LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                const NotesCallback& callbackNoteData, const ErrorCallback& errorLog);
    // The same with explicit key settings.
    static void LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                const Content::ContentKeySettings& settings,
                                const NotesCallback& callbackNoteData, const ErrorCallback& errorLog);
};

} // namespace Zorvane::Data
