#pragma once
// A learner's text as bytes, from a file or pasted, made UTF-8: UTF-8 as it is (without a byte
// order mark), anything else read as Shift_JIS in Windows' form (code page 932), told apart by
// whether the bytes are valid UTF-8. What cannot be a text is refused with the reason.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "common/file_access.h"
#include "keyconf/text_codec.h"

namespace yubimaru {

inline constexpr std::size_t largestText = std::size_t{1024} * 1024;  // bytes

// The text of `bytes`; refused when larger than largestText, holding a NUL byte (a binary
// file), neither UTF-8 nor code page 932, or without a character but spaces.
Expected<std::string> decodeText(std::string_view bytes, const TextCodec& cp932);

// The text of `file`, decoded by decodeText; a file larger than largestText is refused from
// its size, without being read. The errors name the file.
Expected<std::string> readTextFile(const std::filesystem::path& file, const FileAccess& files, const TextCodec& cp932);

}  // namespace yubimaru
