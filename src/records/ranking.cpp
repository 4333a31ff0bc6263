#include "records/ranking.h"

#include "common/number_format.h"

namespace yubimaru {
namespace {

bool takesPlace(const RankEntry& entry, double t) { return entry.time == 0 || t < entry.time; }

}  // namespace

void Ranking::insertTime(double t) {
    newRecord_ = false;
    // A time of 0 is how the table marks an empty place: such a time cannot be a record.
    if (t <= 0) return;
    int position = -1;
    for (int i = 0; i < placeCount && position < 0; ++i) {
        if (takesPlace(places_[i], t)) position = i;
    }
    if (position < 0) return;

    newRecord_ = true;
    newRecordPos_ = static_cast<std::int16_t>(position);
    for (int i = placeCount - 2; i >= position; --i) places_[i + 1] = places_[i];
    places_[position] = RankEntry{"", t};
}

void Ranking::setName(const std::string& name) { places_.at(newRecordPos_).name = name; }

void Ranking::clear() { places_.fill(RankEntry{}); }

void Ranking::replacePlaces(const Places& places, std::optional<int> recordPlace) {
    places_ = places;
    if (!newRecord_) return;
    newRecord_ = recordPlace.has_value();
    if (recordPlace) newRecordPos_ = static_cast<std::int16_t>(*recordPlace);
}

std::string Ranking::timeText(int i) const {
    const double time = places_.at(i).time;
    return time > 0 ? formatNumber(time, "####0.0") : std::string();
}

}  // namespace yubimaru
