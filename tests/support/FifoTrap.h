// A FIFO in place of a file the program opens. Whatever opens it must give up at once; when
// a call blocks on it instead, the test fails after a few seconds and the FIFO is opened from
// the other side, so that the blocked call returns and the run goes on.
#pragma once

#include <chrono>
#include <string>
#include <type_traits>
#include <utility>

namespace support {

class FifoTrap {
public:
    // Makes the FIFO at path (anything there is removed first); fails the test when it cannot.
    explicit FifoTrap(std::string path);
    ~FifoTrap();
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    const std::string &Path() const { return m_path; }

    // Runs the call; a call still blocked after the bound is a test failure (its result
    // comes back once the FIFO has let it go).
    template <typename Call> auto Run(Call call, std::chrono::milliseconds bound = std::chrono::seconds(5));

private:
    // Runs the call on a thread, freeing it from the FIFO when it blocks past the bound.
    // True when it returned within the bound.
    bool RunBounded(void (*call)(void *), void *context, std::chrono::milliseconds bound);

    std::string m_path;
};

template <typename Call> auto FifoTrap::Run(Call call, std::chrono::milliseconds bound) {
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
        RunBounded([](void *c) { (*static_cast<Call *>(c))(); }, &call, bound);
    } else {
        struct Context {
            Call *call;
            Result result{};
        } context{&call};
        RunBounded(
            [](void *c) {
                auto *ctx = static_cast<Context *>(c);
                ctx->result = (*ctx->call)();
            },
            &context, bound);
        return std::move(context.result);
    }
}

} // namespace support
