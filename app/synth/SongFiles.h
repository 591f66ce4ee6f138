#pragma once
// The files of a demo song: its notes as a Standard MIDI File (written with
// the game's MIDI writer), the same notes as the publisher's encrypted
// content, and its audio as Ogg Vorbis.
#include "app/synth/DemoSongs.h"
#include "music/zorvane/GlobalKey.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Synth
{

using Bytes = std::vector<std::uint8_t>;

// Ticks per quarter note of every note file.
constexpr std::uint16_t TicksPerQuarter = 480;
// The lanes of the encrypted content are keys from the difficulty's lowest
// note up; the demo content is written at this difficulty (Normal).
constexpr int ContentDifficulty = 2;
constexpr std::uint8_t ContentLowestKey = 84;

// Format 1: a conductor track with the tempo, and a note track with a NoteOn
// and a NoteOff for each lead note at its pitch. Throws std::runtime_error
// when the writer fails.
Bytes MidiBytes(const DemoSong& song);
// The same file with each note on one of the content's three lanes
// (keys 84, 85 and 86), cycling by the note's pitch.
Bytes ContentMidiBytes(const DemoSong& song);
// Encrypts plain bytes as the publisher's content is encrypted: the key and
// IV from PBKDF2-HMAC-SHA1 (1000 rounds) of the pass phrase's SHA-256 and
// the salt, AES-256-CBC with PKCS7 padding. Throws std::runtime_error when
// libcrypto fails.
Bytes EncryptContent(std::span<const std::uint8_t> plain,
                     const Zorvane::Content::ContentKeySettings& settings);

// Writes bytes to path through a temporary file, only when they differ
// from the file's. False with an error text on failure.
bool WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

// Mono samples as Ogg Vorbis. An Ogg stream carries a random serial number,
// so equal audio never gives equal bytes: a stamp of the samples in
// stampFolder tells whether the file already holds them, and then it is left
// alone. False with an error text on failure.
bool WriteOgg(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              const std::filesystem::path& stampFolder, std::string& error);

// The song's audio: its tracks rendered and padded with silence to its
// length.
std::vector<float> RenderSong(const DemoSong& song, Renderer& renderer);

// Writes the song's files into folder: the audio as Ogg Vorbis under the
// bare id, and by its note source the notes as "<id>.mid" or the encrypted
// content as "<id>.bin" (an audio-only song gets no note file). Unchanged
// files are left alone. False with an error text on failure.
bool WriteSongFiles(const DemoSong& song, const std::filesystem::path& folder,
                    const Zorvane::Content::ContentKeySettings& settings,
                    const std::filesystem::path& stampFolder, std::string& error);

} // namespace Synth
