/*
 * Computes MD5 and SHA-1 digests as lower-case hex text. Both take the same path:
 * ForEachPaddedBlock cuts the message into 64-byte blocks, a block function mixes each into a
 * state held by the caller, and the final state is written out as bytes for ToHex. Blocks must be
 * fed in order, since each starts from the state the previous one left. The two digests differ in
 * byte order throughout: MD5 is little-endian, SHA-1 big-endian.
 */
#include "logging/Digest.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Orvane {

namespace {

// bits must be from 1 to 31, because shifting a 32-bit value by 32 is undefined.
uint32_t RotateLeft(uint32_t value, unsigned bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Both digests pad the message the same way: a 1 bit, zeros up to 56 bytes modulo 64, then the
// message length in bits as a 64-bit number. Only the byte order of that length differs.
template <typename Block>
void ForEachPaddedBlock(const unsigned char* data, std::size_t size, bool bigEndianLength,
                        Block&& block) {
    // Whole blocks are read straight from the caller's memory; only the remainder is copied, into
    // a zeroed tail that supplies the padding.
    std::size_t whole = size / 64;
    for (std::size_t i = 0; i < whole; ++i)
        block(data + i * 64);

    std::array<unsigned char, 128> tail{};
    std::size_t rest = size - whole * 64;
    // An empty message may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (rest > 0) std::memcpy(tail.data(), data + whole * 64, rest);
    tail[rest] = 0x80;
    // The marker byte and the 8 length bytes must both fit. With 55 bytes left they fill one block
    // exactly; with 56 the length no longer fits and a second block is needed.
    std::size_t tailSize = rest < 56 ? 64 : 128;
    uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i) {
        // A 3-byte message has 24 bits: big-endian puts 0x18 in the last byte of the tail,
        // little-endian in the first of the eight.
        unsigned shift = bigEndianLength ? 56 - 8 * i : 8 * i;
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> shift);
    }
    for (std::size_t offset = 0; offset < tailSize; offset += 64)
        block(tail.data() + offset);
}

const uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

const unsigned kMd5Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

void Md5Block(uint32_t state[4], const unsigned char* block) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // Assembling words byte by byte gives the same result on any host and needs no aligned
        // input.
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
               uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned i = 0; i < 64; ++i) {
        uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            // g picks the message word. Each round's formula visits all 16 words once in its own
            // order: the second round starts 1, 6, 11, 0.
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is saved before the registers shift along; the sum below still needs the old a
        // and b, so a is replaced last.
        uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kMd5Sines[i] + m[g], kMd5Shifts[i]);
        a = next;
    }
    // Adding to the earlier state, not replacing it, chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Sha1Block(uint32_t state[5], const unsigned char* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 |
               uint32_t(block[i * 4 + 2]) << 8 | uint32_t(block[i * 4 + 3]);
    }
    // Stretches the 16 message words to 80, each new one mixed from four earlier ones, so the
    // order must be ascending.
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            // Each bit takes the value that at least two of b, c and d share.
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        // Must be computed before the shift below, while a to e still hold the previous step's
        // values.
        uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

std::string ToHex(const unsigned char* data, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so 0xa3 becomes "a3".
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xf];
    }
    return text;
}

std::string Md5(const void* data, std::size_t size) {
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    ForEachPaddedBlock(static_cast<const unsigned char*>(data), size, false,
                       [&state](const unsigned char* block) { Md5Block(state, block); });
    unsigned char digest[16];
    // Low byte first: a state word 0x67452301 comes out as 01 23 45 67.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(state[i / 4] >> (8 * (i % 4)));
    return ToHex(digest, sizeof digest);
}

std::string Md5(const std::string& bytes) {
    return Md5(bytes.data(), bytes.size());
}

std::string Sha1(const void* data, std::size_t size) {
    uint32_t state[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    ForEachPaddedBlock(static_cast<const unsigned char*>(data), size, true,
                       [&state](const unsigned char* block) { Sha1Block(state, block); });
    unsigned char digest[20];
    // High byte first, the reverse of MD5: 0x67452301 comes out as 67 45 23 01.
    for (int i = 0; i < 20; ++i) {
        digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return ToHex(digest, sizeof digest);
}

std::string Sha1(const std::string& bytes) {
    return Sha1(bytes.data(), bytes.size());
}

}  // namespace Orvane
