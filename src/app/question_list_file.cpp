#include "app/question_list_file.h"

#include <algorithm>
#include <system_error>

namespace yubimaru {
namespace {

// As large as the list readers take; a larger file is no copy of a shipped list.
constexpr std::size_t maxListSize = std::size_t{4} << 20;

// Anything at `file` itself, a link included whether or not it leads anywhere.
bool somethingAt(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    // A folder that refuses a look leaves it unknown: the list there is taken as the learner's,
    // and its reader says why it cannot be read.
    return error ? error != std::errc::no_such_file_or_directory : std::filesystem::exists(status);
}

bool isShippedCopy(const std::filesystem::path& file, const std::filesystem::path& shipped,
                   std::span<const ShippedVersion> shippedBefore, const FileAccess& files) {
    const auto mine = files.readSmallFile(file, maxListSize);
    if (!mine.ok()) return false;
    const std::string& bytes = mine.value().bytes;
    const auto current = files.readSmallFile(shipped, maxListSize);
    if (current.ok() && current.value().bytes == bytes) return true;
    const std::uint64_t hash = fnv1aHash(bytes);
    return std::ranges::any_of(shippedBefore, [&](const ShippedVersion& version) {
        return version.size == bytes.size() && version.hash == hash;
    });
}

}  // namespace

std::uint64_t fnv1aHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3;
    }
    return hash;
}

QuestionListFile questionListFile(std::string_view name, const std::filesystem::path& shippedFolder,
                                  std::span<const ShippedVersion> shippedBefore, const FileAccess& files) {
    const std::filesystem::path own(name);
    if (shippedFolder.empty()) return {own, false};
    const std::filesystem::path shipped = shippedFolder / name;
    if (somethingAt(own) && !isShippedCopy(own, shipped, shippedBefore, files)) return {own, true};
    return {shipped, false};
}

}  // namespace yubimaru
