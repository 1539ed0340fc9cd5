// Converts a sound file to the format its output name ends with (.mp3, .ogg, .flac, .wav).
// Used by make_sounds.py: sound_convert input output [quality 0..1]
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the ending. Case matters, so "A.MP3" is no match for ".mp3" and ends up as WAV.
static bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound_convert input output [quality]\n");
        return 2;
    }
    // Zeroed because libsndfile wants the format field to be 0 when opening for reading.
    SF_INFO in{};
    SNDFILE* src = sf_open(argv[1], SFM_READ, &in);
    if (!src) {
        // There is no handle after a failed open, so null asks for the library's last error.
        std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const std::string out = argv[2];
    SF_INFO info{};
    info.channels = in.channels;
    info.samplerate = in.samplerate;
    if (EndsWith(out, ".mp3"))
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else if (EndsWith(out, ".ogg"))
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (EndsWith(out, ".flac"))
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* dst = sf_open(out.c_str(), SFM_WRITE, &info);
    if (!dst) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), sf_strerror(nullptr));
        sf_close(src);
        return 1;
    }
    // The quality has to be set before the first samples are written.
    if (argc > 3) {
        double quality = std::atof(argv[3]);
        sf_command(dst, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    // Counts below are in frames, one sample per channel: stereo needs 4096 * 2 = 8192 floats.
    std::vector<float> buffer(4096 * static_cast<size_t>(in.channels));
    sf_count_t got;
    while ((got = sf_readf_float(src, buffer.data(), 4096)) > 0) {
        if (sf_writef_float(dst, buffer.data(), got) != got) {
            std::fprintf(stderr, "%s: %s\n", out.c_str(), sf_strerror(dst));
            return 1;
        }
    }
    sf_close(src);
    // Closing finishes the output, so its failure also fails the run.
    return sf_close(dst) == 0 ? 0 : 1;
}
