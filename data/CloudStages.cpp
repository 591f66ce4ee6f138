/*
 * Converts between the game's stage records and the rows of the remote stage list. The constructor
 * copies each stage into a row and stamps the document with the current time. UpdateToStageData
 * goes the other way, one row onto one stage, and copies nothing until the row's id has passed
 * IsSafeId.
 */
#include "data/CloudStages.h"

#include "data/DateTimeConverter.h"
#include "data/FileExtend.h"
#include "gameplay/GameStatistics.h"
#include "platform/core/Log.h"

using Platform::Log;

std::string StageData::rank() const
{
    return GameStatistics::ArcurateToRank(static_cast<float>(arcurate));
}

CloudStages::CloudStages(const std::vector<StageData>& stages)
    : time_created(DateTimeConverter::ToText(DateTimeConverter::Now()))
{
    for (const StageData& stage : stages)
    {
        StageCloud entry;
        entry.index = stage.index;
        entry.id = stage.id;
        entry.name = stage.Name();
        entry.description = stage.description.value_or("");
        entry.publish = stage.publish;
        entry.midiType = stage.midiType;
        entry.unlockPrice = stage.unlockPrice;
        entry.unlockType = stage.unlockType;
        // A stage without track data gives a row with an empty track list.
        for (const TrackData& track : stage.trackDatas.value_or(std::vector<TrackData>{}))
        {
            entry.trackDatas.push_back(TrackCloud{track.Mp3(), track.Mid()});
        }
        list.push_back(std::move(entry));
    }
}

bool CloudStages::IsSafeId(const std::string& id)
{
    return FileExtend::IsPlainFileName(id);
}

bool CloudStages::HasWebAddress(const TrackCloud& track)
{
    // One usable address is enough: a track with an https urlMp3 and an empty urlMid passes.
    return FileExtend::IsWebAddress(track.urlMp3) || FileExtend::IsWebAddress(track.urlMid);
}

bool CloudStages::UpdateToStageData(StageData& stage, const StageCloud& entry)
{
    if (!IsSafeId(entry.id))
    {
        Log::Error("[CloudStages] Refused stage id '" + entry.id + "': it cannot name a file");
        return false;
    }
    stage.index = entry.index;
    stage.id = entry.id;
    stage.name = entry.name;
    stage.description = entry.description;
    stage.publish = entry.publish;
    stage.midiType = entry.midiType;
    stage.unlockPrice = entry.unlockPrice;
    stage.unlockType = entry.unlockType;
    // The new list replaces the stage's old one, so tracks absent from the row disappear. A
    // refused address becomes an empty string but its track stays, which keeps positions the same
    // as in the row.
    std::vector<TrackData> tracks;
    for (const TrackCloud& track : entry.trackDatas)
    {
        // An address that is neither http nor https is not fetched from the
        // list: it could name any file of the device.
        tracks.push_back(TrackData{FileExtend::IsWebAddress(track.urlMp3) ? track.urlMp3 : std::string(),
                                   FileExtend::IsWebAddress(track.urlMid) ? track.urlMid : std::string()});
    }
    stage.trackDatas = std::move(tracks);
    return true;
}
