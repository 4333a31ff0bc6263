#include "platform/code_page_932.h"

#include <gtest/gtest.h>

#include <string>

namespace yubimaru {
namespace {

struct CodecCase {
    const char* label;
    std::string text;   // UTF-8
    std::string bytes;  // code page 932
};

class Cp932Encode : public testing::TestWithParam<CodecCase> {};

TEST_P(Cp932Encode, WritesTheBytesWindowsWrites) { EXPECT_EQ(Cp932Codec().encode(GetParam().text), GetParam().bytes); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932Encode,
    testing::Values(
        CodecCase{"Ascii", "Abc 1,2", "Abc 1,2"},
        CodecCase{"Kanji", "山田", "\x8E\x52\x93\x63"},
        CodecCase{"HalfWidthKana", "ﾀﾛｳ", "\xC0\xDB\xB3"},
        CodecCase{"FullWidthTilde", "～", "\x81\x60"},
        CodecCase{"WaveDashAsWindowsMapsIt", "〜", "\x81\x60"},
        CodecCase{"CircledDigit", "①", "\x87\x40"},
        CodecCase{"FullWidthQuote", "＂", "\xFA\x57"},
        CodecCase{"EmojiIsOneQuestionMark", "a😀b", "a?b"},
        CodecCase{"EachMissingCharacterIsOneQuestionMark", "😀é\xE2\x80\x8B", "???"},
        CodecCase{"BrokenUtf8ByteByByte", "x\xFF\xC3", "x??"},
        CodecCase{"EmptyText", "", ""}),
    [](const testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.label); });
// clang-format on

class Cp932Decode : public testing::TestWithParam<CodecCase> {};

TEST_P(Cp932Decode, ReadsCharactersAndMarksBadBytes) {
    EXPECT_EQ(Cp932Codec().decode(GetParam().bytes), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp932Decode,
    testing::Values(
        CodecCase{"Kanji", "山田　太郎", "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59"},
        CodecCase{"TildeAndCircledDigit", "～①", "\x81\x60\x87\x40"},
        CodecCase{"NecAndIbmDuplicatesReadAlike", "纊纊", "\xED\x40\xFA\x5C"},
        CodecCase{"ByteOutsideThePage", "a\uFFFDb", "a\x80" "b"},
        CodecCase{"UnassignedPairIsOneCharacter", "\uFFFDx", "\x85\x40x"},
        CodecCase{"LeadByteAtTheEnd", "a\uFFFD", "a\x81"},
        CodecCase{"LeadByteBeforeAnAsciiControl", "\uFFFD\n", "\x81\n"}),
    [](const testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.label); });
// clang-format on

}  // namespace
}  // namespace yubimaru
