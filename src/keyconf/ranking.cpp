#include "keyconf/ranking.h"

#include "common/number_format.h"

namespace yubimaru {
namespace {

bool takesPlace(const RankEntry& entry, double t) { return entry.time == 0 || t < entry.time; }

}  // namespace

std::optional<int> Ranking::insertTime(double t) {
    // A time of 0 is how the table marks an empty place: such a time cannot be a record.
    if (t <= 0) return std::nullopt;
    int position = -1;
    for (int i = 0; i < placeCount && position < 0; ++i) {
        if (takesPlace(places_[i], t)) position = i;
    }
    if (position < 0) return std::nullopt;

    for (int i = placeCount - 2; i >= position; --i) places_[i + 1] = places_[i];
    places_[position] = RankEntry{"", t};
    return position;
}

void Ranking::setName(int i, const std::string& name) { places_.at(i).name = name; }

void Ranking::clear() { places_.fill(RankEntry{}); }

std::string Ranking::timeText(int i) const {
    const double time = places_.at(i).time;
    return time > 0 ? formatNumber(time, "####0.0") : std::string();
}

}  // namespace yubimaru
