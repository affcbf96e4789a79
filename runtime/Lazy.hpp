#pragma once

#include <algorithm>
#include <exception>
#include <new>

namespace runtime {

// Raised by a demand of a module value while that value is being computed:
// its computation needs the value itself, so it could never end.
class DemandDuringComputation final : public std::exception {
  public:
    [[nodiscard]] const char* what() const noexcept override
    {
        return "a module value was demanded while it was being computed";
    }
};

// A module-level value: a constant computed at its first demand, not at
// start-up, and kept from then on. When the computation fails, the value keeps
// that failure, and every later demand raises the same failure again without
// computing anything.
//
// A Lazy is constant-initialised (declare it constinit) and keeps what it
// holds until the process ends, never destroying it: a program's module values
// then cost nothing at start-up, neither to build nor to register for
// destruction.
template <typename T> class Lazy {
  public:
    using Computation = T (*)();
    enum class State : unsigned char { NotComputed, UnderComputation, Computed, Failed };

    constexpr explicit Lazy(Computation computation) noexcept : computation_(computation) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;
    ~Lazy() = default;

    T& demand()
    {
        switch (state_) {
        case State::Computed:
            return value();
        case State::Failed:
            std::rethrow_exception(keptFailure());
        case State::UnderComputation:
            throw DemandDuringComputation();
        case State::NotComputed:
            break;
        }
        return compute();
    }

    [[nodiscard]] State state() const noexcept { return state_; }

    // The value, if it has been computed, without demanding it.
    [[nodiscard]] T* computedValue() noexcept
    {
        return state_ == State::Computed ? &value() : nullptr;
    }

  private:
    T& compute()
    {
        state_ = State::UnderComputation;
        try {
            // The computation's result is built in place: no copy of T.
            new (storage_) T(computation_());
        } catch (...) {
            new (storage_) std::exception_ptr(std::current_exception());
            state_ = State::Failed;
            throw;
        }
        state_ = State::Computed;
        return value();
    }

    T& value() noexcept { return *std::launder(static_cast<T*>(static_cast<void*>(storage_))); }

    [[nodiscard]] const std::exception_ptr& keptFailure() const noexcept
    {
        return *std::launder(
            static_cast<const std::exception_ptr*>(static_cast<const void*>(storage_)));
    }

    Computation computation_;
    State state_ = State::NotComputed;
    // Nothing, the value, or the kept failure, as the state says.
    alignas(T) alignas(std::exception_ptr) unsigned char storage_[std::max(
        sizeof(T), sizeof(std::exception_ptr))]{};
};

} // namespace runtime
