#pragma once
// Where a list of questions ("words.txt", "sentences.txt") is read from: the list shipped with
// the program, in the data folder the launcher names, or the learner's own list of the same name
// in the working folder. Launchers before this one copied "words.txt" into the working folder at
// the first start and never again; such a copy, unchanged, is not the learner's, so a later
// version's shipped list takes its place. A copy is told by its bytes: those of the shipped list
// or of a list shipped before.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/file_access.h"

namespace yubimaru {

// A version of a shipped list, by its size and the FNV-1a hash of its bytes.
struct ShippedVersion {
    std::uint64_t size;
    std::uint64_t hash;
};

// Every "words.txt" ever shipped, as an older launcher may have copied it. A new version of
// data/words.txt adds its row here (a test checks that the shipped one has its row); no row is
// ever removed.
inline constexpr ShippedVersion shippedWordLists[] = {
    {8650, 0xe486ab5715753996},  // the first list, 458 words
};

// "sentences.txt" was never copied into the working folder: one there is the learner's.
inline constexpr std::span<const ShippedVersion> shippedSentenceLists{};

// The 64-bit FNV-1a hash of `bytes`.
std::uint64_t fnv1aHash(std::string_view bytes);

struct QuestionListFile {
    std::filesystem::path path;
    bool learners = false;  // the learner's own list in the working folder
};

// The file to read the list `name` from. `name` in the working folder is the learner's when
// anything stands there, a link that leads nowhere or a file that cannot be read included,
// unless its bytes are the shipped list's or those of one of `shippedBefore`. Otherwise the list
// in `shippedFolder`. Without a shipped folder (the program started without its launcher) the
// working folder's list is read whatever it holds, and counts as no one's own.
QuestionListFile questionListFile(std::string_view name, const std::filesystem::path& shippedFolder,
                                  std::span<const ShippedVersion> shippedBefore, const FileAccess& files);

}  // namespace yubimaru
