#pragma once
// Message digests used to sign analytics requests and to make the user id.

#include <cstddef>
#include <string>

namespace Orvane {

// MD5 (RFC 1321) of a byte string, as 32 lowercase hexadecimal digits.
std::string Md5(const std::string& bytes);
std::string Md5(const void* data, std::size_t size);

// SHA-1 (FIPS 180-1) of a byte buffer, as 40 lowercase hexadecimal digits.
std::string Sha1(const void* data, std::size_t size);
std::string Sha1(const std::string& bytes);

// Lowercase hexadecimal text of a byte buffer.
std::string ToHex(const unsigned char* data, std::size_t size);

}  // namespace Orvane
