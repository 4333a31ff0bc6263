#pragma once
// The ten best times of finished timed runs, with a name for each.

#include <array>
#include <cstdint>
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
    // 0 or less takes no place.
    void insertTime(double t);
    // Names the place the last record took.
    void setName(const std::string& name);
    // Empties every place; the record flags stay as they are.
    void clear();
    // Takes the places of a merge (see mergePlaces); the last record is then at `recordPlace`,
    // or, when it fell out of the ten, no longer a record.
    void replacePlaces(const Places& places, std::optional<int> recordPlace);
    // The place's time with one decimal, or the empty text for an empty place.
    std::string timeText(int i) const;

    bool newRecord() const { return newRecord_; }
    std::int16_t newRecordPos() const { return newRecordPos_; }
    const Places& places() const { return places_; }
    Places& places() { return places_; }

private:
    Places places_{};
    bool newRecord_ = false;
    std::int16_t newRecordPos_ = 0;
};

}  // namespace yubimaru
