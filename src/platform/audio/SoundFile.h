#pragma once
// Reads a sound file through libsndfile as stereo float frames at the mixer's output rate.
// Files at another rate are resampled linearly as they are read, so positions and lengths are
// always counted in output frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

typedef struct sf_private_tag SNDFILE;

namespace Orvane {

// A sound decoded whole: interleaved stereo float at the output rate.
struct SoundData {
    std::vector<float> samples;
    int64_t frames = 0;
};

class SoundReader {
public:
    SoundReader() = default;
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;
    ~SoundReader();

    // False with a line in error naming the file when it is not a regular file or libsndfile
    // cannot read it.
    bool Open(const std::string& path, int outputRate, std::string& error);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    int64_t Frames() const { return frames_; }  // length in output frames
    int FileRate() const { return fileRate_; }
    int64_t Tell() const { return outPos_; }
    void Seek(int64_t outputFrame);
    // Reads up to count stereo frames into dst; fewer only at the end of the file.
    int64_t Read(float* dst, int64_t count);

private:
    int64_t ReadDirect(float* dst, int64_t count);
    int64_t ReadResampled(float* dst, int64_t count);
    bool Cover(int64_t fileFrame);  // decodes until the window holds fileFrame
    void SeekFile(int64_t fileFrame);

    RegularFile source_;
    SNDFILE* file_ = nullptr;
    int fileChannels_ = 0;
    int fileRate_ = 0;
    int outRate_ = 0;
    int64_t fileFrames_ = 0;
    int64_t frames_ = 0;
    int64_t outPos_ = 0;
    std::vector<float> raw_;     // one read of file frames, all file channels
    std::vector<float> window_;  // decoded stereo frames from windowStart_
    int64_t windowStart_ = 0;
    int64_t windowFrames_ = 0;
    bool fileEnded_ = false;
};

enum class SoundFormat { WavFloat, Wav16, Ogg, Flac, Mp3 };

// Writes interleaved float samples; false with error set when the file cannot be written.
bool WriteSoundFile(const std::string& path, const std::vector<float>& samples, int channels,
                    int rate, SoundFormat format, std::string& error);

// The longest sound decoded whole, at the output rate. Sound effects last seconds; music is
// streamed, which holds only what it decodes ahead.
constexpr int64_t kMaxDecodedSeconds = 300;

// Asked between pieces of a long piece of work: true once it should give up.
using StopCheck = std::function<bool()>;

// Decodes a whole file; null with error set when it cannot be read, when it lasts longer than
// kMaxDecodedSeconds at the output rate (refused before decoding when its header says so), or
// when stop answers true.
std::shared_ptr<SoundData> DecodeSoundFile(const std::string& path, int outputRate,
                                           std::string& error, const StopCheck& stop = {});

}  // namespace Orvane
