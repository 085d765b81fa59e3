#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quentix::console {

// The byte stream of a console whose screen is never shown: the raw bytes of every text the
// console writes and a CR LF for each line end asked for. The bytes wait in a buffer of fixed
// size and are drained when it cannot take the next text, or when asked: one drain per buffer
// full, however many small texts fill it. The console appends here itself, so a text costs a
// copy and no call through its output.
class PlainTextBuffer {
 public:
  virtual ~PlainTextBuffer() = default;
  PlainTextBuffer(const PlainTextBuffer&) = delete;
  PlainTextBuffer& operator=(const PlainTextBuffer&) = delete;

  // One text as the console writes it: its bytes, then `blanks` blanks, then a CR LF if
  // `line_end`. What has to go out to make room goes before any of it is stored, so a drain
  // that ends in a stop leaves this text unwritten.
  void AppendText(std::string_view bytes, std::size_t blanks, bool line_end) {
    if (bytes.size() + blanks + 2 > capacity_ - fill_) [[unlikely]] {
      AppendLarge(bytes, blanks, line_end);
      return;
    }
    char* at = data_ + fill_;
    CopyShort(at, bytes.data(), bytes.size());
    at += bytes.size();
    if (blanks != 0) {
      std::memset(at, ' ', blanks);
      at += blanks;
    }
    if (line_end) {
      at[0] = '\r';
      at[1] = '\n';
      at += 2;
    }
    fill_ = static_cast<std::size_t>(at - data_);
  }

  // Drains what waits, also when the drain is cut short by a stop (what was cut is dropped).
  void Flush();

  // What waits to be drained.
  std::string_view Buffered() const { return std::string_view(data_, fill_); }

 protected:
  // A buffer of `capacity` bytes (at least 2, room for one line end).
  explicit PlainTextBuffer(std::size_t capacity);

  // Takes bytes away: to standard output, to a test's string. May end in a stop.
  virtual void Drain(std::string_view bytes) = 0;

 private:
  // Copies with a few word moves: the texts are mostly 3 to 25 bytes, where a call to memcpy
  // costs more than the copy. Each pair of moves overlaps in the middle.
  static void CopyShort(char* to, const char* from, std::size_t size) {
    const auto move = [&]<std::size_t kWidth>(std::size_t at) {
      char word[kWidth];
      std::memcpy(word, from + at, kWidth);
      std::memcpy(to + at, word, kWidth);
    };
    if (size > 32) {
      std::memcpy(to, from, size);
    } else if (size >= 16) {
      move.operator()<16>(0);
      move.operator()<16>(size - 16);
    } else if (size >= 8) {
      move.operator()<8>(0);
      move.operator()<8>(size - 8);
    } else if (size >= 4) {
      move.operator()<4>(0);
      move.operator()<4>(size - 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }

  // A text that does not fit in what is left of the buffer: the buffer goes out first, and a
  // text larger than all of it goes out on its own.
  void AppendLarge(std::string_view bytes, std::size_t blanks, bool line_end);

  std::unique_ptr<char[]> storage_;
  char* const data_;
  const std::size_t capacity_;
  std::size_t fill_ = 0;
};

}  // namespace quentix::console
