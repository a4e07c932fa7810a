#pragma once

// The words between the engine and its page-rendering helper (render_helper/), over the helper's
// standard input and output: a message is a count of fields, then each field as its length and its
// bytes, every number 8 bytes in the machine's own order (both ends run on this machine).
//
//   the helper's first message, once its browser engine has started: "ready"
//   request: the page's address, the page, then an address and its script file per script handed over
//   reply:   "document" and the document the scripts left (its HTML, a line end, its text),
//            or "ended" and why the renderer gave up on the page

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::render_frames {

inline constexpr std::string_view kReady = "ready";
inline constexpr std::string_view kDocument = "document";
inline constexpr std::string_view kEnded = "ended";
// Far above any page or script the fetch hands over; a larger count or length is a broken stream.
inline constexpr std::uint64_t kMaxFields = 4096;
inline constexpr std::uint64_t kMaxFieldBytes = std::uint64_t{1} << 31;

inline void appendNumber(std::string& out, std::uint64_t number) {
    std::array<char, sizeof number> bytes{};
    std::memcpy(bytes.data(), &number, sizeof number);
    out.append(bytes.data(), bytes.size());
}

// The message of `fields`, ready to be written.
inline std::string message(const std::vector<std::string_view>& fields) {
    std::string out;
    appendNumber(out, fields.size());
    for (const std::string_view field : fields) {
        appendNumber(out, field.size());
        out.append(field);
    }
    return out;
}

// Reads one message from `readExactly(buffer, length)`, which fills the buffer whole or returns false
// (the stream ended or failed). Empty when the stream ended or broke its limits.
template <typename ReadExactly> std::optional<std::vector<std::string>> readMessage(ReadExactly&& readExactly) {
    auto readNumber = [&](std::uint64_t& number) {
        std::array<char, sizeof number> bytes{};
        if (!readExactly(bytes.data(), bytes.size())) {
            return false;
        }
        std::memcpy(&number, bytes.data(), sizeof number);
        return true;
    };
    std::uint64_t count = 0;
    if (!readNumber(count) || count > kMaxFields) {
        return std::nullopt;
    }
    std::vector<std::string> fields(count);
    for (std::string& field : fields) {
        std::uint64_t length = 0;
        if (!readNumber(length) || length > kMaxFieldBytes) {
            return std::nullopt;
        }
        field.resize(length);
        if (length > 0 && !readExactly(field.data(), length)) {
            return std::nullopt;
        }
    }
    return fields;
}

} // namespace lumeno::render_frames
