// The floor for a program that reads a file in 512-byte blocks: read(2) until the end, nothing
// else.
//
//   read_loop <path>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <path>\n", argv[0]);
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  char block[512];
  unsigned long long total = 0;
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    total += static_cast<unsigned long long>(got);
  }
  close(fd);
  std::printf("%llu\n", total);
  return 0;
}
