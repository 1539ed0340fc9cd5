#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Orvane {

namespace {

constexpr int64_t kChunkFrames = 4096;
constexpr int64_t kMaxReserveSeconds = 60;

// Mono is heard on both sides; beyond two channels only the front pair is kept.
void ToStereo(const float* raw, int channels, int64_t frames, float* dst) {
    for (int64_t i = 0; i < frames; ++i) {
        const float* in = raw + i * channels;
        dst[2 * i] = in[0];
        dst[2 * i + 1] = channels > 1 ? in[1] : in[0];
    }
}

// A length in file frames at the output rate, held below what an int64_t can count.
int64_t OutputFrames(int64_t fileFrames, int fileRate, int outputRate) {
    const double frames = std::ceil(static_cast<double>(fileFrames) * outputRate / fileRate);
    constexpr double kMost = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
    return frames < kMost ? static_cast<int64_t>(frames) : static_cast<int64_t>(kMost);
}

std::string TooLong(const std::string& path, const std::string& length) {
    return path + ": sound is too long to decode whole (at most " +
           std::to_string(kMaxDecodedSeconds) + " s): " + length;
}

}  // namespace

SoundReader::~SoundReader() {
    Close();
}

bool SoundReader::Open(const std::string& path, int outputRate, std::string& error) {
    Close();
    std::string reason;
    if (source_.Open(path, reason) != RegularFile::Status::Open) {
        error = path + ": cannot read sound: " + reason;
        return false;
    }
    SF_INFO info{};
    // The descriptor stays ours: Close closes it after libsndfile is done with it.
    file_ = sf_open_fd(source_.Descriptor(), SFM_READ, &info, SF_FALSE);
    if (!file_) {
        error = path + ": cannot read sound: " + sf_strerror(nullptr);
        source_.Close();
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || outputRate <= 0) {
        error = path + ": sound has no channels or no sample rate";
        Close();
        return false;
    }
    fileChannels_ = info.channels;
    fileRate_ = info.samplerate;
    outRate_ = outputRate;
    fileFrames_ = info.frames > 0 ? info.frames : 0;
    frames_ = fileRate_ == outRate_ ? fileFrames_ : OutputFrames(fileFrames_, fileRate_, outRate_);
    raw_.assign(static_cast<size_t>(kChunkFrames * fileChannels_), 0.0f);
    window_.assign(static_cast<size_t>(kChunkFrames * 2), 0.0f);
    SeekFile(0);
    outPos_ = 0;
    return true;
}

void SoundReader::Close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
    source_.Close();
}

// Empties the window, since its frames belong to the old place. A failed seek counts as the end of
// the file, so reads then return nothing.
void SoundReader::SeekFile(int64_t fileFrame) {
    fileEnded_ = sf_seek(file_, fileFrame, SEEK_SET) < 0;
    windowStart_ = fileFrame;
    windowFrames_ = 0;
}

void SoundReader::Seek(int64_t outputFrame) {
    if (!file_) return;
    outPos_ = std::clamp<int64_t>(outputFrame, 0, frames_);
    // When resampling, only outPos_ moves; Cover finds the file position at the next read and may
    // not need to seek.
    if (fileRate_ == outRate_) SeekFile(outPos_);
}

int64_t SoundReader::Read(float* dst, int64_t count) {
    if (!file_ || count <= 0) return 0;
    return fileRate_ == outRate_ ? ReadDirect(dst, count) : ReadResampled(dst, count);
}

int64_t SoundReader::ReadDirect(float* dst, int64_t count) {
    int64_t done = 0;
    while (done < count && !fileEnded_) {
        // raw_ has room for kChunkFrames frames, so longer requests are read in pieces.
        const int64_t want = std::min(count - done, kChunkFrames);
        const sf_count_t got = sf_readf_float(file_, raw_.data(), want);
        if (got <= 0) {
            fileEnded_ = true;
            break;
        }
        ToStereo(raw_.data(), fileChannels_, got, dst + 2 * done);
        done += got;
    }
    outPos_ += done;
    return done;
}

