#pragma once
// The uniform draw behind the timed mode's key choice, injected so tests can script it.

#include <random>

namespace yubimaru {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform value in [0, 1).
    virtual double next() = 0;
};

// The program's generator, seeded once at start-up (with the time of day, which the
// platform reads).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(double seed);
    double next() override;

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

}  // namespace yubimaru
