/*
 * Turns stage note files into notes and ranks stages by difficulty. A loader wraps one file
 * operation in a routine, which LoadNotes runs on the live instance before passing the bytes to
 * one of two parsers, chosen by note source. A parser that finds notes stores them through
 * SetNoteDatas and then answers the callback. The difficulty pass awaits the same loaders stage by
 * stage, scores each result and publishes the sorted records, which the reorder step later reads.
 * A ranking must therefore finish before stages can be reordered.
 */
#include "music/MidiHelper.h"

#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "music/MidiCreator.h"
#include "music/MidiUtils.h"
#include "music/midora/MidiFileReader.h"
#include "music/zorvane/NoteGeneration.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

MidiHelper* MidiHelper::instance = nullptr;
std::vector<MidiData> MidiHelper::midiLevelDatas;

namespace
{

// What the accessors answer while no instance exists.
const MidiHelper& Defaults()
{
    // Built on first use. Only OnCreate registers an instance, so this object never becomes the
    // live one.
    static const MidiHelper defaults;
    return defaults;
}

const MidiHelper& Current()
{
    // The fallback covers the whole object: without an instance, the note lists are empty too.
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

    // The first answer wins. If the reader delivers notes and then throws, the Success already
    // recorded stays and the later Exception is ignored.
    void Set(std::optional<std::vector<NoteData>> value, FileStatus result)
    {
        if (!given)
        {
            notes = std::move(value);
            status = result;
            given = true;
        }
    }

    // Moves the notes out, so it is called once, as the last step of a parser. An empty callback
    // is skipped.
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
    // The setter takes its argument by value, so this passes a copy. It has to come before the
    // move below, which would otherwise leave nothing to store.
    MidiHelper::SetNoteDatas(notes);
    answer.Set(std::move(notes), FileStatus::Success);
}

// What a file routine handed back.
struct Loaded
{
    Platform::Bytes bytes;
    FileStatus status = FileStatus::Fail;
    // Tells a routine that reported Fail from one that was stopped before reporting; status alone
    // starts as Fail in both cases.
    bool answered = false;
};

// The file routine may outlive a stopped loader, so its callback shares the record.
FileExtend::Result<Platform::Bytes> Into(std::shared_ptr<Loaded> loaded)
{
    // The callback holds a share of the record, so a late result still has somewhere to go after
    // the loader's frame is gone.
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

// A routine that a loader starts on the helper and awaits, owned by the
// loader's frame: stopping the loader (or its host going) ends it at once,
// and with it every download it runs, so nothing it started lands later.
class OwnedRoutine
{
public:
    // The routine starts here, in the initialiser list. The scheduler is kept so that the
    // destructor need not go through the host's scene.
    OwnedRoutine(Platform::Component& host, Platform::Routine routine)
        : host(&host), scheduler(&host.scene().routines()), handle(host.StartRoutine(std::move(routine)))
    {
    }
    ~OwnedRoutine()
    {
        // Only a routine still running is stopped, and its host is then alive
        // (a host that goes stops its routines). The scheduler is called
        // directly, as it may be tearing the scene down itself.
        if (handle.IsRunning())
        {
            scheduler->Stop(*host, handle);
        }
    }
    // One owner per routine: a copy going out of scope would stop the routine while the other
    // owner still awaits it.
    OwnedRoutine(const OwnedRoutine&) = delete;
    OwnedRoutine& operator=(const OwnedRoutine&) = delete;

    const Platform::RoutineHandle& Handle() const { return handle; }

private:
    Platform::Component* host = nullptr;
    Platform::RoutineScheduler* scheduler = nullptr;
    Platform::RoutineHandle handle;
};

// Runs a file routine on the helper, then turns its bytes into notes. A file
// of the download cache (cacheName) that gives no notes is deleted.
Platform::Routine LoadNotes(MidiHelper::NotesCallback actionOnLoad, FileRoutine load, MidiType midiType,
                            std::optional<std::string> cacheName)
{
    // Checked before the file routine is made, because the instance is dereferenced below to host
    // it.
    if (MidiHelper::Instance() == nullptr)
    {
        Platform::Log::Error("MidiHelper: no instance to load notes with");
        AnswerNone(actionOnLoad, FileStatus::Fail);
        co_return;
    }
    auto loaded = std::make_shared<Loaded>();
    {
        // The inner block ties the file routine to the wait. After a normal finish the destructor
        // finds nothing running; if this frame is destroyed during the wait, the destructor stops
        // the download.
        const OwnedRoutine file(*MidiHelper::Instance(), load(Into(loaded)));
        co_await file.Handle();
    }
    if (!loaded->answered || loaded->status != FileStatus::Success)
    {
        // A file routine stopped before it answered leaves nothing to read.
        AnswerNone(actionOnLoad, loaded->answered ? loaded->status : FileStatus::Fail);
        co_return;
    }
    // The parsers answer before they return, so the lambda may hold this frame's variables by
    // reference and the bytes may be passed as a view.
    MidiHelper::GetNotesFromBytes(
        [&](std::optional<std::vector<NoteData>> notes, FileStatus status)
        {
            // The bad cache file goes before the callback runs, so a callback that retries at once
            // does not read it again. Built-in resources pass no cacheName and skip this.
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
    // The test matters when a newer helper has registered itself: the older one going away must
    // not clear the newer one's registration. It also covers a helper destroyed without OnDestroy.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void MidiHelper::OnCreate()
{
    // The helper created last becomes the one that the static accessors read.
    instance = this;
}

void MidiHelper::OnDestroy()
{
    // From here on the accessors answer the defaults, even though this object still exists until
    // its destructor runs.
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
    // Without an instance the value is dropped; the shared defaults are const and stay as
    // compiled.
    if (instance != nullptr)
    {
        instance->minDeltaTimeX1 = value;
    }
}

const std::vector<NoteData>& MidiHelper::NoteDatas()
{
    // The reference points into the live instance, so the next successful load changes what it
    // shows. Copy the list to keep it across loads.
    return Current().noteDatas;
}

void MidiHelper::SetNoteDatas(std::vector<NoteData> value)
{
    // A load without an instance still answers its callback with the notes; they are just not
    // kept.
    if (instance == nullptr)
    {
        return;
    }
    // Combos are computed before the move below empties value. No combo data becomes an empty
    // list, so combos of the previous song never stay beside new notes.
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
    // Lives outside the try block and is delivered after it, so an exception thrown by the
    // callback reaches the caller and is not logged as a parse failure.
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
            // An empty list counts as a failure and is not stored, so NoteDatas keeps the notes of
            // the last successful load.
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
    // Both handlers refer to answer on this stack frame, so the reader has to call them before it
    // returns.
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
        // Counts Multi notes in the raw content, before the filters, so this number can exceed the
        // Total logged beside it.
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
        // The enum's number is the difficulty: SuperEasy passes 0 and SuperHard passes 4. Default
        // and Local do not come here through GetNotesFromBytes.
        Zorvane::Data::NoteGeneration::LoadFileContent(data, static_cast<Zorvane::Data::Difficulty>(midiType),
                                                       onNotes, onError);
    }
    catch (const std::exception& e)
    {
        Platform::Log::Exception(std::string("[GetNotesByZor] Ex: ") + e.what());
        answer.Set(std::nullopt, FileStatus::Exception);
    }
    // The untouched record already holds no notes and Fail, so it can be delivered as it is.
    if (!answer.given)
    {
        // The reader returned without a word: nothing to play.
        Platform::Log::Error(TotalText("[GetNotesByZor]", 0, midiType));
    }
    answer.Deliver(actionOnDone);
}

Platform::RoutineHandle MidiHelper::GetNotesByClip(NotesCallback actionOnDone,
                                                   std::shared_ptr<Platform::AudioClip> clip)
{
    // The failure answer arrives before this call returns, together with an empty handle, so
    // callers must not expect the callback to come later.
    if (instance == nullptr || !instance->isActiveAndEnabled())
    {
        Platform::Log::Error("MidiHelper: no instance to load notes with");
        actionOnDone(std::nullopt, FileStatus::Fail);
        return {};
    }
    return instance->StartRoutine(MidiCreator::DOCreatNotes(std::move(actionOnDone), std::move(clip)));
}

Platform::Routine MidiHelper::DoLoadMidiResource(NotesCallback actionOnLoad, std::string fileName,
                                                 MidiType midiType)
{
    // For fileName "abc", Default reads "tracks/abc.mid" and Normal reads "tracks/abc.bin".
    std::string path = "tracks/" + fileName + (midiType == MidiType::Default ? ".mid" : ".bin");
    // The lambda copies path because it may be called after this function has returned.
    return LoadNotes(
        std::move(actionOnLoad),
        [path](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOLoadRes<Platform::Bytes>(std::move(result), path); },
        midiType, std::nullopt);
}

Platform::Routine MidiHelper::DoLoadMidiOnline(NotesCallback actionOnLoad, std::string urlMidi,
                                               std::string fileName, MidiType midiType)
{
    // fileName is used twice: as the cache name for the download and as the file LoadNotes deletes
    // when the bytes give no notes. Both must stay the same name.
    return LoadNotes(
        std::move(actionOnLoad),
        [urlMidi, fileName](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOGet<Platform::Bytes>(std::move(result), urlMidi, fileName, 5, true); },
        midiType, fileName);
}

Platform::Routine MidiHelper::DoLoadMidiLocal(NotesCallback actionOnLoad, std::string urlMidi,
                                              std::string fileName, MidiType midiType)
{
    // On unusable bytes the cache file fileName is deleted, not whatever urlMidi points to.
    return LoadNotes(
        std::move(actionOnLoad),
        [urlMidi, fileName](FileExtend::Result<Platform::Bytes> result)
        { return FileExtend::DOLoad<Platform::Bytes>(std::move(result), urlMidi, fileName, 5, true); },
        midiType, fileName);
}

namespace
{

// The shortest text that reads back as the same float.
std::string Text(float value)
{
    // The shortest form of a float fits well within 32 characters, so the result needs no error
    // check. to_chars writes no terminator, hence the explicit end below.
    char buffer[32] = {};
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The combo weight of a class: 6.4 for X1, halving per class.
float ComboWeight(NoteType groupType)
{
    // Three consecutive type values share a class: 0 to 2 weigh 6.4, 3 to 5 weigh 3.2 and 6 to 8
    // weigh 1.6. The clamp keeps the shift within an int and gives negative values the X1 weight.
    const int k = static_cast<std::int32_t>(groupType) / 3;
    return 6.4f / static_cast<float>(1 << std::clamp(k, 0, 20));
}

// Scores one stage's notes; throws when they cannot be scored.
MidiData CaculateMidiDifficult(const StageData& stage, std::vector<NoteData> notes)
{
    // The weights are read anew for each stage, so changing them during an analysis affects only
    // the stages scored afterwards.
    const MidiHelper& weights = Current();
    MidiData data;
    data.index = stage.index;
    data.id = stage.id;
    // Must precede the call to back() below, which needs at least one note.
    if (notes.empty())
    {
        throw std::runtime_error(stage.id + " has no notes");
    }
    data.totalNote = static_cast<float>(notes.size());
    // Takes the last list entry as the end of the song, so the notes must be in time order.
    data.totalTime = notes.back().atTime;
    // A song that ends at 0 has no note rate.
    if (!(data.totalTime > 0.0f))
    {
        throw std::runtime_error(stage.id + " ends at " + Text(data.totalTime));
    }
    data.minDeltaTime = MidiUtils::GetMinDeltaTime(notes);
    // A smaller gap means a harder song. A gap of 0.3 gives 0.2 x 20 = 4 and p = 16; gaps of 0.45
    // or more give p = 1, and gaps of 0 or less give p = 100. Every term below is multiplied by p,
    // which is never zero.
    const float gapPoint = std::clamp(0.5f - data.minDeltaTime, 0.05f, 0.5f) * 20.0f;
    const float p = gapPoint * gapPoint;
    data.minDeltaTimePoint = p;
    data.noteComboDatas = MidiUtils::GetComboData(notes).value_or(std::vector<NoteComboData>{});
    // Moved only after the gap and the combos have been read from notes.
    data.noteDatas = std::move(notes);

    const float n = data.totalNote;
    const float perLength = data.avgNotePerLength();
    // With the default weights, p = 16, 100 notes and 50 seconds: 800 + 16000 + 800 + 20480 =
    // 38080, which scales to 3808 before combos.
    float points = p * weights.pointMindelta + p * n * weights.pointTotalNotes + p * data.totalTime +
                   p * p * perLength * perLength * weights.pointAVGNotePerLength;
    std::string comboLines;
    for (const NoteComboData& group : data.noteComboDatas)
    {
        const float w = ComboWeight(group.noteType);
        const auto runs = static_cast<float>(group.combos.size());
        // For X1 with p = 16 and runs of 4 and 2 notes, this line adds 160 + 20.48 and the loop
        // below adds 30.72. The run count is squared, while run lengths count linearly.
        points += p * weights.pointTotalCombos + w * p * runs * runs * weights.comboPointScale;
        for (const std::vector<int>& run : group.combos)
        {
            points += w * p * static_cast<float>(run.size()) * weights.comboPointScale;
        }
        std::string runTexts;
        for (const std::string& text : group.comboDataStrings)
        {
            runTexts += " " + text;
        }
        comboLines += group.name + ": " + std::to_string(group.combos.size()) + runTexts + "\n";
    }
    data.totalPoint = points * weights.totalPointScale;
    data.log = stage.id + "\nPoints: " + Text(data.totalPoint) + "\nNotes: " + Text(n) +
               "\nMinDelta: " + Text(data.minDeltaTime) + " Point: " + Text(p) + "\n" + comboLines +
               "Duration: " + Text(data.totalTime) + "\nNotePerLength: " + Text(perLength);
    return data;
}

std::string LevelTable(const std::vector<MidiData>& records)
{
    // The cells below follow this header by position, so a new column has to be added in both
    // places.
    std::string table = "Index\tLevel\tDeltaTime\tDeltaPoint\tPoint\tTime\tNotes\tavgNote\tId";
    for (const MidiData& r : records)
    {
        table += "\n" + std::to_string(r.index) + "\t" + std::to_string(r.level) + "\t" +
                 Text(r.minDeltaTime) + "\t" + Text(r.minDeltaTimePoint) + "\t" + Text(r.totalPoint) + "\t" +
                 Text(r.totalTime) + "\t" + Text(r.totalNote) + "\t" + Text(r.avgNotePerLength()) + "\t" +
                 r.id;
    }
    return table;
}

// Filled by the callback of one stage's loader. If that loader is stopped before answering, it
// keeps no notes and Fail, and the stage is reported as failed.
struct StageNotes
{
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Fail;
};

bool HasTrackData(const StageData& stage)
{
    // Guards the front() call in Analyse, which needs a list that is present and not empty.
    return stage.trackDatas.has_value() && !stage.trackDatas->empty();
}

Platform::Routine Analyse(std::shared_ptr<StageDatas> stageDatas)
{
    MidiHelper::midiLevelDatas.clear();
    // The records are published once ranked, so a reorder meanwhile finds no ranking.
    std::vector<MidiData> records;
    // The walk keeps its own copy of the list; the loads take frames.
    const std::vector<std::shared_ptr<StageData>> stages = stageDatas->list;
    for (const std::shared_ptr<StageData>& stage : stages)
    {
        if (stage == nullptr || stage->id.empty())
        {
            continue;
        }
        auto loaded = std::make_shared<StageNotes>();
        MidiHelper::NotesCallback onLoad =
            [loaded](std::optional<std::vector<NoteData>> notes, FileStatus status)
        {
            loaded->notes = std::move(notes);
            loaded->status = status;
        };
        // These are the normal loaders, so each successful stage also replaces NoteDatas. After an
        // analysis, the helper holds the notes of the last stage that loaded.
        Platform::Routine load =
            HasTrackData(*stage)
                ? MidiHelper::DoLoadMidiOnline(std::move(onLoad), stage->trackDatas->front().Mid(), stage->id,
                                               stage->midiType)
                : MidiHelper::DoLoadMidiResource(std::move(onLoad), stage->id, stage->midiType);
        {
            const OwnedRoutine loading(*MidiHelper::Instance(), std::move(load));
            co_await loading.Handle();
        }
        // Caught per stage, so one that cannot be loaded or scored is logged and the walk goes on
        // to the next.
        try
        {
            if (!loaded->notes.has_value())
            {
                throw std::runtime_error(stage->id + " loaded no notes: " + FileStatusName(loaded->status));
            }
            records.push_back(CaculateMidiDifficult(*stage, std::move(*loaded->notes)));
            Platform::Log::Info(records.back().log);
        }
        catch (const std::exception& e)
        {
            Platform::Log::Error(std::string("CaculateMidiDifficult: ") + e.what());
        }
    }
    // Stable, so stages with equal points keep their catalogue order and repeated runs rank them
    // alike.
    std::stable_sort(records.begin(), records.end(),
                     [](const MidiData& a, const MidiData& b) { return a.totalPoint < b.totalPoint; });
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // Levels are list positions without gaps: totals of 30, 10 and 20 get levels 2, 0 and 1.
        records[i].level = static_cast<int>(i);
    }
    // Moving empties records, so the table below is built from the published list.
    MidiHelper::midiLevelDatas = std::move(records);
    const std::string table = LevelTable(MidiHelper::midiLevelDatas);
    DebugMode::Log(table);
    Platform::Log::Info(table);
}

} // namespace

Platform::RoutineHandle MidiHelper::AnalysicMidi(std::shared_ptr<StageDatas> stageDatas)
{
    // The tool runs in a started game: it needs the loaded catalogue and the helper.
    if (stageDatas == nullptr || instance == nullptr)
    {
        Platform::Log::Error("Play to start Analysic!");
        return {};
    }
    return instance->StartRoutine(Analyse(std::move(stageDatas)));
}

void MidiHelper::ReoderStageByMidiLevel(int skip)
{
    const std::shared_ptr<StageDatas> stageDatas = DataManager::StageDatas();
    if (midiLevelDatas.empty())
    {
        Platform::Log::Error("midiLevelDatas NUL or EMPTY -> Play to start Analysic before");
        return;
    }
    if (stageDatas == nullptr)
    {
        Platform::Log::Error("Play to start Analysic!");
        return;
    }
    for (const std::shared_ptr<StageData>& stage : stageDatas->list)
    {
        // The bound is inclusive: with skip 5, index 5 stays and index 6 is replaced. The
        // comparison uses the current index, so a second call sees the values written by the
        // first.
        if (stage == nullptr || stage->index <= skip)
        {
            continue;
        }
        // Matched by id, because the index is what this loop rewrites. If an id occurs twice, the
        // easier record is found first.
        const auto record = std::find_if(midiLevelDatas.begin(), midiLevelDatas.end(),
                                         [&](const MidiData& r) { return r.id == stage->id; });
        // A stage added after the analysis, or one whose notes failed, has no rank.
        if (record != midiLevelDatas.end())
        {
            // Changes only the number in the shared stage record; the order of the catalogue list
            // stays as it was.
            stage->index = record->level;
        }
    }
}
