#pragma once
// "Options.conf": what the program remembers from one start to the next besides "Key.conf",
// whose format stays as it is. One choice a line, `name=value`: the kind of question (`kind=keys`,
// `kind=kana`, `kind=words` or `kind=sentences`), the sentence strip's options (`reading=yes`,
// `romaji=yes`, `exam=no`, `examMinutes=1`, `sentences=bundled` or `sentences=own`), and what else
// the program keeps by name; a file of an older version, with a kind alone, gives the strip its
// first options. A choice that cannot be read
// is its default, without a word: forgetting it costs the learner one click. A file that is there
// but cannot be read is never written over, and lines this program does not know are kept as they
// are. A symbolic link in the file's place is read through but never written, nor what it points
// to: a choice is then not kept, and remember() and set() say why.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "common/file_access.h"
#include "practice/question_kind.h"
#include "ui/strip_options.h"

namespace yubimaru {

class OptionsFile {
public:
    // `files` must outlive this object.
    OptionsFile(std::filesystem::path file, const FileAccess& files);

    // The kind remembered: キー when the file is missing, cannot be read, or names no kind known.
    // The strip's options are read with it (stripOptions).
    QuestionKind load();
    // The sentence strip's options as loaded or last remembered; each one the file does not
    // give readably is its default.
    const StripOptions& stripOptions() const { return strip_; }

    // Remembers `kind`, writing the whole file in one step when it changes what was loaded or
    // last remembered. Writes nothing before load(), nor over a file load() could not read.
    Status remember(QuestionKind kind);
    // Remembers the strip's options likewise.
    Status remember(const StripOptions& options);

    // The value of the first `key=` line loaded or last written, without the blanks around it;
    // empty when there is none.
    std::string value(std::string_view key) const;
    // Makes the `key` line say `value` (an empty value takes the line out), writing the whole file
    // in one step when that changes it. Writes nothing before load(), nor over a file load()
    // could not read.
    Status set(std::string_view key, std::string_view value);

private:
    Status write(std::string bytes);

    std::filesystem::path file_;
    const FileAccess& files_;
    bool writable_ = false;
    std::string bytes_;  // the file as last read or written; empty when there was none
    QuestionKind kind_ = QuestionKind::Keys;
    StripOptions strip_;
};

}  // namespace yubimaru
