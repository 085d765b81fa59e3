#include "files/host_file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "files/host_error_kinds.h"
#include "files/standard_streams.h"
#include "files/windows_call_path.h"
#include "tests/files/temp_directory_fixture.h"
#include "tests/support/failure_matchers.h"
#include "tests/support/host_file_system.h"

namespace quentix::files {
namespace {

namespace fs = std::filesystem;
using quentix::testing::MissingDrive;

// The file layer's fixture, with the temporary directory's names in UTF-16 and as a DOS path.
class WindowsFileSystemTest : public TempDirectoryTest {
 protected:
  // Binary mode keeps "\r\n" as the two bytes given. The stream closes on return, so the file is
  // complete before a channel opens it.
  void Write(const fs::path& name, std::string_view bytes) {
    std::ofstream out(dir_.path() / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string Read(const fs::path& name) {
    std::ifstream in(dir_.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Names stay in UTF-16, so a name that code page 437 lacks still compares exactly.
  // Subdirectories are listed but not entered.
  std::set<std::wstring> Entries() {
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().wstring());
    }
    return names;
  }
  // The temporary directory as a DOS path of the drive it is on: "C:\USERS\...\".
  Text DosDirectory() {
    std::string path = dir_.path().string();
    for (char& byte : path) {
      if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return path + "\\";
  }
};

void PutText(ChannelTable& channels, int channel, std::string_view bytes) { channels.PutBytes(channel, bytes); }

// The failure kinds and the host paths are the host file system test's; here, the host's own
// error numbers.
TEST_F(WindowsFileSystemTest, OpenFailuresCarryTheHostsErrorNumbers) {
  Write("cfg.cnf", "x\r\n");
  Write("readonly.dat", "old");
  SetFileAttributesW((dir_.path() / "readonly.dat").c_str(), FILE_ATTRIBUTE_READONLY);
  // Wine run as root writes to a read-only file; Windows refuses it.
  const HANDLE probe = CreateFileW((dir_.path() / "readonly.dat").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  const bool read_only_refused = probe == INVALID_HANDLE_VALUE;
  if (!read_only_refused) CloseHandle(probe);
  fs::create_directory(dir_.path() / "sub");
  const char missing = MissingDrive();
  ASSERT_NE(missing, '\0');
  struct Case {
    std::string path;
    FileMode mode;
    FailureKind kind;
    int host_error;
  };
  const Case kCases[] = {
      {"missing.dat", FileMode::kInput, FailureKind::kFileNotFound, ERROR_FILE_NOT_FOUND},
      {"nodir\\x.dat", FileMode::kInput, FailureKind::kPathNotFound, ERROR_PATH_NOT_FOUND},
      {"nodir\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, ERROR_PATH_NOT_FOUND},
      // A file where a directory should be.
      {"cfg.cnf\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, ERROR_PATH_NOT_FOUND},
      {"sub", FileMode::kInput, FailureKind::kPathFileAccessError, ERROR_ACCESS_DENIED},
      {"sub", FileMode::kOutput, FailureKind::kPathFileAccessError, ERROR_ACCESS_DENIED},
      {"readonly.dat", FileMode::kOutput, FailureKind::kPathFileAccessError, ERROR_ACCESS_DENIED},
      {std::string{missing} + ":\\x.dat", FileMode::kInput, FailureKind::kPathNotFound, ERROR_PATH_NOT_FOUND},
      // A file named as a folder leads no further, as on POSIX (76 there too).
      {"cfg.cnf\\", FileMode::kInput, FailureKind::kPathNotFound, ERROR_DIRECTORY},
      {"cfg.cnf\\", FileMode::kOutput, FailureKind::kPathNotFound, ERROR_DIRECTORY},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    if (c.path == "readonly.dat" && !read_only_refused) continue;
    try {
      channels_.OpenFile(c.path, 3, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), static_cast<int>(c.kind)) << failure.what();
      EXPECT_EQ(failure.detail().host_error, c.host_error);
    }
    EXPECT_FALSE(channels_.IsOpen(3));
  }
  // A drive the host does not have was never looked in: no host path is named.
  try {
    channels_.OpenFile(std::string{missing} + ":\\x.dat", 3, FileMode::kOutput);
    ADD_FAILURE() << "opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), static_cast<int>(FailureKind::kPathNotFound));
    EXPECT_EQ(failure.detail().host_path, "");
  }
  // A device of the host that is not there is named as the device, not as a file looked for.
  for (const char* device : {"COM9", "LPT8.TXT"}) {
    SCOPED_TRACE(device);
    try {
      channels_.OpenFile(device, 3, FileMode::kOutput);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.detail().host_device, device);
    }
  }
  EXPECT_EQ(Read("readonly.dat"), "old");
  SetFileAttributesW((dir_.path() / "readonly.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileSystemTest, TheCurrentDirectoryIsTheHostsInCodePage437) {
  const Text directory = DosDirectory();
  ASSERT_GE(directory.size(), 4u);
  EXPECT_EQ(file_system_->CurrentDrive(), directory[0]);
  const std::optional<Text> current = file_system_->CurrentDirectory(directory[0]);
  ASSERT_TRUE(current);
  // The host's spelling, as the host keeps it; without the drive and its "\".
  EXPECT_EQ(*current, dir_.path().string().substr(3));
  EXPECT_FALSE(file_system_->CurrentDirectory(MissingDrive()));
}

// A directory named with characters code page 437 lacks: its short (8.3) name stands for it
// where the volume keeps one, and the names around it stay as they are; without one the
// directory cannot be in a DOS path.
TEST_F(WindowsFileSystemTest, ADirectoryWithNoCodePage437NameIsGivenByItsShortName) {
  const fs::path unnamed = dir_.path() / L"Long Folder" / L"\u65E5\u672C";
  fs::create_directories(unnamed);
  Write(L"Long Folder\\\u65E5\u672C\\cfg.cnf", "in the unnamed folder\r\n");
  wchar_t short_path[MAX_PATH];
  ASSERT_NE(GetShortPathNameW(unnamed.c_str(), short_path, MAX_PATH), 0u);
  const std::wstring short_name = fs::path(short_path).filename().wstring();
  const bool has_short_name = std::all_of(short_name.begin(), short_name.end(), [](wchar_t c) { return c < 128; });
  fs::current_path(unnamed);
  if (has_short_name) {
    const std::optional<Text> current = file_system_->CurrentDirectory(DosDirectory()[0]);
    ASSERT_TRUE(current);
    EXPECT_EQ(*current,
              dir_.path().string().substr(3) + "\\Long Folder\\" + std::string(short_name.begin(), short_name.end()));
    EXPECT_NO_THROW({
      channels_.OpenFile("cfg.cnf", 1, FileMode::kInput);
      EXPECT_EQ(channels_.ReadLine(1), "in the unnamed folder");
    });
  } else {
    EXPECT_FAILURE(channels_.OpenFile("cfg.cnf", 1, FileMode::kInput), FailureKind::kBadFileName);
  }
  channels_.CloseAll();
  fs::current_path(dir_.path());
}

// The temporary directory through the drive's administrative share, \\localhost\C$\...: under
// wine, where scripts/test-windows maps the share to the prefix's drive.
std::optional<std::wstring> OnTheShare(const fs::path& local) {
  const std::wstring path = local.wstring();
  const std::wstring share = L"\\\\localhost\\" + path.substr(0, 1) + L"$" + path.substr(2);
  if (GetFileAttributesW(share.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return share;
}

// A working directory on a network share is on no drive: a path without a drive of its own
// has none to be on, and is never taken for one on drive C:.
TEST_F(WindowsFileSystemTest, AWorkingDirectoryOnANetworkShareIsOnNoDrive) {
  Write("caller1", "on the share\r\n");
  const std::optional<std::wstring> share = OnTheShare(dir_.path());
  if (!share) GTEST_SKIP() << "no administrative share for " << dir_.path().string();
  ASSERT_TRUE(SetCurrentDirectoryW(share->c_str()));
  EXPECT_EQ(file_system_->CurrentDrive(), kNoCurrentDrive);
  const std::string absolute_without_drive = DosDirectory().substr(2) + "caller1";
  for (const std::string& path : {std::string("caller1"), std::string("new.dat"), absolute_without_drive}) {
    SCOPED_TRACE(path);
    EXPECT_FAILURE(channels_.OpenFile(path, 1, FileMode::kInput), FailureKind::kDeviceUnavailable);
    EXPECT_FAILURE(channels_.OpenFile(path, 3, FileMode::kOutput), FailureKind::kDeviceUnavailable);
  }
  // A path with its drive is the drive's.
  EXPECT_NO_THROW({
    channels_.OpenFile(DosDirectory() + "caller1", 1, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(1), "on the share");
  });
  channels_.CloseAll();
  ASSERT_TRUE(SetCurrentDirectoryW(dir_.path().c_str()));
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"caller1"});
}

// Host paths as the Win32 calls are given them: a long one on a drive with the prefix that
// lifts their limit, read as Windows reads a plain one.
TEST(WindowsCallPathTest, ALongPathOnADriveGoesWithTheLongPathPrefix) {
  std::wstring folders = L"C:\\";
  for (int level = 0; level < 3; ++level) folders += std::wstring(100, L'a') + L"\\";
  const std::wstring prefixed = L"\\\\?\\" + folders;
  struct Case {
    std::wstring path;
    std::wstring given;
  };
  const Case kCases[] = {
      {L"C:\\PCB\\CALLER1", L"C:\\PCB\\CALLER1"},
      {folders + L"CALLER1", prefixed + L"CALLER1"},
      {folders, prefixed},
      {folders + L"*", prefixed + L"*"},
      // Windows drops a last name's trailing dots and blanks; a device is found by its name.
      {folders + L"BILL. .", prefixed + L"BILL"},
      {folders + L"nul", folders + L"nul"},
      {folders + L"Com1.txt", folders + L"Com1.txt"},
      {folders + L"NULL", prefixed + L"NULL"},
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    EXPECT_EQ(Win32CallPath(c.path), c.given);
  }
}

// A DOS path well within 129 bytes whose host folders have long names: its host path is past
// MAX_PATH, and the files in them open, are made and are found as anywhere else.
TEST_F(WindowsFileSystemTest, APathThroughLongHostFoldersOpens) {
  const std::wstring padding(94, L'x');
  std::vector<std::wstring> folders;
  std::wstring host = L"\\\\?\\" + dir_.path().wstring();
  for (const wchar_t* level : {L"Level1", L"Level2", L"Level3"}) {
    host += L"\\" + (level + padding);
    folders.push_back(host);
    ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr));
  }
  ASSERT_GT(host.size(), MAX_PATH + 4u);
  const auto host_file = [&host](const wchar_t* name) { return host + L"\\" + name; };
  {
    const HANDLE log = CreateFileW(host_file(L"Caller1").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(log, "long\r\n", 6, &written, nullptr);
    CloseHandle(log);
  }
  const std::string dos_folders = "LEVEL1XX.XXX\\LEVEL2XX.XXX\\LEVEL3XX.XXX\\";
  EXPECT_NO_THROW({
    channels_.OpenFile(dos_folders + "caller1", 2, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(2), "long");
    // The same file for output, spelled from the drive's root.
    EXPECT_FAILURE(channels_.OpenFile(DosDirectory() + dos_folders + "CALLER1", 3, FileMode::kOutput),
                   FailureKind::kFileAlreadyOpen);
    channels_.OpenFile(dos_folders + "bill.dat", 3, FileMode::kOutput);
    PutText(channels_, 3, "record\r\n");
    // NUL there is still the device: nothing is made under that name.
    channels_.OpenFile(dos_folders + "nul", 4, FileMode::kOutput);
    PutText(channels_, 4, "nothing");
  });
  channels_.CloseAll();
  std::string bill(16, '\0');
  const HANDLE made =
      CreateFileW(host_file(L"bill.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  DWORD read = 0;
  ReadFile(made, bill.data(), static_cast<DWORD>(bill.size()), &read, nullptr);
  CloseHandle(made);
  EXPECT_EQ(bill.substr(0, read), "record\r\n");
  EXPECT_EQ(GetFileAttributesW(host_file(L"nul").c_str()), INVALID_FILE_ATTRIBUTES);

  // Gone again, with the prefix the temporary directory's own removal may lack.
  DeleteFileW(host_file(L"Caller1").c_str());
  DeleteFileW(host_file(L"bill.dat").c_str());
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveDirectoryW(folder->c_str());
}

TEST_F(WindowsFileSystemTest, FindsEntriesByTheirDosNames) {
  Write("Caller1", "caller1\r\n");
  // The first in byte order, but the host finds the other by the name itself.
  Write("ABCDEFGHX", "first\r\n");
  // "A" (41h) sorts before "a" (61h), so taking the first match would open ABCDEFGHX. The host
  // ignores case and finds this entry directly as ABCDEFGH.X.
  Write("abcdefgh.x", "the host's\r\n");
  Write("LongFileNameA", "a\r\n");
  // Both long names shorten to LONGFILE.NAM: eight characters, then three as the extension. They
  // first differ at the twelfth character, "B" (42h) against "e" (65h), so this one comes first
  // although it was written second.
  Write("LongFileNamB", "b\r\n");
  Write(L"\u00C4rger.txt", "umlaut\r\n");  // code page 437's byte 8Eh
  Write(L"\u65E5\u672C.txt", "no dos name\r\n");
  fs::create_directory(dir_.path() / "Pcb Dir");
  Write("Pcb Dir\\Node1.cnf", "node\r\n");
  struct Case {
    std::string path;
    std::string opened;
  };
  const Case kCases[] = {
      {"ABCDEFGH.X", "the host's"},
      // Two names of the same DOS name: the first in byte order.
      {"longfile.nam", "b"},
      {"LONGFILENAME", "b"},
      {"\x8Erger.txt", "umlaut"},
      {DosDirectory() + "caller1", "caller1"},
      {"pcb dir\\..\\caller1", "caller1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_NO_THROW({
      channels_.OpenFile(c.path, 1, FileMode::kInput);
      EXPECT_EQ(channels_.ReadLine(1), c.opened);
    });
    // Frees channel 1 for the next case, also when this one failed after its open.
    channels_.CloseAll();
  }
  // 3Fh is the question mark, a wildcard in host searches and a common substitute for characters
  // lost in conversion. It must not lead to the entry with two Japanese characters before ".txt".
  EXPECT_FAILURE(channels_.OpenFile("\x3F\x3F.txt", 1, FileMode::kInput), FailureKind::kBadFileName);
}

TEST_F(WindowsFileSystemTest, CreatesOutputFilesUnderTheirTypedNamesInCodePage437) {
  struct Case {
    std::string path;
    std::wstring created;
  };
  // Byte 84h is a small a with umlaut in code page 437 and becomes U+00E4. The typed case is kept,
  // while the extension is cut to three characters: "Bills" gives "Bil".
  const Case kCases[] = {
      {"\x84rger", L"\u00E4rger"},
      {"\x84rger.Bills", L"\u00E4rger.Bil"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_NO_THROW({
      channels_.OpenFile(c.path, 3, FileMode::kOutput);
      PutText(channels_, 3, "record\r\n");
    });
    channels_.CloseAll();
    // The host ignores case when opening, so reading the file back would accept another spelling.
    // The listing shows the exact name created.
    EXPECT_TRUE(Entries().contains(c.created));
    EXPECT_EQ(Read(c.created), "record\r\n");
  }
}

TEST_F(WindowsFileSystemTest, AnOpenBillIsRefusedToASecondRunButReadable) {
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  HostFileSystem second_run;
  ChannelTable second_channels(second_run);
  EXPECT_FAILURE(second_channels.OpenFile("BILL.DAT", 3, FileMode::kOutput), FailureKind::kPermissionDenied);
  second_channels.OpenFile("BILL.DAT", 2, FileMode::kInput);
  second_channels.CloseAll();
  PutText(channels_, 3, "a\r\n");
  channels_.CloseAll();
  second_channels.OpenFile("BILL.DAT", 3, FileMode::kOutput);
  second_channels.CloseAll();
  EXPECT_EQ(Read("bill.dat"), "");
}

TEST_F(WindowsFileSystemTest, ALogTheBoardHoldsOpenForWritingIsReadAndReadOn) {
  Write("caller1", "first\r\n");
  // The board's handle already has write access, so the channel's open succeeds only if it shares
  // writing too; otherwise Windows reports a sharing violation.
  const HANDLE board = CreateFileW((dir_.path() / "caller1").c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(board, INVALID_HANDLE_VALUE);
  channels_.OpenFile("caller1", 2, FileMode::kInput);
  EXPECT_EQ(channels_.ReadLine(2), "first");
  DWORD written = 0;
  // Eight bytes are the six letters and "\r\n", without the terminating null.
  WriteFile(board, "second\r\n", 8, &written, nullptr);
  CloseHandle(board);
  // This line was not in the file when the first was read, so the channel must go back to the host
  // for more instead of keeping the end it saw earlier.
  EXPECT_EQ(channels_.ReadLine(2), "second");
  EXPECT_TRUE(channels_.AtEndOfFile(2));
}

// Standard streams taken over for a test: a file in place of one, or none at all.
class ScopedStandardHandle {
 public:
  // The old handle is fetched before the new one is set. The new handle stays the caller's to
  // close.
  ScopedStandardHandle(DWORD stream, HANDLE handle) : stream_(stream), previous_(GetStdHandle(stream)) {
    SetStdHandle(stream_, handle);
  }
  ~ScopedStandardHandle() { SetStdHandle(stream_, previous_); }
  // A copy would restore the stream a second time, possibly over a later replacement.
  ScopedStandardHandle(const ScopedStandardHandle&) = delete;
  ScopedStandardHandle& operator=(const ScopedStandardHandle&) = delete;

 private:
  DWORD stream_;
  HANDLE previous_;
};

// A standard handle missing when the run starts is a closed stream: a device channel on it is
// "Device unavailable", and the line names the stream.
TEST_F(WindowsFileSystemTest, ADeviceChannelOnAMissingStandardHandleIsUnavailable) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  SecureStandardStreams();
  EXPECT_TRUE(StandardStreamClosed(StandardStream::kOutput));
  try {
    channels_.OpenFile("PIPE:", 3, FileMode::kOutput);
    ADD_FAILURE() << "opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kDeviceUnavailable);
    EXPECT_EQ(failure.detail().circumstance, "standard output is closed");
    EXPECT_EQ(failure.detail().host_path, "standard output");
  }
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  SecureStandardStreams();
  EXPECT_FALSE(StandardStreamClosed(StandardStream::kOutput));
}

TEST_F(WindowsFileSystemTest, DevicesUseTheStandardStreamsAndTheHostsOwnDevices) {
  Write("piped.txt", "one\r\ntwo\r\n");
  const HANDLE input = CreateFileW((dir_.path() / "piped.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileW((dir_.path() / "screen.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  {
    const ScopedStandardHandle standard_input(STD_INPUT_HANDLE, input);
    const ScopedStandardHandle standard_output(STD_OUTPUT_HANDLE, output);
    channels_.OpenFile("pipe:", 2, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(2), "one");
    EXPECT_EQ(channels_.ReadLine(2), "two");
    EXPECT_TRUE(channels_.AtEndOfFile(2));
    channels_.OpenFile("scrn:", 3, FileMode::kOutput);
    PutText(channels_, 3, "shown\r\n");
    // The redirected stream is the same file under its own name.
    EXPECT_FAILURE(channels_.OpenFile("screen.txt", 4, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
    channels_.CloseAll();
  }
  // Closed after the block has put the old streams back, so no standard stream refers to a closed
  // handle.
  CloseHandle(input);
  CloseHandle(output);
  EXPECT_EQ(Read("screen.txt"), "shown\r\n");

  {
    // GetStdHandle gives null when a process has no such stream, so the keyboard has nothing to
    // read from.
    const ScopedStandardHandle closed(STD_INPUT_HANDLE, nullptr);
    EXPECT_FAILURE(channels_.OpenFile("kybd:", 2, FileMode::kInput), FailureKind::kDeviceUnavailable);
  }

  // NUL is the host's own device in every directory: taken as typed, and nothing is made.
  channels_.OpenFile("nul", 3, FileMode::kOutput);
  PutText(channels_, 3, std::string(2000, 'x'));
  channels_.CloseAll();
  // The extension does not turn the device into a file: no NUL.DAT was written, yet the open
  // succeeds. The device is at its end at once, and the bytes sent to it do not come back.
  channels_.OpenFile("NUL.DAT", 2, FileMode::kInput);
  EXPECT_TRUE(channels_.AtEndOfFile(2));
  channels_.CloseAll();
  EXPECT_TRUE(Entries().empty() || !Entries().contains(L"nul"));
}

TEST(WindowsErrorKindsTest, EachRefusalHasItsKindWhereItArises) {
  struct Case {
    DWORD error;
    FailureKind input_open, output_open, write;
  };
  using K = FailureKind;
  const Case kCases[] = {
      {ERROR_FILE_NOT_FOUND, K::kFileNotFound, K::kPathNotFound, K::kPathFileAccessError},
      {ERROR_PATH_NOT_FOUND, K::kPathNotFound, K::kPathNotFound, K::kPathFileAccessError},
      {ERROR_ACCESS_DENIED, K::kPathFileAccessError, K::kPathFileAccessError, K::kPathFileAccessError},
      {ERROR_SHARING_VIOLATION, K::kPermissionDenied, K::kPermissionDenied, K::kPermissionDenied},
      {ERROR_LOCK_VIOLATION, K::kPermissionDenied, K::kPermissionDenied, K::kPermissionDenied},
      // Full: a write stores less; a new file gets no directory entry.
      {ERROR_DISK_FULL, K::kFileNotFound, K::kTooManyFiles, K::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, K::kFileNotFound, K::kTooManyFiles, K::kDiskFull},
      {ERROR_TOO_MANY_OPEN_FILES, K::kFileNotFound, K::kTooManyFiles, K::kPathFileAccessError},
      {ERROR_NOT_READY, K::kDeviceUnavailable, K::kDeviceUnavailable, K::kDeviceUnavailable},
      {ERROR_INVALID_NAME, K::kBadFileName, K::kBadFileName, K::kPathFileAccessError},
      // Any other refusal.
      {ERROR_GEN_FAILURE, K::kFileNotFound, K::kPathFileAccessError, K::kPathFileAccessError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(OpenFailure(static_cast<int>(c.error), FileMode::kInput), c.input_open);
    EXPECT_EQ(OpenFailure(static_cast<int>(c.error), FileMode::kOutput), c.output_open);
    EXPECT_EQ(WriteFailure(static_cast<int>(c.error)), c.write);
  }
  EXPECT_EQ(DeviceOpenFailure(ERROR_FILE_NOT_FOUND, FileMode::kOutput), K::kDeviceUnavailable);
  EXPECT_EQ(DeviceOpenFailure(ERROR_TOO_MANY_OPEN_FILES, FileMode::kInput), K::kFileNotFound);
}

}  // namespace
}  // namespace quentix::files
