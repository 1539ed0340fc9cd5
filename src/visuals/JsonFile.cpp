/*
 * Loads one JSON file into a document and hands out its values after a type check. Load fills the
 * document that Root returns; callers then walk down with Object and Array and take the leaves
 * with Number, Integer and String. A value of the wrong type ends in Complain, which prefixes the
 * kind of file and the path kept by Load, so loading comes first. Pointers handed out point into
 * the document and die with it or with the next Load.
 */
#include "visuals/JsonFile.h"

#include <rapidjson/error/en.h>

#include <cfloat>
#include <cstdio>
#include <exception>

#include "core/TextFile.h"

namespace Orvane {

namespace {

const char* TypeName(const rapidjson::Value& value) {
    switch (value.GetType()) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "a boolean";
        case rapidjson::kObjectType:
            return "an object";
        case rapidjson::kArrayType:
            return "an array";
        case rapidjson::kStringType:
            return "a string";
        case rapidjson::kNumberType:
            return "a number";
    }
    return "a value";
}

// Builds the key path for messages: where "bones[2]" and key "name" give "bones[2].name", while an
// empty where gives just "name".
std::string Joined(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

}  // namespace

std::string MemberName(const rapidjson::Value& name) {
    return name.IsString() ? StringOf(name) : std::string();
}

// The length is passed on because a plain C string would be cut off at a NUL inside the text.
std::string StringOf(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

bool JsonFile::Load(const std::string& path) {
    // Path and root are set before the read: messages need the new path, and each early return
    // below then leaves an empty object rather than the previous file's data.
    path_ = path;
    document_.SetObject();
    std::string text;
    std::string reason;
    if (ReadWholeFile(path, text, &reason) != FileRead::Ok) {
        std::fprintf(stderr, "%s \"%s\": %s\n", what_.c_str(), path.c_str(), reason.c_str());
        return false;
    }
    rapidjson::Document parsed;
    // Iterative parsing keeps its stack on the heap, so no nesting depth can overflow ours.
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (parsed.HasParseError()) {
        std::fprintf(stderr, "%s \"%s\": not JSON: %s at offset %zu\n", what_.c_str(), path.c_str(),
                     rapidjson::GetParseError_En(parsed.GetParseError()), parsed.GetErrorOffset());
        return false;
    }
    if (!parsed.IsObject()) {
        std::fprintf(stderr, "%s \"%s\": the top level is %s, not an object\n", what_.c_str(),
                     path.c_str(), TypeName(parsed));
        return false;
    }
    // Swapping hands over the parsed tree with its allocator, without a copy.
    document_.Swap(parsed);
    return true;
}

void JsonFile::Complain(const std::string& key, const std::string& problem) const {
    std::fprintf(stderr, "%s \"%s\": %s %s\n", what_.c_str(), path_.c_str(), key.c_str(),
                 problem.c_str());
}

const rapidjson::Value* JsonFile::Object(const rapidjson::Value& object, const char* key,
                                         const std::string& where) const {
    // FindMember asserts on a value that is not an object, so this check comes first. A missing
    // key gives null without a message, because it may simply be optional to the caller.
    if (!object.IsObject()) return nullptr;
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return nullptr;
    return IsObject(member->value, Joined(where, key)) ? &member->value : nullptr;
}

const rapidjson::Value* JsonFile::Array(const rapidjson::Value& object, const char* key,
                                        const std::string& where) const {
    if (!object.IsObject()) return nullptr;
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return nullptr;
    return IsArray(member->value, Joined(where, key)) ? &member->value : nullptr;
}

bool JsonFile::IsObject(const rapidjson::Value& value, const std::string& key) const {
    if (value.IsObject()) return true;
    Complain(key, std::string("is ") + TypeName(value) + ", not an object; ignored");
    return false;
}

bool JsonFile::IsArray(const rapidjson::Value& value, const std::string& key) const {
    if (value.IsArray()) return true;
    Complain(key, std::string("is ") + TypeName(value) + ", not an array; ignored");
    return false;
}

bool JsonFile::Number(const rapidjson::Value& value, const std::string& key, float& out) const {
    if (!value.IsNumber()) {
        Complain(key, std::string("is ") + TypeName(value) + ", not a number; ignored");
        return false;
    }
    // Read as a double first so that the range can be checked: 1e39 becomes FLT_MAX, -1e39 becomes
    // -FLT_MAX, and both count as taken.
    const double number = value.GetDouble();
    // A double beyond float's range has no float to convert to.
    out = number > FLT_MAX ? FLT_MAX : number < -FLT_MAX ? -FLT_MAX : static_cast<float>(number);
    return true;
}

bool JsonFile::Integer(const rapidjson::Value& value, const std::string& key, int& out) const {
    // IsInt accepts just values stored as integers that fit an int: 3 passes, while 3.0 and
    // 3000000000 are numbers but get the range message.
    if (!value.IsInt()) {
        Complain(key, value.IsNumber()
                          ? std::string("is not a whole number in the range of int; ignored")
                          : std::string("is ") + TypeName(value) + ", not an integer; ignored");
        return false;
    }
    out = value.GetInt();
    return true;
}

bool JsonFile::String(const rapidjson::Value& value, const std::string& key,
                      std::string& out) const {
    if (!value.IsString()) {
        Complain(key, std::string("is ") + TypeName(value) + ", not a string; ignored");
        return false;
    }
    out = StringOf(value);
    return true;
}

}  // namespace Orvane
