/*
 * Draws random UUIDs from libuuid and formats them as text, with or without the hyphens.
 */
#include "platform/net/Guid.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace Orvane::Net {

std::string NewGuid() {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters plus the terminating null.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

std::string NewGuidDigits() {
    std::string text = NewGuid();
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

}  // namespace Orvane::Net
