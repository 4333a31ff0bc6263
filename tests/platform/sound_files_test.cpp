// The two sounds delivered with the program, as made by data/make_sounds.sh.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace yubimaru {
namespace {

struct ShippedSound {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

class ShippedSoundTest : public testing::TestWithParam<ShippedSound> {};

TEST_P(ShippedSoundTest, IsAnAudibleMono16BitWavOfTheRightLength) {
    const ShippedSound& sound = GetParam();
    const std::string path = std::string(YUBIMARU_DATA_DIR) + "/" + sound.file;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);

    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.channels, 1);
    EXPECT_TRUE(info.samplerate == 44100 || info.samplerate == 22050) << info.samplerate;
    EXPECT_EQ(read, info.frames);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GE(seconds, sound.minSeconds);
    EXPECT_LT(seconds, sound.maxSeconds);
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.3f) << "too quiet to hear";
    EXPECT_LT(peak, 0.99f) << "clipped";
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedSoundTest,
                         testing::Values(ShippedSound{"failed.wav", 0.05, 0.3},
                                         ShippedSound{"newrecord.wav", 1.0, 2.0}),
                         [](const testing::TestParamInfo<ShippedSound>& info) {
                             return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
                         });

}  // namespace
}  // namespace yubimaru
