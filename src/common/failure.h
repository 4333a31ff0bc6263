#pragma once
// The one way a failure travels, from the file system or the database up to the window that
// shows it: a Failure is a code for the callers that act on its kind and its words for the
// learner (Japanese). A call that gives nothing back returns a Status (ok, or a Failure); a call
// that gives a value returns an Expected<T> (the value, or a Failure). All three are
// [[nodiscard]], so a failure is never dropped unseen. The words are made where the failure
// happens and only wrapped on the way up (which file, what was kept); the code stays.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace yubimaru {

// The kinds of failure some caller acts on; everything else is Other.
enum class FailureCode {
    Other,
    Cancelled,  // the learner stopped it: nothing to explain
};

class [[nodiscard]] Failure {
public:
    explicit Failure(std::string words, FailureCode code = FailureCode::Other)
        : code_(code), words_(std::move(words)) {}

    FailureCode code() const { return code_; }
    const std::string& words() const { return words_; }

    // The same failure told in other words (a caller naming the file around a lower step's words).
    Failure reworded(std::string words) const { return Failure(std::move(words), code_); }

private:
    FailureCode code_;
    std::string words_;
};

class [[nodiscard]] Status {
public:
    Status() = default;                                        // ok
    Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT(*-explicit-*)

    bool ok() const { return !failure_; }
    // Only when not ok().
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

template <typename T>
class [[nodiscard]] Expected {
public:
    // Anything a T is made of, as a return statement gives it.
    template <typename U = T, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                          !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
                                                          !std::is_same_v<std::remove_cvref_t<U>, Expected>>>
    Expected(U&& value) : held_(std::in_place_index<0>, std::forward<U>(value)) {}    // NOLINT(*-explicit-*)
    Expected(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT(*-explicit-*)

    bool ok() const { return held_.index() == 0; }
    // Only when ok().
    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    // Only when not ok().
    const Failure& failure() const { return std::get<1>(held_); }
    // ok(), or the failure: for a caller that only passes the failure on.
    Status status() const { return ok() ? Status() : Status(failure()); }

private:
    std::variant<T, Failure> held_;
};

}  // namespace yubimaru
