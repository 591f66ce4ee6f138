/*
 * Joins decryption and note generation into one synchronous call, with a fresh generator each
 * time.
 */
#include "music/zorvane/NoteGeneration.h"

#include "music/zorvane/ContentNoteGenerator.h"
#include "music/zorvane/CryptoHelper.h"

namespace Zorvane::Data
{

void NoteGeneration::LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                     const NotesCallback& callbackNoteData, const ErrorCallback& errorLog)
{
    LoadFileContent(data, difficulty, Content::GlobalKey::GetSettings(), callbackNoteData, errorLog);
}

void NoteGeneration::LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                     const Content::ContentKeySettings& settings,
                                     const NotesCallback& callbackNoteData, const ErrorCallback& errorLog)
{
    // A decryption failure throws here, before either callback can run. The bytes stay in a local
    // because the generator only receives a view of them.
    const auto plain = Content::CryptoHelper::DeCryptContentFile(data, settings);
    ContentNoteGenerator generator;
    // The progress report is not needed: everything runs before this returns.
    generator.GenerateNotes(plain, difficulty, nullptr, callbackNoteData, errorLog);
}

} // namespace Zorvane::Data
