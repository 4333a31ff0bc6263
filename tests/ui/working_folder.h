#pragma once
// A private working folder for a test, and "Key.conf" as the program writes it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yubimaru::testing {

// A fresh folder that is the working folder while the object lives.
class WorkingFolder {
public:
    WorkingFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "yubimaru-window-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    std::filesystem::path file(std::string_view name) const { return path_ / name; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }

    std::string read(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// "Key.conf" as the program writes it: ten places of name and time, then the count.
// Names are given in the file's code page.
inline std::string keyConf(const std::vector<std::pair<std::string, std::string>>& places, std::string_view count) {
    std::string text;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool given = i < places.size();
        text += (given ? places[i].first : std::string()) + "\r\n";
        text += (given ? places[i].second : std::string(" 0 ")) + "\r\n";
    }
    text += std::string(count) + "\r\n";
    return text;
}

}  // namespace yubimaru::testing
