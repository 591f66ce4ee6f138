#pragma once
// Decodes whole audio files into AudioClips. WAV, Ogg Vorbis and FLAC go
// through libsndfile, MP3 through libmpg123; all decoding happens in memory.
//
// Decoding never throws for bad input: an unknown format, truncated or
// corrupt data, a stream without frames or one longer than the size bound
// gives a result with an error text and no clip. Samples always come out
// within [-1, 1]: values beyond full scale (float formats can hold them) are
// clipped and values that are not a number become 0.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Platform
{

enum class AudioFormat
{
    Unknown,
    Wav,
    Ogg,
    Flac,
    Mp3,
};

std::string_view AudioFormatName(AudioFormat format);

struct AudioDecodeResult
{
    // The decoded clip; null on failure.
    std::shared_ptr<AudioClip> clip;
    // Why decoding failed; empty on success.
    std::string error;

    bool Ok() const { return clip != nullptr; }
};

class AudioDecoder
{
public:
    // The size bound: 30 minutes of 48 kHz stereo, counted in interleaved
    // values. A header claiming more is refused before anything is allocated,
    // and decoding stops with an error once the output would pass it.
    static constexpr std::int64_t MaxDecodedValues = 30LL * 60LL * 48000LL * 2LL;
    // Files larger than this are not read into memory at all.
    static constexpr std::uintmax_t MaxFileBytes = 1024ULL * 1024ULL * 1024ULL;

    // The format announced by the first bytes: "RIFF"...."WAVE", "OggS",
    // "fLaC", an "ID3" tag or an MPEG audio frame header; otherwise Unknown.
    static AudioFormat DetectFormat(std::span<const std::uint8_t> bytes);

    // Decodes bytes in the format detected from their content, or in the
    // given format when it is not Unknown (Mp3 decodes whatever MPEG audio
    // frames the bytes hold; Wav, Ogg and Flac also require that container).
    static AudioDecodeResult Decode(std::span<const std::uint8_t> bytes, std::string name,
                                    AudioFormat format = AudioFormat::Unknown);

    // Reads the file and decodes it as Decode does; the clip is named after
    // the file name without its extension.
    static AudioDecodeResult DecodeFile(const std::filesystem::path& path,
                                        AudioFormat format = AudioFormat::Unknown);

    // Reads the file and checks it as DecodeFile does, but gives a streamed
    // clip (AudioClip.h) that decodes WAV, Ogg and FLAC as it is read; the
    // file's bytes stay in memory, the decoded song never does whole. Damage
    // that the header does not show is found while reading: the clip then
    // reads as silence from there, stops being loaded and tells why in
    // StreamError. MP3 is decoded whole, as DecodeFile does.
    static AudioDecodeResult StreamFile(const std::filesystem::path& path,
                                        AudioFormat format = AudioFormat::Unknown);
};

} // namespace Platform
