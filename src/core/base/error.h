#pragma once
// Errors are values: an operation that can fail returns Status (nothing or an
// error) or Result<T> (a value or an error). Nothing throws across modules.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace tovi {

struct Error {
    std::string text;       // a fixed Russian message or the platform's own text
    std::uint32_t code = 0; // the system error code, when there is one
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit by design
    static Status success() { return {}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    const std::string& text() const { return error_.text; }

private:
    Error error_;
    bool failed_ = false;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    // A Status may be a success, which carries no value: pass status.error() of a
    // failed one instead.
    Result(Status status) = delete;

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }
    Status status() const { return ok() ? Status() : Status(error()); }

private:
    std::variant<T, Error> v_;
};

}  // namespace tovi
