#pragma once
// The learner's own sentences ("MySentences.txt" in the working folder), in the format of the
// bundled sentence list, so the learner may also edit them by hand. Saving writes the file
// whole through the safe file access; it never writes over a file it cannot read, nor one
// that changed since the learner was asked what to do with it.

#include <filesystem>
#include <optional>
#include <string>

#include "common/failure.h"
#include "common/file_access.h"
#include "practice/sentence.h"

namespace yubimaru {

inline constexpr const char* ownSentencesFileName = "MySentences.txt";

// What saving does with the sentences already in the file.
enum class SaveChoice { Add, Replace };

// `sentence` as a line of the sentence list, without its line end: "天気|てんき が いい 。".
std::string sentenceLine(const Sentence& sentence);

class OwnSentenceFile {
public:
    OwnSentenceFile(std::filesystem::path file, const FileAccess& files);

    const std::filesystem::path& path() const { return file_; }
    // The version there now; nothing when there is no file.
    std::optional<FileStamp> stamp() const;
    // The sentences in the file; when there is none, says how to make it.
    Expected<SentenceList> read() const;
    // Adds `sentences` to the file or puts them in place of what it holds (a new file is made
    // either way). `seen` is the version the learner was asked about (nothing: there was no
    // file): a file that changed since, that cannot be read or that its reader refuses is left
    // as it is. Sentences a reader would refuse are refused before anything is written.
    Status save(const SentenceList& sentences, SaveChoice choice, const std::optional<FileStamp>& seen) const;

private:
    std::filesystem::path file_;
    const FileAccess& files_;
};

}  // namespace yubimaru
