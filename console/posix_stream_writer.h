#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>

namespace quentix::console {

// Gathers a stream's bytes in 64 KiB buffers and writes each full one to the descriptor. Where
// processors allow, a helper thread writes a full buffer while the next one fills, so the
// program does not wait for the host's writes; otherwise the buffer is written in place.
class StreamWriter {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  explicit StreamWriter(int fd);
  ~StreamWriter();  // writes what is left
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void Write(std::string_view bytes);
  // Returns once every byte written so far has been handed to the host.
  void Flush();

 private:
  // Hands the filling buffer over to be written and starts on the other one.
  void HandOver();
  // Waits until no buffer is being written.
  void AwaitWritten();
  void WriteBuffers();  // the helper's work

  int fd_;
  std::array<std::array<char, kBufferBytes>, 2> buffers_;
  int filling_ = 0;
  std::size_t fill_ = 0;

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The buffer being written by the helper, if any, and whether the helper is to end.
  const char* handed_ = nullptr;
  std::size_t handed_size_ = 0;
  bool ending_ = false;
};

}  // namespace quentix::console
