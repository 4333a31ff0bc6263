#pragma once
// The ten best times of finished timed runs, with a name for each.

#include <array>
#include <optional>
#include <string>

namespace yubimaru {

struct RankEntry {
    std::string name;  // UTF-8, may be empty
    double time = 0;   // seconds; 0 marks an empty place
};

class Ranking {
public:
    static constexpr int placeCount = 10;
    using Places = std::array<RankEntry, placeCount>;

    // Offers a finished run's time: it takes the lowest place whose time is greater or
    // which is empty, below any equal times; the entries from there on move down one
    // place and the last one drops out. The new place starts with an empty name. A time of
    // 0 or less takes no place. Returns the place taken (0 for the best), or none.
    std::optional<int> insertTime(double t);
    // Names place i (0..9).
    void setName(int i, const std::string& name);
    // Empties every place.
    void clear();
    // Takes the places of a merge (see mergePlaces).
    void replacePlaces(const Places& places) { places_ = places; }
    // The place's time with one decimal, or the empty text for an empty place.
    std::string timeText(int i) const;

    const Places& places() const { return places_; }
    Places& places() { return places_; }

private:
    Places places_{};
};

}  // namespace yubimaru
