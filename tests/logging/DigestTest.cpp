/*
 * Checks the MD5 and SHA-1 functions against fixed digests, on raw bytes with embedded zeros, and
 * against the system's md5sum and sha1sum. The last check writes each input to a temporary file,
 * has the tools read it through a shell, and compares their hexadecimal output with the digest of
 * the same bytes in memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "logging/Digest.h"

namespace {

struct Vector {
    std::string input;
    const char* md5;
    const char* sha1;
};

std::string Repeated(char c, std::size_t count) {
    return std::string(count, c);
}

TEST(Digest, PublishedTestVectors) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
         "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
         "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f", "761c457bf73b14d27e9e9265c46f4b4dda11f940"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {Repeated('a', 1000000), "7707d6ae4e027c70eea2a935c2296f21",
         "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors) {
        // Cutting the text keeps a failure in the million-letter case readable.
        SCOPED_TRACE(v.input.substr(0, 40));
        EXPECT_EQ(Orvane::Md5(v.input), v.md5);
        EXPECT_EQ(Orvane::Sha1(v.input), v.sha1);
    }
}

TEST(Digest, BinaryBytesIncludingZeros) {
    const unsigned char address[6] = {0x00, 0x1a, 0x2b, 0x00, 0xff, 0x80};
    std::string bytes(reinterpret_cast<const char*>(address), sizeof address);
    EXPECT_EQ(Orvane::Sha1(address, sizeof address), Orvane::Sha1(bytes));
    EXPECT_EQ(Orvane::Md5(address, sizeof address), Orvane::Md5(bytes));
    // The last byte lies beyond both zeros, so a digest that stopped at a zero would come out the
    // same for both strings.
    EXPECT_NE(Orvane::Sha1(bytes), Orvane::Sha1(bytes.substr(0, 5)));
}

// The tools print the digest, then spaces and the file name. If the command cannot be started the
// result is empty, which fails the comparison.
std::string FirstWordOfCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output.substr(0, output.find(' '));
}

// Every length around the 55/56/64-byte padding boundaries and two whole blocks past them.
TEST(Digest, AgreesWithCoreutilsForEveryLengthUpTo130) {
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("glimmets-digest-" + std::to_string(getpid()) + ".bin");
    std::mt19937 random(1234);
    // Padding adds at least one byte and an 8-byte length: 55 + 1 + 8 fills a 64-byte block
    // exactly, while 56 bytes need a second one.
    for (std::size_t length = 0; length <= 130; ++length) {
        std::string data(length, '\0');
        for (char& c : data)
            c = static_cast<char>(random() & 0xff);
        {
            // The inner scope closes the stream, so all bytes are in the file before the tools
            // open it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        SCOPED_TRACE("length " + std::to_string(length));
        EXPECT_EQ(Orvane::Md5(data), FirstWordOfCommand("md5sum '" + file.string() + "'"));
        EXPECT_EQ(Orvane::Sha1(data), FirstWordOfCommand("sha1sum '" + file.string() + "'"));
    }
    std::filesystem::remove(file);
}

}  // namespace
