#pragma once
// One analytics design event and its JSON form.

#include <string>

namespace Orvane {

struct DesignEvent {
    bool hasArea = false;
    bool hasEventId = false;
    bool hasValue = false;
    bool hasPosition = false;
    std::string area;
    std::string eventId;
    float value = 0;
    float x = 0, y = 0, z = 0;

    DesignEvent() = default;
    explicit DesignEvent(const std::string& id) { SetEventId(id); }

    void SetArea(const std::string& text) {
        area = text;
        hasArea = true;
    }
    void SetEventId(const std::string& text) {
        eventId = text;
        hasEventId = true;
    }
    void SetValue(float v) {
        value = v;
        hasValue = true;
    }
    void SetPosition(float px, float py, float pz) {
        x = px;
        y = py;
        z = pz;
        hasPosition = true;
    }

    // {"user_id": ..., "session_id": ..., "build": ..., then area, event_id, value, x, y, z
    // as present}, members separated by ", ".
    std::string ToJson(const std::string& userId, const std::string& sessionId,
                       const std::string& build) const;
};

// A JSON string literal (quotes included) with the text escaped.
std::string JsonString(const std::string& text);

// A number as a text stream writes a float by default (6 significant digits, no trailing zeros,
// exponent form when very large or small); NaN and infinities become 0, which JSON can carry.
std::string JsonNumber(float value);

}  // namespace Orvane
