#include "music/MidiHelper.h"

#include "music/MidiUtils.h"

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