// Makes fileFrame available in window_. A frame behind the window, or a whole chunk or more past
// its end, costs a seek; a nearer one is reached by decoding on. False means the file ended before
// it.
bool SoundReader::Cover(int64_t fileFrame) {
    if (fileFrame < windowStart_ || fileFrame >= windowStart_ + windowFrames_ + kChunkFrames)
        SeekFile(fileFrame);
    while (fileFrame >= windowStart_ + windowFrames_) {
        if (fileEnded_) return false;
        if (windowFrames_ == kChunkFrames) {
            // Keep the last frame: interpolation needs the one before the next.
            std::copy_n(&window_[2 * (windowFrames_ - 1)], 2, window_.begin());
            // With a full window starting at 0, frame 4095 moves to the front, the start becomes
            // 4095, and the next read asks for the 4095 frames after it.
            windowStart_ += windowFrames_ - 1;
            windowFrames_ = 1;
        }
        const sf_count_t got = sf_readf_float(file_, raw_.data(), kChunkFrames - windowFrames_);
        if (got <= 0) {
            fileEnded_ = true;
            return false;
        }
        ToStereo(raw_.data(), fileChannels_, got, &window_[2 * windowFrames_]);
        windowFrames_ += got;
    }
    return true;
}

int64_t SoundReader::ReadResampled(float* dst, int64_t count) {
    const double step = static_cast<double>(fileRate_) / outRate_;
    int64_t done = 0;
    for (; done < count; ++done) {
        // Computed afresh from outPos_, so rounding errors don't pile up. From 22050 to 44100 the
        // step is 0.5: output frame 3 falls at 1.5, halfway between file frames 1 and 2.
        const double src = static_cast<double>(outPos_) * step;
        const int64_t i = static_cast<int64_t>(src);
        if (!Cover(i)) break;
        const float* a = &window_[2 * (i - windowStart_)];
        // Copied out before the second Cover, which may overwrite the window. If no next frame
        // exists, these values are used as they are.
        float left = a[0];
        float right = a[1];
        const float t = static_cast<float>(src - static_cast<double>(i));
        if (t > 0.0f && Cover(i + 1)) {
            // Cover may have slid the window, so the place of frame i has to be worked out again.
            a = &window_[2 * (i - windowStart_)];
            const float* b = a + 2;
            left += (b[0] - left) * t;
            right += (b[1] - right) * t;
        }
        dst[2 * done] = left;
        dst[2 * done + 1] = right;
        ++outPos_;
    }
    return done;
}

std::shared_ptr<SoundData> DecodeSoundFile(const std::string& path, int outputRate,
                                           std::string& error, const StopCheck& stop) {
    SoundReader reader;
    if (!reader.Open(path, outputRate, error)) return nullptr;
    // A file at a very low rate is short on disk but huge once resampled: its length at the
    // output rate is what decoding whole would hold.
    const int64_t most = kMaxDecodedSeconds * outputRate;
    if (reader.Frames() > most) {
        error = TooLong(path, "it lasts " + std::to_string(reader.Frames() / outputRate) +
                                  " s at " + std::to_string(outputRate) + " Hz");
        return nullptr;
    }
    auto data = std::make_shared<SoundData>();
    // The length a file claims is a hint (an mp3 without a length header can be longer).
    const int64_t hint = std::min<int64_t>(reader.Frames(), kMaxReserveSeconds * outputRate);
    try {
        data->samples.reserve(static_cast<size_t>(hint * 2));
        std::vector<float> chunk(static_cast<size_t>(kChunkFrames * 2));
        for (;;) {
            if (stop && stop()) {
                error = path + ": decoding stopped, the game is quitting";
                return nullptr;
            }
            const int64_t got = reader.Read(chunk.data(), kChunkFrames);
            if (got <= 0) break;
            if (static_cast<int64_t>(data->samples.size() / 2) + got > most) {
                error = TooLong(path, "it goes on past that");
                return nullptr;
            }
            data->samples.insert(data->samples.end(), chunk.begin(), chunk.begin() + 2 * got);
        }
    } catch (const std::bad_alloc&) {
        error = path + ": sound too long to decode whole";
        return nullptr;
    }
    data->frames = static_cast<int64_t>(data->samples.size() / 2);
    return data;
}

bool WriteSoundFile(const std::string& path, const std::vector<float>& samples, int channels,
                    int rate, SoundFormat format, std::string& error) {
    // Indexed by the value of SoundFormat, so the entries must stay in the order of its
    // enumerators.
    static const int kFormats[] = {
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
        SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
        SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
    if (channels <= 0 || rate <= 0) {
        error = path + ": no channels or no sample rate to write";
        return false;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = kFormats[static_cast<int>(format)];
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = path + ": cannot write sound: " + sf_strerror(nullptr);
        return false;
    }
    // Samples left over after the last whole frame are not written: 7 samples in stereo make 3
    // frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    if (!whole) error = path + ": short write: " + sf_strerror(file);
    // The file is closed even after a short write, and a failing close also makes the result
    // false.
    return sf_close(file) == 0 && whole;
}

}  // namespace Orvane
