#pragma once
// Builders for content test fixtures: MIDI bytes written byte by byte, and
// their encryption with libcrypto under test key settings.
#include "music/zorvane/GlobalKey.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace ContentTest
{

using Bytes = std::vector<std::uint8_t>;

// A variable-length quantity, most significant group first.
Bytes Vlq(std::uint32_t value);

// A MIDI file: the header with the given format and division, then one
// "MTrk" chunk per track holding exactly the given event bytes.
Bytes MidiFile(const std::vector<Bytes>& tracks, std::uint16_t division = 480, std::uint16_t format = 1);

// Concatenates byte pieces.
Bytes Join(std::initializer_list<Bytes> pieces);

// One track event: the delta time and the given bytes.
Bytes Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
Bytes NoteOn(std::uint32_t delta, std::uint8_t key, std::uint8_t velocity = 100);
Bytes NoteOff(std::uint32_t delta, std::uint8_t key);
Bytes Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter);
Bytes EndOfTrack();

// The test's own key settings, unrelated to any deployment.
Zorvane::Content::ContentKeySettings TestSettings();

// Encrypts plain bytes as the publisher does, with libcrypto.
Bytes Encrypt(const Bytes& plain, const Zorvane::Content::ContentKeySettings& settings);

Bytes ReadFixture(const std::string& name);

// The messages of what the call throws, outermost first and joined by " <- "
// through nested errors; empty when it does not throw.
std::string Failure(const std::function<void()>& call);

} // namespace ContentTest
