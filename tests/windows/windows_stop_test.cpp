// The stop rules of a Windows run: what the console's control handler cuts, when it returns,
// and how the host files and the redirected texts end on a stop. The handler is called here as
// Windows calls it, on a thread of its own, with a policy of the test's own (the process's
// stays untouched); the cancel is Windows' own where the moment can be made sure of, a
// counting stand-in where it cannot.
#include "files/windows_stop_policy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "console/windows_redirected_output.h"
#include "files/host_waits.h"
#include "files/stop_request.h"
#include "files/windows_host_file.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::files {
namespace {

// An anonymous pipe, both ends closed at the end.
struct Pipe {
  explicit Pipe(DWORD size = 0) { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, size)); }
  ~Pipe() {
    CloseEnd(read);
    CloseEnd(write);
  }
  static void CloseEnd(HANDLE& end) {
    if (end != nullptr) CloseHandle(end);
    end = nullptr;
  }
  DWORD Available() const {
    DWORD available = 0;
    PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr);
    return available;
  }
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A handle the host file may own: a duplicate of `handle`.
HANDLE Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  return copy;
}

// The control handler on a thread of its own, as Windows runs it.
class HandlerThread {
 public:
  HandlerThread(WindowsStopPolicy& policy, DWORD event)
      : thread_([this, &policy, event] {
          answer_ = policy.OnConsoleEvent(event);
          returned_ = true;
        }) {}
  ~HandlerThread() { thread_.join(); }
  // Whether it returned within `milliseconds`.
  bool ReturnsWithin(DWORD milliseconds) const {
    for (DWORD waited = 0; waited < milliseconds && !returned_; waited += 10) Sleep(10);
    return returned_;
  }
  BOOL answer() const { return answer_; }

 private:
  std::atomic<bool> returned_{false};
  std::atomic<BOOL> answer_{FALSE};
  std::thread thread_;
};

TEST(WindowsStopPolicyTest, CtrlCCutsTheReadOfAQuietPipeTheMainThreadWaitsIn) {
  WindowsStopPolicy policy;  // cancels this thread's calls with CancelSynchronousIo
  Pipe pipe;
  const HANDLE about_to_read = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::unique_ptr<HandlerThread> handler;
  std::thread starter([&] {
    // Once the main thread is inside the call; whether it has reached the read yet or not,
    // the handler cuts it.
    WaitForSingleObject(about_to_read, INFINITE);
    handler = std::make_unique<HandlerThread>(policy, CTRL_C_EVENT);
  });
  DWORD error = ERROR_SUCCESS;
  EXPECT_THROW(policy.CancellableCall([&] {
    SetEvent(about_to_read);
    char byte = 0;
    DWORD count = 0;
    const BOOL read = ReadFile(pipe.read, &byte, 1, &count, nullptr);
    if (!read) error = GetLastError();
    return read;
  }),
               StopRequest);
  starter.join();
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_OPERATION_ABORTED)) << "the read was not cut";
  // Ctrl-C is not held for the files: the handler has returned, the stop taken.
  EXPECT_TRUE(handler->ReturnsWithin(5000));
  EXPECT_EQ(handler->answer(), TRUE);
  EXPECT_EQ(policy.Pending(), 2);
  handler.reset();
  CloseHandle(about_to_read);
}

TEST(WindowsStopPolicyTest, CutsOnlyACallTheMainThreadIsInsideAndLetsNoneBeginAfter) {
  int cancels = 0;
  WindowsStopPolicy policy([&] {
    ++cancels;
    return true;
  });
  // A call under way: the handler cuts it, and the stop ends it when it returns.
  bool called = false;
  EXPECT_THROW(policy.CancellableCall([&] {
    called = true;
    HandlerThread handler(policy, CTRL_BREAK_EVENT);
    EXPECT_TRUE(handler.ReturnsWithin(5000));
    return TRUE;
  }),
               StopRequest);
  EXPECT_TRUE(called);
  EXPECT_EQ(cancels, 1);
  // Outside a call (a disk file's write, a scan step) nothing is cut, and no call begins
  // after the stop.
  { HandlerThread again(policy, CTRL_C_EVENT); }
  EXPECT_EQ(cancels, 1);
  called = false;
  EXPECT_THROW(policy.CancellableCall([&] {
    called = true;
    return TRUE;
  }),
               StopRequest);
  EXPECT_FALSE(called);
}

// A console read that Ctrl-C ends may answer no bytes before the stop is recorded: no bytes
// are the stop when one follows within the 100 ms the read's caller gives it, and the end of
// the data when none does.
TEST(WindowsStopPolicyTest, AStopThatFollowsWithinTheGraceIsSeenAndNoneOtherwise) {
  {
    WindowsStopPolicy policy([] { return false; });
    const DWORD start = GetTickCount();
    EXPECT_FALSE(policy.StopWithin(100));
    EXPECT_GE(GetTickCount() - start, 90u) << "gave up before the grace was over";
  }
  WindowsStopPolicy policy([] { return false; });
  std::unique_ptr<HandlerThread> handler;
  std::thread late([&] {
    Sleep(30);
    handler = std::make_unique<HandlerThread>(policy, CTRL_C_EVENT);
  });
  EXPECT_TRUE(policy.StopWithin(100));
  late.join();
  EXPECT_TRUE(handler->ReturnsWithin(5000));
  handler.reset();
}

