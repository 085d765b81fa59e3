// Runs a program with standard input from /dev/null and standard output to a file, in a given
// directory, and prints its exit status, wall-clock seconds, the processor seconds it spent in
// its own code and in the kernel, and its peak resident memory.
//
//   run_measured <directory> <stdout-file> <program> [arguments...]
//
// Prints: status=<n> seconds=<s> user_seconds=<u> system_seconds=<k> peak_rss_kib=<k>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <directory> <stdout-file> <program> [arguments...]\n", argv[0]);
    return 2;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(argv[1]) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("wait4");
    return 1;
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                   static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto in_seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  std::printf("status=%d seconds=%.6f user_seconds=%.6f system_seconds=%.6f peak_rss_kib=%ld\n", code, seconds,
              in_seconds(usage.ru_utime), in_seconds(usage.ru_stime), usage.ru_maxrss);
  return 0;
}
