/*
 * Turns a composed song into the files the game loads: a note file where the song's source has
 * one, then the rendered audio as Ogg Vorbis. Both kinds of note file share one MIDI writer and
 * differ in the keys they give it; the content kind is encrypted afterwards. Output goes to a
 * temporary file that is renamed over the target, and output that is already up to date is left
 * alone. The functions that build note bytes throw on failure, while those that write files return
 * false and fill in the error text.
 */
#include "app/synth/SongFiles.h"

#include "music/midora/MidiFile.h"
#include "music/midora/MidiFileWriter.h"
#include "music/midora/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <openssl/evp.h>
#include <sndfile.h>
#include <stdexcept>

namespace Synth
{
namespace
{

struct TimedEvent
{
    // Counted from the song's start; WriteFile turns it into the gap from the previous event.
    std::int64_t tick = 0;
    // NoteOffs sort before NoteOns of the same tick, so a repeated key
    // closes before it opens again.
    bool on = false;
    std::uint8_t key = 0;
};

// Rounds each absolute time by itself, so rounding errors do not add up along the song. At 120
// bpm, 0.5 s is one quarter, which gives TicksPerQuarter.
std::int64_t ToTick(float seconds, float bpm)
{
    return std::llround(static_cast<double>(seconds) * bpm / 60.0 * TicksPerQuarter);
}

// Needs one key for each lead note, in the same order. The tempo goes into a track of its own and
// the notes into a second one, all on channel 0.
Bytes WriteFile(const DemoSong& song, const std::vector<std::uint8_t>& keys)
{
    std::vector<TimedEvent> events;
    for (std::size_t i = 0; i < song.lead.size(); ++i)
    {
        const Note& note = song.lead[i];
        const std::int64_t start = ToTick(note.start, song.bpm);
        // A note lasts at least one tick. With both events on the same tick, the sort would put
        // the NoteOff before its own NoteOn and leave the key sounding.
        const std::int64_t end = std::max(start + 1, ToTick(note.start + note.duration, song.bpm));
        events.push_back({start, true, keys[i]});
        events.push_back({end, false, keys[i]});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b)
                     { return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on); });

    Midora::MidiTrack::MessageList conductor;
    // MIDI stores the tempo as microseconds per quarter: 120 bpm gives 500000, 96 bpm gives
    // 625000.
    const auto microsPerQuarter = static_cast<std::uint32_t>(std::lround(60000000.0 / song.bpm));
    conductor.push_back(std::make_unique<Midora::Events::TempoEvent>(0, microsPerQuarter));
    conductor.push_back(std::make_unique<Midora::Events::EndOfTrackEvent>(0));

    Midora::MidiTrack::MessageList notes;
    std::int64_t last = 0;
    for (const TimedEvent& event : events)
    {
        // Events at ticks 0, 480 and 480 get the deltas 0, 480 and 0. The sort above keeps the
        // difference from going negative.
        const auto delta = static_cast<std::uint32_t>(event.tick - last);
        last = event.tick;
        if (event.on)
        {
            notes.push_back(std::make_unique<Midora::Events::NoteOnEvent>(delta, 0, event.key, 100));
        }
        else
        {
            notes.push_back(std::make_unique<Midora::Events::NoteOffEvent>(delta, 0, event.key, 0));
        }
    }
    notes.push_back(std::make_unique<Midora::Events::EndOfTrackEvent>(0));

    std::vector<Midora::MidiTrack> tracks;
    tracks.emplace_back(std::move(conductor), 0, "");
    tracks.emplace_back(std::move(notes), last, song.id);
    const Midora::MidiFile file(Midora::MidiFormat::MultiTrack, std::move(tracks), TicksPerQuarter);
    Midora::MemoryStream stream;
    std::string failure;
    if (!Midora::MidiFileWriter::WriteSMF(file, stream, {}, &failure))
    {
        throw std::runtime_error("cannot write the notes of " + song.id + ": " + failure);
    }
    return stream.ToArray();
}

// A file that cannot be opened reads as empty, so callers need no separate error path.
std::vector<char> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// FNV-1a over the samples' bytes: a stamp, not a checksum against tampering.
std::string SampleStamp(std::span<const float> samples, int sampleRate)
{
    std::uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
        }
    };
    // The rate is mixed in too, so equal samples at another rate get another stamp.
    mix(&sampleRate, sizeof sampleRate);
    mix(samples.data(), samples.size_bytes());
    return std::to_string(hash) + " " + std::to_string(samples.size()) + "\n";
}

bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string& error)
{
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        // The message is built first, because the removal below overwrites the code.
        error = "cannot move " + temporary.string() + " into place: " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

} // namespace

// Keeps the lead's real pitches, rounded to the nearest key and held to MIDI's range of 0 to 127.
Bytes MidiBytes(const DemoSong& song)
{
    std::vector<std::uint8_t> keys;
    for (const Note& note : song.lead)
    {
        keys.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(note.pitch), 0L, 127L)));
    }
    return WriteFile(song, keys);
}

// Folds the pitches onto three neighbouring keys by their remainder: 60 gives ContentLowestKey, 64
// the key above it and 62 the one above that. The timing stays as in the plain MIDI file.
Bytes ContentMidiBytes(const DemoSong& song)
{
    std::vector<std::uint8_t> keys;
    for (const Note& note : song.lead)
    {
        keys.push_back(static_cast<std::uint8_t>(ContentLowestKey + std::lround(note.pitch) % 3));
    }
    return WriteFile(song, keys);
}

