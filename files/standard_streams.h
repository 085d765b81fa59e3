#pragma once

namespace quentix::files {

// Standard input and output as the run found them. A stream closed when the program started
// is never taken by a file of the run, and never read or written; a standard output that is one
// of the run's own files is written no more.
enum class StandardStream { kInput, kOutput };

// Looks at the standard streams before anything else is opened; on POSIX a descriptor 0, 1
// or 2 that is closed is opened on /dev/null, so that no file of the run ever takes it. Each
// host gives it in its own file (posix_standard_streams.cpp, windows_standard_streams.cpp).
void SecureStandardStreams();

// Whether the stream was closed when the program started (SecureStandardStreams).
bool StandardStreamClosed(StandardStream stream);

// Standard output is redirected to one of the run's own files: from now on the texts meant
// for it are dropped, so that not one byte of them lands in that file.
void WithholdStandardOutput();
bool StandardOutputWithheld();

// How the reports name a standard stream, and its channel's host path.
inline const char* StandardStreamName(StandardStream stream) {
  return stream == StandardStream::kInput ? "standard input" : "standard output";
}

}  // namespace quentix::files
