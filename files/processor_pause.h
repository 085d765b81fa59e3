#pragma once

namespace quentix::files {

// One step of a spin wait: tells the processor the thread is waiting for another one.
inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace quentix::files