// The pass phrase is hashed with SHA-256, and PBKDF2 stretches that hash with the salt into 48
// bytes: the first 32 are the AES key, the last 16 the IV. Neither salt nor IV is stored in the
// result, so decrypting needs the same settings. Equal input gives equal bytes, which lets
// WriteIfChanged recognise an unchanged song.
Bytes EncryptContent(std::span<const std::uint8_t> plain,
                     const Zorvane::Content::ContentKeySettings& settings)
{
    std::array<unsigned char, 32> password{};
    std::array<unsigned char, 48> material{};
    unsigned int passwordLength = 0;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    // CBC padding adds 1 to 16 bytes, so one extra block is enough: 100 bytes become 112, and 96
    // also become 112.
    Bytes cipher(plain.size() + 16);
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first step that fails, so no step runs on the output of a failed one.
    const bool ok =
        context != nullptr &&
        EVP_Digest(settings.passPhrase.data(), settings.passPhrase.size(), password.data(), &passwordLength,
                   EVP_sha256(), nullptr) == 1 &&
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                          settings.salt.data(), static_cast<int>(settings.salt.size()), 1000, EVP_sha1(),
                          static_cast<int>(material.size()), material.data()) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, material.data(),
                           material.data() + 32) == 1 &&
        EVP_EncryptUpdate(context.get(), cipher.data(), &written, plain.data(),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), cipher.data() + written, &finalWritten) == 1;
    // Wiped before the result is looked at, so the key material is cleared on the failing path as
    // well.
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(material.data(), material.size());
    if (!ok)
    {
        throw std::runtime_error("content encryption failed");
    }
    cipher.resize(static_cast<std::size_t>(written + finalWritten));
    return cipher;
}

bool WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error)
{
    std::error_code code;
    if (std::filesystem::is_regular_file(path, code))
    {
        const auto existing = FileBytes(path);
        if (existing.size() == bytes.size() && std::memcmp(existing.data(), bytes.data(), bytes.size()) == 0)
        {
            return true;
        }
    }
    std::filesystem::create_directories(path.parent_path(), code);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    return MoveIntoPlace(temporary, path, error);
}

// Compares a stamp of the samples instead of the encoded file, so an unchanged song skips the
// encoding.
bool WriteOgg(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              const std::filesystem::path& stampFolder, std::string& error)
{
    const std::string stamp = SampleStamp(samples, sampleRate);
    const std::filesystem::path stampFile = stampFolder / (path.filename().string() + ".stamp");
    std::error_code code;
    // Both must hold: a deleted audio file is encoded again even if its stamp remains, and a
    // missing stamp reads as empty and matches nothing.
    if (std::filesystem::is_regular_file(path, code))
    {
        const auto existing = FileBytes(stampFile);
        if (std::string(existing.begin(), existing.end()) == stamp)
        {
            return true;
        }
    }
    std::filesystem::create_directories(path.parent_path(), code);
    const std::filesystem::path temporary = path.string() + ".tmp";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        // There is no handle after a failed open, so the library is asked for its global error.
        error = "cannot write " + temporary.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    // Has to be set before the first samples are written.
    double quality = 0.4;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // The Vorbis encoder takes its input in blocks; one huge write overruns it.
    constexpr std::size_t Block = 4096;
    bool complete = true;
    for (std::size_t at = 0; complete && at < samples.size(); at += Block)
    {
        // The last block takes what remains: 10000 samples go out as 4096, 4096 and 1808.
        const auto count = static_cast<sf_count_t>(std::min(Block, samples.size() - at));
        complete = sf_write_float(file, samples.data() + at, count) == count;
    }
    // Closing finishes the file, so it comes before the move, and before the removal after a short
    // write.
    sf_close(file);
    if (!complete)
    {
        error = "short write to " + temporary.string();
        std::filesystem::remove(temporary, code);
        return false;
    }
    if (!MoveIntoPlace(temporary, path, error))
    {
        return false;
    }
    // The stamp is written last. If an earlier step fails, the old stamp still differs from the
    // new samples and the next call encodes again.
    const std::vector<std::uint8_t> stampBytes(stamp.begin(), stamp.end());
    return WriteIfChanged(stampFile, stampBytes, error);
}

// Cuts or pads the render with silence to the song's own length: 48.5 s at 44100 Hz gives 2138850
// samples.
std::vector<float> RenderSong(const DemoSong& song, Renderer& renderer)
{
    std::vector<float> samples = renderer.Render(song.tracks);
    const auto frames =
        static_cast<std::size_t>(std::lround(song.length * static_cast<float>(renderer.sampleRate())));
    samples.resize(frames, 0.0f);
    return samples;
}

// An AudioOnly song matches neither source below and gets audio alone. Exceptions from building
// the note file become the error text, and the audio is not started after a failure.
bool WriteSongFiles(const DemoSong& song, const std::filesystem::path& folder,
                    const Zorvane::Content::ContentKeySettings& settings,
                    const std::filesystem::path& stampFolder, std::string& error)
{
    try
    {
        if (song.source == NoteSource::Midi &&
            !WriteIfChanged(folder / (song.id + ".mid"), MidiBytes(song), error))
        {
            return false;
        }
        if (song.source == NoteSource::Content &&
            !WriteIfChanged(folder / (song.id + ".bin"), EncryptContent(ContentMidiBytes(song), settings),
                            error))
        {
            return false;
        }
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        return false;
    }
    Renderer renderer(44100, 1);
    const auto samples = RenderSong(song, renderer);
    // The audio's name is the bare id, without an extension; WriteOgg sets the format itself and
    // does not take it from the name.
    return WriteOgg(folder / song.id, samples, renderer.sampleRate(), stampFolder, error);
}

} // namespace Synth
