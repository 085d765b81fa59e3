// The system calls that a run of quentix cannot do without, and nothing else: the caller log
// read(2) in 64 KiB reads, the bill file's bytes written 64 KiB (128 blocks of 512 bytes) at a
// time to a new file and made durable with fsync(2), and the bytes that the redirected screens
// send written to standard output in 64 KiB blocks. The writes are spread over the reading as a
// run spreads them. The bench measures it to show how fast any program can be that keeps the
// file layer's buffer sizes and the bill file's durability.
//
//   floor_loop <log-path> <bill-path> <bill-bytes> <output-bytes>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned long long kBlock = 64 * 1024;
constexpr unsigned long long kOutputBlock = 64 * 1024;

bool WriteAll(int fd, const char* bytes, unsigned long long size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<unsigned long long>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <log-path> <bill-path> <bill-bytes> <output-bytes>\n", argv[0]);
    return 2;
  }
  const unsigned long long bill_total = std::strtoull(argv[3], nullptr, 10);
  const unsigned long long output_total = std::strtoull(argv[4], nullptr, 10);
  const int log = open(argv[1], O_RDONLY);
  const int bill = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log < 0 || bill < 0) {
    std::perror("open");
    return 1;
  }
  const off_t log_total = lseek(log, 0, SEEK_END);
  lseek(log, 0, SEEK_SET);

  static char block[kBlock];
  static char output[kOutputBlock];
  unsigned long long read_so_far = 0;
  unsigned long long bill_so_far = 0;
  unsigned long long output_so_far = 0;
  for (;;) {
    const ssize_t got = read(log, block, sizeof block);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    read_so_far += static_cast<unsigned long long>(got);
    // The share of each output that belongs to the log read so far, in whole blocks.
    const auto due = [&](unsigned long long total) {
      return log_total > 0 ? total * read_so_far / static_cast<unsigned long long>(log_total) : total;
    };
    while (bill_so_far + kBlock <= due(bill_total)) {
      if (!WriteAll(bill, block, kBlock)) return 1;
      bill_so_far += kBlock;
    }
    while (output_so_far + kOutputBlock <= due(output_total)) {
      if (!WriteAll(STDOUT_FILENO, output, kOutputBlock)) return 1;
      output_so_far += kOutputBlock;
    }
  }
  // The last part blocks, as the close writes them.
  if (!WriteAll(bill, block, bill_total - bill_so_far)) return 1;
  if (!WriteAll(STDOUT_FILENO, output, output_total - output_so_far)) return 1;
  if (fsync(bill) != 0) {
    std::perror("fsync");
    return 1;
  }
  close(bill);
  close(log);
  return 0;
}
