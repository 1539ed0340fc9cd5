#pragma once
// A scratch folder with its own default settings file and documents folder, so a run never
// touches the user's settings. The game refuses to start without a world: default settings
// that name none get a world of one empty room in the scratch folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../core/FileText.h"

namespace Orvane::testing {

class ScratchSettings {
public:
    explicit ScratchSettings(const std::string& defaults) {
        char pattern[] = "/tmp/glimmets-main-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Data");
        std::filesystem::create_directories(root + "/docs");
        defaultsPath = root + "/Data/defaultConfig.xml";
        std::ofstream(defaultsPath) << WithAWorld(defaults);
        userPath = root + "/docs/Glimmets/config.xml";
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        if (old) oldDocuments_ = old, hadDocuments_ = true;
        setenv("XDG_DOCUMENTS_DIR", (root + "/docs").c_str(), 1);
    }
    ~ScratchSettings() {
        if (hadDocuments_)
            setenv("XDG_DOCUMENTS_DIR", oldDocuments_.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string UserFile() const { return OrvaneTest::ReadFile(userPath); }

    std::string root, defaultsPath, userPath;
    // The room of the world given to settings without one.
    static constexpr const char* kEmptyRoom = "empty";

private:
    std::string WithAWorld(const std::string& defaults) const {
        const size_t end = defaults.rfind("</");
        if (defaults.find("\"loadXML\"") != std::string::npos || end == std::string::npos)
            return defaults;
        const std::string xml = root + "/Data/EmptyWorld/";
        std::filesystem::create_directories(xml);
        std::ofstream(xml + "World.xml")
            << "<World><Settings><Setting key=\"firstRoom\">" << kEmptyRoom
            << "</Setting></Settings><Rooms><Room name=\"" << kEmptyRoom
            << "\"><Property key=\"data\">Empty.xml</Property></Room></Rooms></World>\n";
        std::ofstream(xml + "Empty.xml") << "<Room><Properties/><Objects/></Room>\n";
        return defaults.substr(0, end) + "\t<setting key=\"xml\">" + xml +
               "</setting>\n\t<setting key=\"loadXML\">World.xml</setting>\n" +
               defaults.substr(end);
    }

    std::string oldDocuments_;
    bool hadDocuments_ = false;
};

// Default settings written with tabs, so a file printed back by the game is told apart.
inline std::string DefaultSettings(const std::string& extra = std::string()) {
    return "<?xml version=\"1.0\"?>\n<settings>\n"
           "\t<setting key=\"width\">320</setting>\n"
           "\t<setting key=\"height\">240</setting>\n"
           "\t<setting key=\"title\">Glimmets Test Run</setting>\n"
           "\t<setting key=\"fullscreen\">false</setting>\n"
           "\t<setting key=\"fps\">60</setting>\n" +
           extra + "</settings>\n";
}

}  // namespace Orvane::testing
