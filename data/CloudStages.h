#pragma once
// The remote stage list: a JSON document of stage rows that the start-up
// merge turns into catalogue stages. Its ids and addresses come from the
// network and are checked before use (IsSafeId, HasWebAddress).
#include "data/StageData.h"
#include "platform/io/JsonRecord.h"

#include <string>
#include <vector>

struct TrackCloud
{
    std::string urlMp3;
    std::string urlMid;
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("urlMp3", urlMp3);
        fields("urlMid", urlMid);
    }
};

struct StageCloud
{
    std::int32_t index = 1;
    std::string name;
    std::string id;
    std::string description;
    bool publish = true;
    std::int32_t unlockPrice = 1;
    MidiType midiType = MidiType::Default;
    UnlockType unlockType = UnlockType::Level;
    std::vector<TrackCloud> trackDatas;

    template <class Fields> void BindFields(Fields& fields)
    {
        fields("index", index);
        fields("name", name);
        fields("id", id);
        fields("description", description);
        fields("publish", publish);
        fields("unlockPrice", unlockPrice);
        fields("midiType", midiType);
        fields("unlockType", unlockType);
        fields("trackDatas", trackDatas);
    }
};

struct CloudStages
{
    std::string time_created;
    std::vector<StageCloud> list;

    CloudStages() = default;
    // The document of these stages, stamped now.
    explicit CloudStages(const std::vector<StageData>& stages);

    template <class Fields> void BindFields(Fields& fields)
    {
        fields("time_created", time_created);
        fields("list", list);
    }

    // Copies the entry's index, id, name, description, publish, midiType,
    // unlockPrice, unlockType and trackDatas onto the stage. An id that could
    // not name a cache file (empty, ".", "..", a separator or a NUL) is
    // refused with a logged error and leaves the stage unchanged: false.
    static bool UpdateToStageData(StageData& stage, const StageCloud& entry);
    // Whether id can name a cache file of the persistent data folder.
    static bool IsSafeId(const std::string& id);
    // Only http and https addresses count as downloads.
    static bool HasWebAddress(const TrackCloud& track);
};
