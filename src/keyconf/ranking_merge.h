#pragma once
// Two rankings brought together when "Key.conf" was changed behind the program (a backup put
// back, a sync tool): the places the program holds, and those of the changed file. A record
// made on either side is kept, none is counted twice, and the ten best times of both stay.

#include <optional>

#include "keyconf/ranking.h"

namespace yubimaru {

struct MergedPlaces {
    Ranking::Places places{};
    // Where the place `ourRecord` named went, or nothing when it fell out of the ten.
    std::optional<int> recordPlace;
};

// `base` is the file as the program last read or wrote it, `theirs` the file as it is now, and
// `ours` the program's places: the merge is `ours` and every entry of `theirs` that `base` did
// not hold (an entry is its name and its time, compared exactly, so pass places as the file
// gives them back). Entries `theirs` dropped are kept: a record is never lost to an older
// file. The entries are ordered by time, ours before theirs at equal times, and the first ten
// are kept. `ourRecord` is a place of `ours` to follow, as the record awaiting its name.
MergedPlaces mergePlaces(const Ranking::Places& ours, std::optional<int> ourRecord, const Ranking::Places& base,
                         const Ranking::Places& theirs);

}  // namespace yubimaru
