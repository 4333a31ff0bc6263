// Decoding sound files within the length and size limits, and the cache of decoded files: real
// files on disk, no sound server needed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sound_clip.h"
#include "platform/sox_files.h"
#include "support/sound_test_support.h"

namespace yubimaru {
namespace {

using test::SoxTone;
constexpr auto streamedFlac = test::SoxFormat::StreamedFlac;

double seconds(const SoundClip& clip) { return std::chrono::duration<double>(clip.length()).count(); }

TEST(DecodeSoundFileTest, SoundsPastTheLengthOrSizeLimitAreRefused) {
    struct Case {
        const char* name;
        SoxTone tone;
        std::optional<double> decodedSeconds;  // nullopt: refused
        double keep = 1;                       // the part of the file left, to cut its end off
    };
    // 8 channels at 96 kHz pass the 16 MiB limit after about 5.5 s.
    const Case cases[] = {
        {"nine_seconds.wav", {44100, 1, 9}, 9},
        {"ten_seconds.wav", {8000, 1, 10}, 10},
        {"just_over_ten_seconds.wav", {8000, 1, 10.01}, std::nullopt},
        {"ten_minutes.wav", {8000, 1, 600}, std::nullopt},
        {"five_minutes.flac", {8000, 2, 300}, std::nullopt},
        {"streamed_minute.flac", {8000, 1, 60, streamedFlac}, std::nullopt},
        {"streamed_nine_seconds.flac", {44100, 2, 9, streamedFlac}, 9},
        {"eight_channels_nine_seconds.flac", {48000, 8, 9}, 9},
        {"eight_channels_six_seconds.wav", {96000, 8, 6}, std::nullopt},
        {"eight_channels_streamed.flac", {96000, 8, 20, streamedFlac}, std::nullopt},
        {"cut_to_a_ninth.flac", {44100, 1, 9}, 1, 1.0 / 9},
    };
    const test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        test::writeSoxTone(path, c.tone);
        if (c.keep < 1) {
            const auto size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(size) * c.keep));
        }

        const auto clip = decodeSoundFile(path.string());
        if (!c.decodedSeconds) {
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->rate, c.tone.rate);
        EXPECT_EQ(clip->channels, c.tone.channels);
        EXPECT_NEAR(seconds(*clip), *c.decodedSeconds, 0.15);
        // Room reserved from a header that stated more than the file held is given back.
        EXPECT_EQ(clip->samples.capacity(), clip->samples.size());
    }
}

class SoundClipCacheTest : public testing::Test {
protected:
    std::string tone(const std::string& name, double length) {
        const auto path = folder_ / name;
        test::writeToneWav(path, {44100, 1, 0, length, 0.5, 440});
        return path.string();
    }

    test::TempFolder folder_;
};

TEST_F(SoundClipCacheTest, UnchangedFileIsNotReadAgain) {
    const auto path = tone("a.wav", 0.2);
    SoundClipCache cache(2);
    const auto first = cache.clipFor(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.clipFor(path), first);
}

TEST_F(SoundClipCacheTest, ChangedFileIsReadAgainAndItsOldSamplesAreFreed) {
    const auto path = tone("a.wav", 0.2);
    SoundClipCache cache(2);
    std::weak_ptr<const SoundClip> old = cache.clipFor(path);
    ASSERT_FALSE(old.expired());

    tone("a.wav", 0.4);
    const auto changed = cache.clipFor(path);
    ASSERT_NE(changed, nullptr);
    EXPECT_NEAR(seconds(*changed), 0.4, 0.01);
    EXPECT_TRUE(old.expired()) << "the replaced sound's samples are still held";
    EXPECT_EQ(cache.size(), 1U);
}

TEST_F(SoundClipCacheTest, FileThatWentAwayOrTurnedBadDropsItsClip) {
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
        {"emptied", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 0); }},
        {"lengthened past the limit",
         [](const std::filesystem::path& p) {
             test::writeSoxTone(p, {8000, 1, 20});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tone("a.wav", 0.2);
        SoundClipCache cache(2);
        std::weak_ptr<const SoundClip> old = cache.clipFor(path);
        ASSERT_FALSE(old.expired());

        c.spoil(path);
        EXPECT_EQ(cache.clipFor(path), nullptr);
        EXPECT_TRUE(old.expired()) << "the spoilt file's samples are still held";
    }
}

TEST_F(SoundClipCacheTest, KeepsOnlyTheLastPathsPlayed) {
    const auto a = tone("a.wav", 0.2);
    const auto b = tone("b.wav", 0.2);
    const auto c = tone("c.wav", 0.2);
    SoundClipCache cache(2);
    std::weak_ptr<const SoundClip> clipA = cache.clipFor(a);
    std::weak_ptr<const SoundClip> clipB = cache.clipFor(b);
    cache.clipFor(a);  // a is now the more recent of the two
    std::weak_ptr<const SoundClip> clipC = cache.clipFor(c);

    EXPECT_EQ(cache.size(), 2U);
    EXPECT_FALSE(clipA.expired());
    EXPECT_TRUE(clipB.expired()) << "the path played longest ago is still held";
    EXPECT_FALSE(clipC.expired());
}

}  // namespace
}  // namespace yubimaru
