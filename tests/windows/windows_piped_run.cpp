// Runs a program with its standard input on a Windows pipe that gets a file's bytes and then
// stays open with nothing more (a writer that went quiet), and writes the program's exit code
// to a result file once it ends: windows_piped_run RESULT FEED PROGRAM [ARGUMENT...].
// Windows' own pipe, not the one a POSIX shell gives wine, so the program's read is a
// Windows read that a stop can cancel. The stop itself comes from outside (under wine, a
// SIGINT to the program's process, which wine turns into its Ctrl-C event).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char> FileBytes(const wchar_t* path) {
  std::vector<char> bytes;
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char block[4096];
  DWORD count = 0;
  while (ReadFile(file, block, sizeof block, &count, nullptr) && count > 0) bytes.insert(bytes.end(), block, block + count);
  CloseHandle(file);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: windows_piped_run RESULT FEED PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::wstring command_line;
  for (int index = 3; index < argc; ++index) {
    if (!command_line.empty()) command_line += L' ';
    command_line += L'"';
    command_line += argv[index];
    command_line += L'"';
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  // Room for the whole feed, so it is written before the program starts.
  const std::vector<char> feed = FileBytes(argv[2]);
  if (!CreatePipe(&reading, &writing, &inherited, static_cast<DWORD>(feed.size() + 4096))) return 3;
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
  DWORD written = 0;
  if (!feed.empty() && !WriteFile(writing, feed.data(), static_cast<DWORD>(feed.size()), &written, nullptr)) return 4;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reading;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "windows_piped_run: CreateProcessW failed (%lu)\n", GetLastError());
    return 5;
  }
  CloseHandle(reading);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(writing);
  const HANDLE result = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "0x%08lX\n", code);
  WriteFile(result, text, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(result);
  return 0;
}
