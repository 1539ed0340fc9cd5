#include "core/EngineState.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "core/RoomView.h"
#include "core/TextFile.h"
#include "core/XmlFile.h"
#include "core/XmlProperties.h"
#include "core/XmlWriter.h"
#include "platform/DocumentsFolder.h"

namespace fs = std::filesystem;

namespace Orvane {

EngineState* gEngine = nullptr;

namespace {

constexpr uint16_t kDefaultFps = 60;
// Rooms whose index may become continueFrom.
constexpr int kFirstContinueRoom = 2;
constexpr int kLastContinueRoom = 45;
constexpr int kNoContinueRoom = 29;

// A settings file that does not parse is kept for the user as "config.xml.bad" (or the first
// free "config.xml.bad.N", so that a copy kept from an earlier failure stays).
bool MoveAsideBadSettings(const std::string& path) {
    std::string moved, error;
    if (!MoveAside(path, ".bad", moved, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: moved aside to %s\n", path.c_str(), moved.c_str());
    return true;
}

uint16_t FpsSetting(const rapidxml::xml_node<>* node, const std::string& file) {
    unsigned fps = ReadUnsigned(node);
    if (fps == 0) {
        std::fprintf(stderr, "%s: fps 0 is not usable; %u is used\n", file.c_str(),
                     unsigned{kDefaultFps});
        return kDefaultFps;
    }
    if (fps > 0xFFFF) {
        std::fprintf(stderr, "%s: fps %u is too large; 65535 is used\n", file.c_str(), fps);
        return 0xFFFF;
    }
    return static_cast<uint16_t>(fps);
}

// False for keys that are not settings.
bool ApplySetting(EngineState& s, const rapidxml::xml_node<>* node, const std::string& file) {
    std::string key = PropertyKey(node);
    if (key == "width")
        s.width = ReadUnsigned(node);
    else if (key == "height")
        s.height = ReadUnsigned(node);
    else if (key == "title")
        s.title = ReadText(node);
    else if (key == "fullscreen")
        s.fullscreen = ReadBool(node);
    else if (key == "graphics")
        s.graphicsFolder = ReadText(node);
    else if (key == "audio")
        s.audioFolder = ReadText(node);
    else if (key == "xml")
        s.xmlFolder = ReadText(node);
    else if (key == "loadXML")
        s.worldFile = ReadText(node);
    else if (key == "fps")
        s.fps = FpsSetting(node, file);
    else if (key == "logging")
        s.logging = ReadBool(node);
    else if (key == "unlocked")
        s.unlocked = ReadInt(node);
    else if (key == "uniquePerUser")
        s.uniquePerUser = ReadBool(node);
    else if (key == "version")
        s.version = ReadText(node);
    else if (key == "continueFrom")
        s.continueFrom = ReadText(node);
    else
        return false;
    return true;
}

unsigned ParseUnsigned(const std::string& text) {
    const long long value = ParseInteger(text.c_str());
    if (value < 0) return 0;
    return value > static_cast<long long>(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(value);
}

// The text a saved key gets; false for keys that are not saved. written is the element's
// text: a saved key whose written text reads as the value in force keeps it ("yes" for a
// fullscreen still off stays "yes").
bool SavedText(const EngineState& s, const std::string& key, const std::string& written,
               std::string& text) {
    if (key == "width")
        text = ParseUnsigned(written) == s.width ? written : std::to_string(s.width);
    else if (key == "height")
        text = ParseUnsigned(written) == s.height ? written : std::to_string(s.height);
    else if (key == "fullscreen")
        text = (written == "true") == s.fullscreen ? written : s.fullscreen ? "true" : "false";
    else if (key == "continueFrom")
        text = s.continueFrom;
    else if (key == "unlocked")
        text = ParseInt(written.c_str()) == s.unlocked ? written : std::to_string(s.unlocked);
    else
        return false;
    return true;
}

// The default settings file, read once: its values lie under the per-user ones, and a first run
// copies its text. False, with the reason printed, when it cannot be used.
bool ReadDefaultSettings(const std::string& path, XmlFile& file, std::string& text) {
    std::string reason;
    if (ReadWholeFile(path, text, &reason) != FileRead::Ok) {
        std::fprintf(stderr, "%s: the default settings cannot be read (%s)\n", path.c_str(),
                     reason.c_str());
        return false;
    }
    if (!file.Parse(text, path, XmlFile::Mode::KeepMarkup)) {
        std::fprintf(stderr, "%s\n", file.error().c_str());
        return false;
    }
    return true;
}

// First run: the per-user file starts as a copy of the default one.
bool CopyDefaultSettings(const std::string& text, const std::string& settingsPath,
                         std::string& error) {
    std::error_code made;
    fs::create_directories(fs::path(settingsPath).parent_path(), made);
    if (made) {
        error = settingsPath + ": the settings folder cannot be made (" + made.message() + ")";
        return false;
    }
    return WriteFileAtomically(settingsPath, text, &error);
}

// How many settings the file gave.
int ApplySettings(EngineState& s, const XmlFile& file) {
    int applied = 0;
    for (auto* child = FirstElement(file.root()); child; child = NextElement(child)) {
        if (HasPropertyKey(child) && ApplySetting(s, child, file.path())) ++applied;
    }
    return applied;
}

}  // namespace

std::string EngineState::PerUserSettingsPath() {
    std::string documents = DocumentsFolder();
    if (documents.empty()) return {};
    return (fs::path(documents) / "Glimmets" / "config.xml").string();
}

EngineState::EngineState(const std::string& defaultPath) : defaultSettingsPath(defaultPath) {
    try {
        ReadSettings();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: %s\n", e.FullPath().c_str(), e.Message().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", settingsPath.c_str(), e.what());
    }
    windowedWidth = width;
    windowedHeight = height;
}

void EngineState::ReadSettings() {
    // The default file's values stand wherever the per-user file cannot be used, so the game
    // still finds its world and data folders.
    XmlFile defaults;
    std::string defaultText;
    const bool haveDefaults = ReadDefaultSettings(defaultSettingsPath, defaults, defaultText);
    if (haveDefaults) ApplySettings(*this, defaults);
    fallback = Fallback{width, height, xmlFolder, worldFile};
    const char* const standing =
        haveDefaults ? "the default settings apply" : "the built-in settings apply";

    settingsPath = PerUserSettingsPath();
    if (settingsPath.empty()) {
        std::fprintf(stderr, "no documents folder: %s; settings are neither read nor kept\n",
                     standing);
        return;
    }
    RemoveStaleTemporaries(settingsPath);
    std::error_code error;
    if (!fs::exists(settingsPath, error)) {
        firstRun = true;
        // Without a usable default file nothing is created, so a later run with a good file in
        // place still copies it.
        if (haveDefaults) MakeSettingsFile(defaultText, standing);
        return;
    }
    XmlFile file;
    if (file.Load(settingsPath, XmlFile::Mode::KeepMarkup)) {
        if (ApplySettings(*this, file) == 0) {
            const std::string root(file.root()->name(), file.root()->name_size());
            KeepSettingsFile(settingsPath + ": holds no settings (root element <" + root + ">)",
                             standing);
        } else if (IsWriteProtected(settingsPath)) {
            settingsFileKept = true;
            std::fprintf(stderr, "%s: is read-only; its settings are not saved\n",
                         settingsPath.c_str());
        }
        return;
    }
    // Whatever the player keeps in a file that cannot be read is still in it: never replace
    // what was not read.
    if (file.problem() == XmlFile::Problem::CannotRead) {
        KeepSettingsFile(file.error(), standing);
        return;
    }
    std::fprintf(stderr, "%s\n", file.error().c_str());
    if (!MoveAsideBadSettings(settingsPath)) {
        settingsFileKept = true;
        return;
    }
    // As on a first run: a good file is made from the default one.
    firstRun = true;
    if (haveDefaults) MakeSettingsFile(defaultText, standing);
}

void EngineState::MakeSettingsFile(const std::string& defaultText, const char* standing) {
    std::string error;
    if (CopyDefaultSettings(defaultText, settingsPath, error)) return;
    // Said once: the saves of this run would fail alike.
    settingsFileKept = true;
    std::fprintf(stderr, "%s; %s and are not saved\n", error.c_str(), standing);
}

void EngineState::KeepSettingsFile(const std::string& problem, const char* standing) {
    settingsFileKept = true;
    std::fprintf(stderr, "%s; %s and the file is left as it is\n", problem.c_str(), standing);
}

void EngineState::SaveSettings() {
    if (settingsPath.empty() || settingsFileKept) return;
    try {
        XmlFile file;
        if (!file.Load(settingsPath, XmlFile::Mode::KeepMarkup)) {
            std::error_code error;
            const bool exists = fs::exists(settingsPath, error);
            if (exists && file.problem() == XmlFile::Problem::CannotRead) {
                std::fprintf(stderr, "%s; settings not saved, the file is left as it is\n",
                             file.error().c_str());
                return;
            }
            if (exists) {
                std::fprintf(stderr, "%s\n", file.error().c_str());
                if (!MoveAsideBadSettings(settingsPath)) return;
            }
            // A file moved aside or gone is written anew from the default settings.
            if (!file.Load(defaultSettingsPath, XmlFile::Mode::KeepMarkup)) {
                std::fprintf(stderr, "%s: settings not saved (%s)\n", settingsPath.c_str(),
                             file.error().c_str());
                return;
            }
        }
        for (auto* child = FirstElement(file.root()); child; child = NextElement(child)) {
            std::string text;
            const std::string written = ReadText(child);
            if (HasPropertyKey(child) && SavedText(*this, PropertyKey(child), written, text) &&
                text != written) {
                SetText(file.document(), child, text);
            }
        }
        std::error_code error;
        fs::create_directories(fs::path(settingsPath).parent_path(), error);
        WriteFileAtomically(settingsPath, XmlToString(&file.document()));
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: settings not saved: %s\n", settingsPath.c_str(),
                     e.Message().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: settings not saved: %s\n", settingsPath.c_str(), e.what());
    }
}

void EngineState::SaveProgress() {
    if (const RoomView* rooms = Rooms::Get()) {
        int room = rooms->CurrentRoomIndex();
        if (room >= kFirstContinueRoom && room <= kLastContinueRoom && room != kNoContinueRoom) {
            continueFrom = rooms->CurrentRoomName();
        }
        if (room > unlocked) unlocked = room;
    }
    SaveSettings();
}

}  // namespace Orvane
