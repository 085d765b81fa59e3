#include <cstdio>

// The Windows program's entry point until its host parts (files, console, stops) are wired in:
// it says so and fails, rather than pretending to have run.
int main() {
  std::fputs("quentix: this Windows build has no host wiring yet\n", stderr);
  return 1;
}
