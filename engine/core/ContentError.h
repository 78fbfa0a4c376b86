#pragma once
// A fault in the game's content (missing file, unknown component, wrong field type, dangling
// reference). It stops the program with the file and the JSON path in the message.
#include <stdexcept>
#include <string>

namespace eng {

class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& jsonPath, const std::string& what)
        : std::runtime_error(Format(file, jsonPath, what)), file_(file), jsonPath_(jsonPath) {}

    const std::string& File() const { return file_; }
    const std::string& JsonPath() const { return jsonPath_; }

private:
    static std::string Format(const std::string& file, const std::string& jsonPath, const std::string& what) {
        std::string s = file;
        if (!jsonPath.empty()) s += ": " + jsonPath;
        return s + ": " + what;
    }
    std::string file_;
    std::string jsonPath_;
};

}  // namespace eng
