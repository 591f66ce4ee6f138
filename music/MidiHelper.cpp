#include "music/MidiHelper.h"

#include "data/FileExtend.h"
#include "music/MidiUtils.h"
#include "music/midora/MidiFileReader.h"
#include "music/zorvane/NoteGeneration.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

MidiHelper* MidiHelper::instance = nullptr;

namespace
{

// What the accessors answer while no instance exists.
const MidiHelper& Defaults()
{
    static const MidiHelper defaults;
    return defaults;
}

const MidiHelper& Current()
{
    return MidiHelper::Instance() != nullptr ? *MidiHelper::Instance() : Defaults();
}

std::string TotalText(const char* source, std::size_t count, MidiType midiType)
{
    return std::string(source) + ": Total: " + std::to_string(count) +
           " Difficulty: " + MidiTypeName(midiType);
}

// One answer of a loader, given to its callback after the work is done, so a
// callback that throws is never answered twice.
struct Answer
{
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Fail;
    bool given = false;

    void Set(std::optional<std::vector<NoteData>> value, FileStatus result)
    {
        if (!given)
        {
            notes = std::move(value);
            status = result;
            given = true;
        }
    }

    void Deliver(const MidiHelper::NotesCallback& callback)
    {
        if (callback)
        {
            callback(std::move(notes), status);
        }
    }
};

// Stores a successful load and answers with the stored list.
void Store(Answer& answer, std::vector<NoteData> notes)
{
    MidiHelper::SetNoteDatas(notes);
    answer.Set(std::move(notes), FileStatus::Success);
}

// What a file routine handed back.
struct Loaded
{
    Platform::Bytes bytes;
    FileStatus status = FileStatus::Fail;
    bool answered = false;
};

// The file routine may outlive a stopped loader, so its callback shares the record.
FileExtend::Result<Platform::Bytes> Into(std::shared_ptr<Loaded> loaded)
{
    return [loaded = std::move(loaded)](Platform::Bytes value, FileStatus result)
    {
        loaded->bytes = std::move(value);
        loaded->status = result;
        loaded->answered = true;
    };
}

void AnswerNone(const MidiHelper::NotesCallback& callback, FileStatus status)
{
    if (callback)
    {
        callback(std::nullopt, status);
    }
}

using FileRoutine = std::function<Platform::Routine(FileExtend::Result<Platform::Bytes>)>;

// Runs a file routine on the helper, then turns its bytes into notes. A file
// of the download cache (cacheName) that gives no notes is deleted.
Platform::Routine LoadNotes(MidiHelper::NotesCallback actionOnLoad, FileRoutine load, MidiType midiType,
                            std::optional<std::string> cacheName)
{
    if (MidiHelper::Instance() == nullptr)
    {
        Platform::Log::Error("MidiHelper: no instance to load notes with");
        AnswerNone(actionOnLoad, FileStatus::Fail);
        co_return;
    }
    auto loaded = std::make_shared<Loaded>();
    co_await MidiHelper::Instance()->StartRoutine(load(Into(loaded)));
    if (!loaded->answered || loaded->status != FileStatus::Success)
    {
        // A file routine stopped before it answered leaves nothing to read.
        AnswerNone(actionOnLoad, loaded->answered ? loaded->status : FileStatus::Fail);
        co_return;
    }
    MidiHelper::GetNotesFromBytes(
        [&](std::optional<std::vector<NoteData>> notes, FileStatus status)
        {
            if (status != FileStatus::Success && cacheName)
            {
                const std::string path = FileExtend::FileNameToPath(*cacheName);
                if (!path.empty())
                {
                    FileExtend::Delete(path);
                }
            }
            if (actionOnLoad)
            {
                actionOnLoad(std::move(notes), status);
            }
        },
        loaded->bytes, midiType);
}

} // namespace

MidiHelper::~MidiHelper()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}

void MidiHelper::OnCreate()
{
    instance = this;
}

void MidiHelper::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}

float MidiHelper::DeltaTimeSkip()
{
    return Current().minDeltaTimeToSkip;
}

float MidiHelper::GameBeginTime()
{
    return Current().gameBeginTime;
}

float MidiHelper::MinDeltaTimeX1()
{
    return Current().minDeltaTimeX1;
}

void MidiHelper::SetMinDeltaTimeX1(float value)
{
    if (instance != nullptr)
    {
        instance->minDeltaTimeX1 = value;
    }
}

const std::vector<NoteData>& MidiHelper::NoteDatas()
{
    return Current().noteDatas;
}

void MidiHelper::SetNoteDatas(std::vector<NoteData> value)
{
    if (instance == nullptr)
    {
        return;
    }
    instance->noteComboDatas = MidiUtils::GetComboData(value).value_or(std::vector<NoteComboData>{});
    instance->noteDatas = std::move(value);
}

