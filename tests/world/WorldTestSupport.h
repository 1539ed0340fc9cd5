#pragma once
// Helpers of the world tests: a small PNG writer, a scratch folder and a resource backend that
// records what reaches it.

#include <SDL/SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "world/ResourceStore.h"

namespace worldtest {

inline const std::string kFixtures = std::string(ORVANE_TEST_DIR) + "/world/fixtures/";

// PNG colour types.
enum : uint8_t { kGrey = 0, kRGB = 2, kPalette = 3, kGreyAlpha = 4, kRGBA = 6 };

inline uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBE(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>((v >> s) & 0xFF));
}

inline void Chunk(std::string& out, const char* type, const std::string& data) {
    PutBE(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBE(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline std::string ZlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE(out, (b << 16) | a);
    return out;
}

struct PngSpec {
    int width = 1, height = 1;
    uint8_t colorType = kRGBA;
    uint8_t bitDepth = 8;
    std::vector<uint8_t> pixels;   // rows packed, without filter bytes
    std::vector<uint8_t> palette;  // RGB triples
    std::vector<uint8_t> trns;     // palette alphas
};

inline std::string EncodePng(const PngSpec& spec) {
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const size_t rowBytes =
        (static_cast<size_t>(spec.width) * kChannels[spec.colorType] * spec.bitDepth + 7) / 8;
    std::string raw;
    for (int y = 0; y < spec.height; ++y) {
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(spec.pixels.data()) + y * rowBytes, rowBytes);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBE(ihdr, spec.width);
    PutBE(ihdr, spec.height);
    ihdr += static_cast<char>(spec.bitDepth);
    ihdr += static_cast<char>(spec.colorType);
    ihdr += std::string(3, '\0');
    Chunk(png, "IHDR", ihdr);
    if (!spec.palette.empty())
        Chunk(png, "PLTE", std::string(spec.palette.begin(), spec.palette.end()));
    if (!spec.trns.empty()) Chunk(png, "tRNS", std::string(spec.trns.begin(), spec.trns.end()));
    Chunk(png, "IDAT", ZlibStored(raw));
    Chunk(png, "IEND", "");
    return png;
}

// A baseline greyscale JPEG of one uniform grey level (one 8 x 8 block holds it all): the DC
// coefficient carries the level, every AC coefficient is zero.
inline std::string EncodeGreyJpeg(int width, int height, int level) {
    auto segment = [](std::string& out, uint8_t marker, const std::string& body) {
        out += '\xFF';
        out += static_cast<char>(marker);
        const size_t n = body.size() + 2;
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
        out += body;
    };
    const int dc = 8 * (level - 128);  // with every quantiser 1
    int category = 0;
    while ((1 << category) <= std::abs(dc))
        ++category;
    const unsigned bits = dc >= 0 ? dc : dc + (1 << category) - 1;
    // Code "0" for the DC category, its bits, code "0" for end-of-block, then 1s to the byte.
    uint64_t stream = 0;
    int length = 0;
    auto put = [&](unsigned value, int n) {
        stream = (stream << n) | value;
        length += n;
    };
    put(0, 1);
    put(bits, category);
    put(0, 1);
    while (length % 8)
        put(1, 1);
    std::string data;
    for (int shift = length - 8; shift >= 0; shift -= 8) {
        data += static_cast<char>((stream >> shift) & 0xFF);
        if (static_cast<uint8_t>(data.back()) == 0xFF) data += '\0';
    }

    std::string out = "\xFF\xD8";
    segment(out, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
    std::string frame = "\x08";
    frame += static_cast<char>(height >> 8);
    frame += static_cast<char>(height & 0xFF);
    frame += static_cast<char>(width >> 8);
    frame += static_cast<char>(width & 0xFF);
    frame += std::string("\x01\x01\x11\x00", 4);
    segment(out, 0xC0, frame);
    auto table = [](uint8_t classAndId, uint8_t symbol) {
        std::string t(1, static_cast<char>(classAndId));
        t += '\1';  // one code of length 1
        t += std::string(15, '\0');
        t += static_cast<char>(symbol);
        return t;
    };
    segment(out, 0xC4, table(0x00, static_cast<uint8_t>(category)));
    segment(out, 0xC4, table(0x10, 0x00));
    segment(out, 0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    return out + data + "\xFF\xD9";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("glimmets-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                    .string() +
                "/";
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The bytes of an RGBA surface's pixel (x, y).
inline std::vector<int> PixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Records textures and sounds instead of making them; every GL name it hands out is new.
class RecordingBackend : public Orvane::ResourceBackend {
public:
    explicit RecordingBackend(std::string imageFolder = "", std::string audioFolder = "")
        : imageFolder_(std::move(imageFolder)), audioFolder_(std::move(audioFolder)) {}

    void UploadPending(Orvane::ResourceStore& store) override {
        if (serveLimit >= 0 && served >= serveLimit) return;
        if (store.ServeUpload()) ++served;
    }
    // Uploads served before images are left waiting in the hand-off; -1 for no limit.
    std::atomic<int> serveLimit{-1};
    std::atomic<int> served{0};
    std::function<void()> beforeCreate;  // runs on the creating thread before the image is read
    unsigned CreateTexture(SDL_Surface* rgba, bool is3D) override {
        if (beforeCreate) beforeCreate();
        std::lock_guard<std::mutex> lock(mutex_);
        createThreads.push_back(std::this_thread::get_id());
        created3D.push_back(is3D);
        createdWidths.push_back(rgba ? rgba->w : -1);
        return nextName_++;
    }
    void DeleteTexture(unsigned glName) override {
        std::lock_guard<std::mutex> lock(mutex_);
        deleted.push_back(glName);
    }
    Orvane::SoundHandle CreateSound(const std::string& fullPath, bool, bool) override {
        std::lock_guard<std::mutex> lock(mutex_);
        soundPaths.push_back(fullPath);
        Orvane::SoundHandle h;
        if (!std::filesystem::exists(fullPath)) return h;  // as the audio layer does
        h.slot = static_cast<uint32_t>(soundPaths.size());
        h.generation = 1;
        return h;
    }
    void ReleaseSound(Orvane::SoundHandle sound) override {
        std::lock_guard<std::mutex> lock(mutex_);
        releasedSounds.push_back(sound);
    }
    std::string ImageFolder() override { return imageFolder_; }
    std::string AudioFolder() override { return audioFolder_; }

    size_t CreatedCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return createThreads.size();
    }

    std::vector<std::thread::id> createThreads;
    std::vector<bool> created3D;
    std::vector<int> createdWidths;
    std::vector<unsigned> deleted;
    std::vector<std::string> soundPaths;
    std::vector<Orvane::SoundHandle> releasedSounds;

private:
    std::mutex mutex_;
    unsigned nextName_ = 100;
    std::string imageFolder_, audioFolder_;
};

// A 2 x 2 RGBA image: red, half-transparent green, transparent blue, opaque white.
inline PngSpec SmallRGBA() {
    PngSpec s;
    s.width = s.height = 2;
    s.colorType = kRGBA;
    s.pixels = {255, 0, 0, 255, 0, 200, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    return s;
}

}  // namespace worldtest
