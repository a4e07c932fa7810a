#pragma once

#include "growing_array.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno {

// A list of texts, each kept as the bytes between the start and the end it shares with the text
// before it: a list of addresses, where neighbours share their domain and often the start of their
// name, takes a few bytes an address rather than thirty. Every 32nd text is kept whole, so that one
// is read from the last whole one before it. For a list that is shown and written out, not
// searched: the window's result lists.
class SharedEndsList {
public:
    void clear();
    void append(std::string_view text);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Throws std::out_of_range past the end.
    std::string at(std::size_t index) const;
    // Calls `visit(index, text)` for every text in order, each read once.
    template <class Visit> void forEach(Visit visit) const {
        std::string text;
        std::string spare;
        for (std::size_t index = 0, at = 0; index < size_; ++index) {
            at = readNext(at, text, spare);
            visit(index, std::string_view(text));
        }
    }

private:
    static constexpr std::size_t kWholeEvery = 32;

    std::size_t readNext(std::size_t at, std::string& text, std::string& spare) const;
    void appendLength(std::size_t length);
    std::size_t readLength(std::size_t& at) const;

    // Each text: the length of the start it shares, of the end it shares and of its own bytes
    // between them, then those bytes.
    GrowingArray<char> bytes_;
    GrowingArray<std::size_t> wholeStarts_; // where texts 0, 32, 64… start in bytes_
    std::string last_;                      // the last text, whose start and end the next one may share
    std::size_t size_ = 0;
};

} // namespace lumeno
