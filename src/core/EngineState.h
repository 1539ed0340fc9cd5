#pragma once
// The process-wide flags and the settings block that many parts of the game read and write.
// Orvane::Engine (main/) holds the subsystems on top of this; code below main/ reaches the
// flags and settings through gEngine.

#include <cstdint>
#include <string>

namespace Orvane {

class EngineState {
public:
    // Flags.
    bool editorOpen = false;
    // Set by the editor: at the end of the frame the main loop does what the editor key does
    // (closes the editor, saving, or opens it), so a change reloads the room.
    bool editorKeyRequest = false;
    bool fullscreen = false;  // `fullscreen` setting; the window rewrites it on a mode change
    int pauseLevel = 0;       // objects below this level are held still
    bool logging = false;     // `logging` setting
    bool debugDrawing = false;

    // Settings block.
    unsigned width = 400;
    unsigned height = 300;
    unsigned windowedWidth = 400;
    unsigned windowedHeight = 300;
    std::string title = "Orvane Engine";
    // The built-in folders and world are the shipped ones, so that a start whose settings
    // files name none still has a world to play.
    std::string graphicsFolder = "Data/Graphics/";  // `graphics`
    std::string audioFolder = "Data/Audio/";        // `audio`
    std::string xmlFolder = "Data/XML/";            // `xml`
    std::string worldFile = "World.xml";            // `loadXML`
    std::string settingsPath;         // full path of the per-user settings file; empty: none
    std::string defaultSettingsPath;  // copied on the first run; the template for saving
    uint16_t fps = 60;
    bool running = false;
    bool paused = false;
    bool requestedPause = false;
    int pendingPauseLevel = -1;  // -1: none
    bool debug = false;
    bool firstRun = false;
    int unlocked = 0;
    bool uniquePerUser = true;
    std::string version = "pre-Beta";
    std::string continueFrom;
    // The per-user file is not written this run: it exists but cannot be used (unreadable, a
    // folder, no settings in it, read-only), or it could not be made. The reason was printed
    // once, at start.
    bool settingsFileKept = false;

    // What the default settings file gives (the built-in values where it gives none or cannot
    // be read), for a per-user value that turns out unusable: the window size, and the world
    // with its XML folder.
    struct Fallback {
        unsigned width = 400;
        unsigned height = 300;
        std::string xmlFolder;
        std::string worldFile;
    } fallback;

    EngineState() = default;
    // Sets the defaults, the built-in ones overlaid by those of the default settings file,
    // copies the default file to the per-user file on the first run (and after moving aside a
    // per-user file that does not parse) and reads the per-user file over them. Never fails:
    // every failure leaves the defaults. Temporary files of earlier saves whose process is
    // gone are removed.
    explicit EngineState(const std::string& defaultSettingsPath);

    // Rewrites the saved keys (width, height, fullscreen, continueFrom, unlocked) in the
    // per-user settings file. A key whose text still reads as the value in force is left as
    // it is written.
    void SaveSettings();
    // Records progress for the current room and saves.
    void SaveProgress();

    // The per-user settings file: the documents folder + "/Glimmets/config.xml"; empty when
    // there is no documents folder.
    static std::string PerUserSettingsPath();

    std::string GetTitle() const { return title; }
    std::string GetVersion() const { return version; }

private:
    void ReadSettings();
    void MakeSettingsFile(const std::string& defaultText, const char* standing);
    void KeepSettingsFile(const std::string& problem, const char* standing);
};

extern EngineState* gEngine;

// The engine's pause level, 0 without an engine.
inline int CurrentPauseLevel() {
    return gEngine ? gEngine->pauseLevel : 0;
}

}  // namespace Orvane
