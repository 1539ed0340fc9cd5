#pragma once
// A JSON data file read whole and parsed, with readers that check every value's type before
// taking it. A value of another type is reported on stderr with the file and the key, and the
// field keeps what it had: nothing from a file can trip an assertion inside the parser.

#include <rapidjson/document.h>

#include <string>

namespace Orvane {

class JsonFile {
public:
    // `what` names the kind of file in messages ("skeleton file").
    explicit JsonFile(std::string what) : what_(std::move(what)) {}

    // False, with a line on stderr, when the file cannot be read or is not JSON; the root is
    // then an empty object.
    bool Load(const std::string& path);
    const rapidjson::Value& Root() const { return document_; }
    const std::string& Path() const { return path_; }

    // The member `key` of `object` when it has the wanted type. Null when it is missing, or when
    // it has another type (reported). `where` names the object in the message ("bones[2]").
    const rapidjson::Value* Object(const rapidjson::Value& object, const char* key,
                                   const std::string& where) const;
    const rapidjson::Value* Array(const rapidjson::Value& object, const char* key,
                                  const std::string& where) const;

    // Checked values: true when taken; another type is reported and leaves out unchanged.
    // Numbers are clamped to the range of float.
    bool Number(const rapidjson::Value& value, const std::string& key, float& out) const;
    bool Integer(const rapidjson::Value& value, const std::string& key, int& out) const;
    bool String(const rapidjson::Value& value, const std::string& key, std::string& out) const;
    // Whether the value is an object; reported when not.
    bool IsObject(const rapidjson::Value& value, const std::string& key) const;
    bool IsArray(const rapidjson::Value& value, const std::string& key) const;

    // Writes "<what> "<path>": <key> <problem>" to stderr.
    void Complain(const std::string& key, const std::string& problem) const;

private:
    std::string what_;
    std::string path_;
    rapidjson::Document document_;
};

// A member's name as a string (names may hold any bytes, NUL included).
std::string MemberName(const rapidjson::Value& name);
// The value's text; the caller has checked that it is a string.
std::string StringOf(const rapidjson::Value& value);

}  // namespace Orvane
