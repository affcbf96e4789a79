#pragma once

#include <cerrno>
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <utility>
#include <vector>

// A stand-in for write(2) and writev(2) that follows a script: each step
// either takes up to a number of bytes or fails with an error number. Once the
// script is used up, every request is taken whole. It records what each
// request offered and what arrived.
class ScriptedWriter {
  public:
    struct Step {
        std::size_t take = 0;
        int error = 0;
        // When set, what the request answers instead of the count it took.
        ssize_t claim = 0;
    };

    static ScriptedWriter& instance()
    {
        static ScriptedWriter writer;
        return writer;
    }

    static ssize_t write(int /*descriptor*/, const void* bytes, std::size_t count)
    {
        return instance().answer(static_cast<const char*>(bytes), count);
    }

    // The pieces are offered as one request of their bytes in order.
    static ssize_t writev(int /*descriptor*/, const iovec* pieces, int count)
    {
        std::string offered;
        for (const iovec& piece : std::span(pieces, static_cast<std::size_t>(count))) {
            offered.append(static_cast<const char*>(piece.iov_base), piece.iov_len);
        }
        return instance().answer(offered.data(), offered.size());
    }

    void reset(std::deque<Step> script = {})
    {
        script_ = std::move(script);
        requests_.clear();
        arrived_.clear();
    }

    // The bytes offered by each request.
    [[nodiscard]] const std::vector<std::string>& requests() const { return requests_; }
    // The bytes taken, in order.
    [[nodiscard]] const std::string& arrived() const { return arrived_; }

  private:
    ssize_t answer(const char* bytes, std::size_t count)
    {
        requests_.emplace_back(bytes, count);
        Step step{count, 0};
        if (!script_.empty()) {
            step = script_.front();
            script_.pop_front();
        }
        if (step.error != 0) {
            errno = step.error;
            return -1;
        }
        const std::size_t taken = step.take < count ? step.take : count;
        arrived_.append(bytes, taken);
        return step.claim != 0 ? step.claim : static_cast<ssize_t>(taken);
    }

    std::deque<Step> script_;
    std::vector<std::string> requests_;
    std::string arrived_;
};
