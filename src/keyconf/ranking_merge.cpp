#include "keyconf/ranking_merge.h"

#include <algorithm>
#include <vector>

namespace yubimaru {
namespace {

bool sameEntry(const RankEntry& a, const RankEntry& b) { return a.time == b.time && a.name == b.name; }

// The entries of `theirs` that `base` did not hold, counted as a multiset: a name with the same
// time twice in `theirs` and once in `base` is one new entry.
std::vector<RankEntry> entriesAdded(const Ranking::Places& base, const Ranking::Places& theirs) {
    std::vector<RankEntry> unmatched;
    for (const RankEntry& entry : base) {
        if (entry.time > 0) unmatched.push_back(entry);
    }
    std::vector<RankEntry> added;
    for (const RankEntry& entry : theirs) {
        if (entry.time <= 0) continue;
        const auto known = std::find_if(unmatched.begin(), unmatched.end(),
                                        [&](const RankEntry& old) { return sameEntry(old, entry); });
        if (known != unmatched.end()) {
            unmatched.erase(known);
        } else {
            added.push_back(entry);
        }
    }
    return added;
}

struct Candidate {
    RankEntry entry;
    bool followed = false;
};

}  // namespace

MergedPlaces mergePlaces(const Ranking::Places& ours, std::optional<int> ourRecord, const Ranking::Places& base,
                         const Ranking::Places& theirs) {
    std::vector<Candidate> candidates;
    for (int i = 0; i < Ranking::placeCount; ++i) {
        if (ours[i].time > 0) candidates.push_back({ours[i], ourRecord == i});
    }
    for (const RankEntry& entry : entriesAdded(base, theirs)) candidates.push_back({entry, false});
    // Stable: at equal times ours stay first, each side in its own order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.entry.time < b.entry.time; });

    MergedPlaces merged;
    const int kept = std::min<int>(Ranking::placeCount, static_cast<int>(candidates.size()));
    for (int i = 0; i < kept; ++i) {
        merged.places[i] = candidates[i].entry;
        if (candidates[i].followed) merged.recordPlace = i;
    }
    return merged;
}

}  // namespace yubimaru