const std::vector<NoteComboData>& MidiHelper::NoteComboDatas()
{
    return Current().noteComboDatas;
}

void MidiHelper::GetNotesFromBytes(const NotesCallback& actionOnLoad, std::span<const std::uint8_t> bytes,
                                   MidiType midiType)
{
    if (midiType == MidiType::Local || midiType == MidiType::Default)
    {
        GetNotes(actionOnLoad, midiType, bytes);
    }
    else
    {
        GetNotesByZor(actionOnLoad, midiType, bytes);
    }
}

void MidiHelper::GetNotes(const NotesCallback& actionOnDone, MidiType midiType,
                          std::span<const std::uint8_t> data)
{
    Answer answer;
    try
    {
        const Midora::MidiFile file = Midora::MidiFileReader::FromBytes(data);
        if (file.NoteTrack() == nullptr)
        {
            Platform::Log::Error("[GetNotes] Ex: MidiTrack Null");
            answer.Set(std::nullopt, FileStatus::Exception);
        }
        else
        {
            std::vector<NoteData> notes = MidiUtils::ConvertMidiTo(*file.NoteTrack(), {});
            const std::string text = TotalText("[GetNotes]", notes.size(), midiType);
            if (notes.empty())
            {
                Platform::Log::Error(text);
                answer.Set(std::nullopt, FileStatus::Exception);
            }
            else
            {
                Platform::Log::Info(text);
                Store(answer, std::move(notes));
            }
        }
    }
    catch (const std::exception& e)
    {
        Platform::Log::Exception(std::string("[GetNotes] Ex: ") + e.what());
        answer.Set(std::nullopt, FileStatus::Exception);
    }
    answer.Deliver(actionOnDone);
}

void MidiHelper::GetNotesByZor(const NotesCallback& actionOnDone, MidiType midiType,
                               std::span<const std::uint8_t> data)
{
    Answer answer;
    const auto onNotes = [&](const std::vector<Zorvane::Data::NoteData>& content)
    {
        std::vector<NoteData> notes = MidiUtils::ConvertNotesTo(content);
        const std::string text = TotalText("[GetNotesByZor]", notes.size(), midiType);
        // Content whose notes all fall to the filters is as unplayable as
        // content without notes: the run would fail later without a word.
        if (notes.empty())
        {
            Platform::Log::Error(text);
            answer.Set(std::nullopt, FileStatus::Fail);
            return;
        }
        const auto multi = std::count_if(content.begin(), content.end(),
                                         [](const Zorvane::Data::NoteData& n)
                                         { return n.type == Zorvane::Data::NoteDataType::Multi; });
        Platform::Log::Info(text + " MultiCount: " + std::to_string(multi));
        Store(answer, std::move(notes));
    };
    const auto onError = [&](const std::string& text)
    {
        Platform::Log::Error("[GetNotesByZor] Ex: " + text);
        answer.Set(std::nullopt, FileStatus::Fail);
    };
    try
    {
        Zorvane::Data::NoteGeneration::LoadFileContent(data, static_cast<Zorvane::Data::Difficulty>(midiType),
                                                       onNotes, onError);
    }
    catch (const std::exception& e)
    {
        Platform::Log::Exception(std::string("[GetNotesByZor] Ex: ") + e.what());
        answer.Set(std::nullopt, FileStatus::Exception);
    }
    if (!answer.given)
    {
        // The reader returned without a word: nothing to play.
        Platform::Log::Error(TotalText("[GetNotesByZor]", 0, midiType));
    }
    answer.Deliver(actionOnDone);
}

Platform::Routine MidiHelper::DoLoadMidiResource(NotesCallback actionOnLoad, std::string fileName,
                                                 MidiType midiType)
{
    std::string path = "tracks/" + fileName + (midiType == MidiType::Default ? ".mid" : ".bin");
    return LoadNotes(
        std::move(actionOnLoad),
        [path](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOLoadRes<Platform::Bytes>(std::move(result), path); },
        midiType, std::nullopt);
}

Platform::Routine MidiHelper::DoLoadMidiOnline(NotesCallback actionOnLoad, std::string urlMidi,
                                               std::string fileName, MidiType midiType)
{
    return LoadNotes(
        std::move(actionOnLoad),
        [urlMidi, fileName](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOGet<Platform::Bytes>(std::move(result), urlMidi, fileName, 5, true); },
        midiType, fileName);
}

Platform::Routine MidiHelper::DoLoadMidiLocal(NotesCallback actionOnLoad, std::string urlMidi,
                                              std::string fileName, MidiType midiType)
{
    return LoadNotes(
        std::move(actionOnLoad),
        [urlMidi, fileName](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOLoad<Platform::Bytes>(std::move(result), urlMidi, fileName, 5, true); },
        midiType, fileName);
}
