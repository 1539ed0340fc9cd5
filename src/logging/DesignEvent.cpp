/*
 * Writes a design event as one JSON object, built by hand so that spacing and member order stay
 * fixed. Strings go through rapidjson for escaping, numbers through a text stream, and optional
 * members follow their has flags.
 */
#include "logging/DesignEvent.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <locale>
#include <sstream>

namespace Orvane {

std::string JsonString(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string JsonNumber(float value) {
    if (!std::isfinite(value)) return "0";
    std::ostringstream stream;
    // The global locale could write a decimal comma or group digits, which would break the JSON.
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::string DesignEvent::ToJson(const std::string& userId, const std::string& sessionId,
                                const std::string& build) const {
    std::string json = "{";
    auto member = [&json](const char* key, const std::string& valueText) {
        // A length of 1 means only the opening brace is there, so the first member gets no
        // separator. Keys are not escaped and must be plain literals.
        if (json.size() > 1) json += ", ";
        json += '"';
        json += key;
        json += "\": ";
        json += valueText;
    };
    member("user_id", JsonString(userId));
    member("session_id", JsonString(sessionId));
    member("build", JsonString(build));
    if (hasArea) member("area", JsonString(area));
    if (hasEventId) member("event_id", JsonString(eventId));
    if (hasValue) member("value", JsonNumber(value));
    if (hasPosition) {
        member("x", JsonNumber(x));
        member("y", JsonNumber(y));
        member("z", JsonNumber(z));
    }
    json += '}';
    return json;
}

}  // namespace Orvane
