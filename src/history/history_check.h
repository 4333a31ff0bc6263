#pragma once
// SQLite's quick check of the whole "History.db", presses included, on a thread of its own
// with a connection of its own, started after the program is up: checking five years of
// presses takes over a second, which the start-up does not wait for. Damage found is handed
// to the store, which treats it as damage found at the opening (HistoryStore::setAsideDamaged).

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "history/file_identity.h"

namespace yubimaru {

struct HistoryDamage {
    FileIdentity file;   // the file checked
    std::string reason;  // for the message
};

class HistoryCheck {
public:
    explicit HistoryCheck(const std::filesystem::path& file);
    HistoryCheck(const HistoryCheck&) = delete;
    HistoryCheck& operator=(const HistoryCheck&) = delete;
    // Stops a check still running (within milliseconds) and waits for its thread.
    ~HistoryCheck();

    bool ended() const { return ended_.load(); }
    // Once ended: the damage found, if any. A file that could not be read (locked, gone) or a
    // check stopped early finds none.
    const std::optional<HistoryDamage>& damage() const { return damage_; }

private:
    void run(const std::filesystem::path& file);

    std::atomic<bool> stop_ = false;
    std::atomic<bool> ended_ = false;
    std::optional<HistoryDamage> damage_;  // written by the thread before ended_
    std::thread thread_;
};

}  // namespace yubimaru
