#pragma once
// MidiHelper: the scene component that loads a stage's notes, and the
// thresholds that every conversion of notes reads.
//
// One instance lives in the scene; it registers itself as `instance` when it
// is created, and the static accessors read it. Without an instance they
// answer the compiled defaults, so conversions never read a missing object.
#include "music/NoteData.h"
#include "platform/scene/Component.h"

#include <vector>

class MidiHelper : public Platform::Component
{
public:
    // Declared for the loaders' callers; no operation uses it.
    enum class Status
    {
        Error = -1,
        Loading = 0,
        Loaded = 1,
        AnalyzeProcess = 2,
        Created = 3,
    };

    MidiHelper() = default;
    MidiHelper(const MidiHelper& other) = default;
    ~MidiHelper() override;

    // The live instance, or null.
    static MidiHelper* Instance() { return instance; }

    // Minimum gap in seconds between kept notes.
    static float DeltaTimeSkip();
    // Notes earlier than this many seconds are dropped.
    static float GameBeginTime();
    // The reference gap of the type rule (see MidiUtils.h).
    static float MinDeltaTimeX1();
    static void SetMinDeltaTimeX1(float value);
    // The last loaded notes; storing them recomputes their combos.
    static const std::vector<NoteData>& NoteDatas();
    static void SetNoteDatas(std::vector<NoteData> value);
    static const std::vector<NoteComboData>& NoteComboDatas();

    // Values the scene may set.
    float minDeltaTimeToSkip = 0.125f;
    float gameBeginTime = 3.0f;
    float minDeltaTimeX1 = 0.3f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static MidiHelper* instance;

    std::vector<NoteData> noteDatas;
    std::vector<NoteComboData> noteComboDatas;
};
