#pragma once
// Random GUIDs for the session id and for the user id of a machine without a hardware address.

#include <string>

namespace Orvane::Net {

// A new random GUID as text: 8-4-4-4-12 lowercase hexadecimal digits.
std::string NewGuid();

// A new random GUID as 32 lowercase hexadecimal digits without separators.
std::string NewGuidDigits();

}  // namespace Orvane::Net
