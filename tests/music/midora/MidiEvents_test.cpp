/*
 * Pins down what the MIDI event classes report about themselves: their type, their text form,
 * their fixed meta type and the values left by their setters. Events are built directly in memory,
 * with no file being parsed. The expected strings are exact, so a change to the wording or
 * punctuation of a text form fails here.
 */
#include "music/midora/MidiEvents.h"
#include "music/midora/MidiExceptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Midora;
using namespace Midora::Events;

TEST(MidiEvents, DescribeThemselves)
{
    // Events are held through the shared interface, so Type and PrettyString are checked as a
    // caller that does not know the concrete class would see them. The leading 0 of each
    // constructor call never shows in the text.
    struct Case
    {
        std::shared_ptr<IMidiMessage> event;
        EventType type;
        std::string text;
    };
    // A note-on with velocity 0 keeps the NoteOn type and is not turned into a note-off. The meta
    // events all report EventType::MetaEvent, so only their text tells them apart here. Pitch bend
    // prints as a plain decimal, 0x4000 as 16384, and the sysex count covers all five bytes passed
    // in, 0xF0 and 0xF7 included.
    const std::vector<Case> cases = {
        {std::make_shared<NoteOffEvent>(0, 1, 60, 64), EventType::NoteOff, "NoteOff: 1 60 64"},
        {std::make_shared<NoteOnEvent>(0, 2, 61, 0), EventType::NoteOn, "NoteOn: 2 61 0"},
        {std::make_shared<NotePressureEvent>(0, 3, 62, 5), EventType::NotePresure, "NotePressure: 3 62 5"},
        {std::make_shared<ControllerEvent>(0, 4, 7, 127), EventType::Controller, "Controller: 4 7 127"},
        {std::make_shared<ProgramChgEvent>(0, 5, 12), EventType::ProgramChange, "ProgramChg: 5 12"},
        {std::make_shared<ChannelPressureEvent>(0, 6, 9), EventType::ChannelPressure, "ChannelPressure: 6 9"},
        {std::make_shared<PitchBendEvent>(0, 7, 0x4000), EventType::PitchBend, "PitchBend: 7 16384"},
        {std::make_shared<SequenceNumber>(0, 513), EventType::MetaEvent, "SequenceNumber: 513"},
        {std::make_shared<TextEvent>(0, "hi"), EventType::MetaEvent, "TextEvent: hi"},
        {std::make_shared<CopyrightNotice>(0, "c"), EventType::MetaEvent, "CopyrightNotice: c"},
        {std::make_shared<TrackName>(0, "Lead"), EventType::MetaEvent, "TrackName: Lead"},
        {std::make_shared<InstrumentName>(0, "Piano"), EventType::MetaEvent, "InstrumentName: Piano"},
        {std::make_shared<Lyric>(0, "la"), EventType::MetaEvent, "Lyric: la"},
        {std::make_shared<Marker>(0, "A"), EventType::MetaEvent, "Marker: A"},
        {std::make_shared<CuePoint>(0, "go"), EventType::MetaEvent, "CuePoint: go"},
        {std::make_shared<ChannelPrefix>(0, 9), EventType::MetaEvent, "ChannelPrefix: 9"},
        {std::make_shared<EndOfTrackEvent>(0), EventType::MetaEvent, "EndOfTrack"},
        {std::make_shared<TempoEvent>(0, 500000), EventType::MetaEvent, "TempoEvent: 500000"},
        {std::make_shared<SmtpeOffset>(0, 1, 2, 3, 4, 5), EventType::MetaEvent, "SmtpeOffset: 1:2:3::4.5"},
        // The denominator stays the stored power.
        {std::make_shared<TimeSignature>(0, 3, 2, 24, 8), EventType::MetaEvent, "TimeSignature: 3/2 @ 24, 8"},
        {std::make_shared<KeySignature>(0, 2, 1), EventType::MetaEvent, "KeySignature: 2 sharps, 1 tonality"},
        {std::make_shared<SequencerSpecificEvent>(0, std::vector<std::uint8_t>{1, 2}), EventType::MetaEvent,
         "SequencerSpecificEvent: 2 bytes"},
        {std::make_shared<SysexEvent>(0, std::vector<std::uint8_t>{0xF0, 1, 2, 3, 0xF7}), EventType::SysexRaw,
         "Sysex: 5 bytes"},
    };
    for (const Case& c : cases)
    {
        // The expected text doubles as the label that names the failing row.
        EXPECT_EQ(c.event->Type(), c.type) << c.text;
        EXPECT_EQ(c.event->PrettyString(), c.text);
    }
}

TEST(MidiEvents, MetaTypesAreFixedPerClass)
{
    TrackName name(0, "x");
    EXPECT_EQ(name.MetaType(), MetaEventType::TrackName);
    EXPECT_EQ(CuePoint(0, "").MetaType(), MetaEventType::CuePoint);
    EXPECT_EQ(TempoEvent(0, 1).MetaType(), MetaEventType::TempoEvent);
    // The setter exists but refuses every change tried here, and the next check makes sure the
    // throw left the old meta type in place.
    EXPECT_THROW(name.SetMetaType(MetaEventType::Lyric), NotImplementedException);
    EXPECT_EQ(name.MetaType(), MetaEventType::TrackName);
}

TEST(MidiEvents, SettersChangeTheirField)
{
    // The two-argument form leaves key and velocity to the setters below. Channel 1 and the first
    // argument 5 are given different values later, so a setter that did nothing would show.
    NoteOnEvent on(5, 1);
    on.SetDeltaTime(7);
    on.SetChannel(15);
    on.SetKey(64);
    on.SetVelocity(90);
    on.SetDuration(0.5);
    EXPECT_EQ(on.DeltaTime(), 7u);
    EXPECT_EQ(on.PrettyString(), "NoteOn: 15 64 90");
    // 0.5 is set apart from the text form, which lists only channel, key and velocity.
    EXPECT_DOUBLE_EQ(on.Duration(), 0.5);
    // None of the setters above, delta time and duration included, moves atTime from 0.
    EXPECT_EQ(on.atTime, 0.0f);
}
