/*
 * Builds the byte sequences that the content tests feed to the code they check. Event puts a Vlq
 * delta time before a raw message, Join strings events into a track, and MidiFile wraps tracks in
 * their chunks. Encrypt turns such a file into content under given settings, while ReadFixture
 * takes ready-made bytes from disk. Failure flattens a chain of thrown exceptions into one text
 * that a test can compare.
 */
#include "ContentTestSupport.h"

#include "app/synth/SongFiles.h"

#include <array>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace ContentTest
{

// Seven bits go in each byte, and the bytes before the last carry the 0x80 flag. 480 is 0x1E0: the
// low group gives 0x60, and the remaining 3 goes in front as 0x83, so the result is 83 60. Zero
// still gives one byte, 0x00.
Bytes Vlq(std::uint32_t value)
{
    Bytes groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
    {
        groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    }
    return groups;
}

Bytes Join(std::initializer_list<Bytes> pieces)
{
    Bytes all;
    for (const Bytes& piece : pieces)
    {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

Bytes MidiFile(const std::vector<Bytes>& tracks, std::uint16_t division, std::uint16_t format)
{
    // Numbers are stored high byte first, so a division of 480 is written as 01 E0. The caller
    // supplies the end-of-track event; it is not added here.
    const auto count = static_cast<std::uint16_t>(tracks.size());
    Bytes file{'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               static_cast<std::uint8_t>(format >> 8),
               static_cast<std::uint8_t>(format),
               static_cast<std::uint8_t>(count >> 8),
               static_cast<std::uint8_t>(count),
               static_cast<std::uint8_t>(division >> 8),
               static_cast<std::uint8_t>(division)};
    for (const Bytes& track : tracks)
    {
        const auto length = static_cast<std::uint32_t>(track.size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                                 static_cast<std::uint8_t>(length >> 16),
                                 static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

Bytes Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes)
{
    Bytes event = Vlq(delta);
    event.insert(event.end(), bytes);
    return event;
}

Bytes NoteOn(std::uint32_t delta, std::uint8_t key, std::uint8_t velocity)
{
    return Event(delta, {0x90, key, velocity});
}

Bytes NoteOff(std::uint32_t delta, std::uint8_t key)
{
    return Event(delta, {0x80, key, 0x40});
}

// The tempo has three bytes, so 600000 becomes 09 27 C0 and values must stay below 2^24.
Bytes Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter)
{
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                         static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                         static_cast<std::uint8_t>(microsecondsPerQuarter)});
}

Bytes EndOfTrack()
{
    return Event(0, {0xFF, 0x2F, 0x00});
}

// These must stay the settings that content_fixture.bin was encrypted with, or the tests that
// decrypt it fail.
Zorvane::Content::ContentKeySettings TestSettings()
{
    return {"Lantern over the river 42", {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x18}};
}

Bytes Encrypt(const Bytes& plain, const Zorvane::Content::ContentKeySettings& settings)
{
    // The publisher's side, made apart from the game's decryption.
    return Synth::EncryptContent(plain, settings);
}

Bytes ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(ZORVANE_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
    {
        throw std::runtime_error("missing fixture " + name);
    }
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace
{

void AppendMessages(const std::exception& error, std::string& text)
{
    text += text.empty() ? "" : " <- ";
    text += error.what();
    try
    {
        // This does nothing for an exception without a nested one, which ends the recursion.
        std::rethrow_if_nested(error);
    }
    catch (const std::exception& inner)
    {
        AppendMessages(inner, text);
    }
}

} // namespace

// Exceptions that do not derive from std::exception pass through to the test.
std::string Failure(const std::function<void()>& call)
{
    std::string text;
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        AppendMessages(error, text);
    }
    return text;
}

} // namespace ContentTest
