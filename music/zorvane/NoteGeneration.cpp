#include "music/zorvane/NoteGeneration.h"

#include <stdexcept>

namespace Zorvane::Data
{

void NoteGeneration::LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                     const NotesCallback& callbackNoteData, const ErrorCallback& errorLog)
{
    LoadFileContent(data, difficulty, Content::GlobalKey::GetSettings(), callbackNoteData, errorLog);
}

void NoteGeneration::LoadFileContent(std::span<const std::uint8_t>, Difficulty, const Content::ContentKeySettings&,
                                     const NotesCallback&, const ErrorCallback&)
{
    throw std::runtime_error("Content notes are not available yet");
}

} // namespace Zorvane::Data