TEST(WindowsStopPolicyTest, CloseLogoffAndShutdownAreHeldUntilTheFilesAreClosed) {
  for (const DWORD event : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    SCOPED_TRACE(event);
    WindowsStopPolicy policy([] { return false; });
    HandlerThread handler(policy, event);
    EXPECT_FALSE(handler.ReturnsWithin(300)) << "the process would end before its files are closed";
    EXPECT_EQ(policy.Pending(), 2);
    policy.MarkFilesClosed();
    EXPECT_TRUE(handler.ReturnsWithin(5000));
    EXPECT_EQ(handler.answer(), TRUE);
  }
  // Another event is not a stop: the next handler takes it.
  WindowsStopPolicy policy([] { return false; });
  EXPECT_EQ(policy.OnConsoleEvent(CTRL_CLOSE_EVENT + 100), FALSE);
  EXPECT_EQ(policy.Pending(), 0);
}

// The host files and the redirected texts over a policy of the test's own.
class WindowsStopFilesTest : public ::testing::Test {
 protected:
  std::unique_ptr<HostFile> FileOf(HANDLE handle, const HostWaits& waits = {}) {
    return MakeWindowsHostFile(Duplicate(handle), L"test", waits, policy_);
  }
  void Stop() { HandlerThread{policy_, CTRL_C_EVENT}; }

  int cancels_ = 0;
  WindowsStopPolicy policy_{[this] {
    ++cancels_;
    return CancelSynchronousIo(main_thread_) != 0;
  }};
  HANDLE main_thread_ = Duplicate(GetCurrentThread());
  quentix::testing::ScopedTempDir dir_;

  void TearDown() override { CloseHandle(main_thread_); }
};

TEST_F(WindowsStopFilesTest, AfterAStopADiskFileIsStillReadAndWrittenAPipeIsNot) {
  const std::filesystem::path path = dir_.WriteFile("bill.dat", "old");
  const HANDLE disk = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  std::unique_ptr<HostFile> bill = FileOf(disk);
  CloseHandle(disk);
  Pipe pipe;
  const std::unique_ptr<HostFile> piped = FileOf(pipe.write);
  Stop();

  // The bill's last block and its flush complete.
  char bytes[8] = {};
  EXPECT_EQ(bill->Read(bytes, sizeof bytes), 3U);
  bill->Truncate(0);
  std::size_t stored = 0;
  bill->Write("whole\r\n", 7, stored);
  EXPECT_EQ(stored, 7U);
  bill->Sync();
  EXPECT_EQ(cancels_, 0);
  // A pipe might wait for its reader: no write begins after the stop.
  EXPECT_THROW(piped->Write("x", 1, stored), StopRequest);
  EXPECT_EQ(stored, 0U);
  EXPECT_EQ(pipe.Available(), 0U);
  bill.reset();
  EXPECT_EQ(dir_.ReadFile("bill.dat"), "whole\r\n");
}

TEST_F(WindowsStopFilesTest, TheScreenIsBroughtUpToDateBeforeAReadOfAPipeThatWouldWaitOnly) {
  Pipe pipe;
  int before_blocking = 0;
  DWORD written = 0;
  const HostWaits waits{[&] {
    ++before_blocking;
    // The writer sends its next bytes while the screen is shown.
    WriteFile(pipe.write, "later", 5, &written, nullptr);
  }};
  const std::unique_ptr<HostFile> log = FileOf(pipe.read, waits);
  ASSERT_TRUE(WriteFile(pipe.write, "now", 3, &written, nullptr));
  char bytes[16] = {};
  EXPECT_EQ(log->Read(bytes, sizeof bytes), 3U);
  EXPECT_EQ(before_blocking, 0) << "data was there: the read could not wait";
  // Should the screen not be asked for, the writer still sends, so the test ends.
  const HANDLE read_back = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread late_writer([&] {
    DWORD late = 0;
    if (WaitForSingleObject(read_back, 5000) == WAIT_TIMEOUT) WriteFile(pipe.write, "never", 5, &late, nullptr);
  });
  EXPECT_EQ(log->Read(bytes, sizeof bytes), 5U);
  SetEvent(read_back);
  late_writer.join();
  CloseHandle(read_back);
  EXPECT_EQ(std::string(bytes, 5), "later");
  EXPECT_EQ(before_blocking, 1);
  // The writer gone, the read ends at once: the end of the data.
  Pipe::CloseEnd(pipe.write);
  EXPECT_EQ(log->Read(bytes, sizeof bytes), 0U);
  EXPECT_EQ(before_blocking, 1);
}

TEST_F(WindowsStopFilesTest, ARedirectedWriteTheStopCutsIsTheStopNotARefusal) {
  Pipe pipe(4096);  // nobody reads it
  const std::unique_ptr<console::ByteSink> sink = console::MakeWindowsOutputSink(pipe.write, policy_);
  std::thread stopper([&] {
    // Once the write has filled the pipe, it waits for the reader.
    while (pipe.Available() == 0) Sleep(5);
    Stop();
  });
  const std::string texts(64 * 1024, 'x');
  EXPECT_THROW(sink->Write(texts), StopRequest);
  stopper.join();
  EXPECT_GE(cancels_, 1);
  EXPECT_FALSE(sink->FirstRefusal()) << "told as a refusal of the output";
  // On the way out a pipe gets nothing more, and nothing throws.
  const DWORD available = pipe.Available();
  sink->WriteOnTheWayOut("last texts\r\n");
  EXPECT_EQ(pipe.Available(), available);
  EXPECT_FALSE(sink->FirstRefusal());

  // A disk file takes them all, stop or not.
  const std::filesystem::path path = dir_.path() / "out.txt";
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    const std::unique_ptr<console::ByteSink> disk = console::MakeWindowsOutputSink(file, policy_);
    disk->Write("texts\r\n");
    disk->WriteOnTheWayOut("last texts\r\n");
  }
  CloseHandle(file);
  EXPECT_EQ(dir_.ReadFile("out.txt"), "texts\r\nlast texts\r\n");
}

}  // namespace
}  // namespace quentix::files
