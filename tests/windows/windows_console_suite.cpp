// The screen, the key wait and the hand-back over the real Windows console (under wine, one
// on a pseudo-terminal: run-in-pty). The console's cells are read back with ReadConsoleOutputW
// and compared with the cell model the console keeps.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/text_screen.h"
#include "console/windows_console_output.h"
#include "console/windows_console_state.h"
#include "console/windows_keyboard.h"
#include "quentix/bill_record.h"
#include "quentix/console_screens.h"
#include "window/direct_video.h"
#include "window/display_clock.h"

namespace quentix {
namespace {

using console::kCols;
using console::kRows;
using console::TextScreen;

HANDLE Out() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE In() { return GetStdHandle(STD_INPUT_HANDLE); }

SMALL_RECT Window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Out(), &info);
  return info.srWindow;
}

// The cells of the top-left 80x25 of the visible window.
std::array<CHAR_INFO, console::kCellCount> ReadBack() {
  std::array<CHAR_INFO, console::kCellCount> cells{};
  const SMALL_RECT window = Window();
  SMALL_RECT region{window.Left, window.Top, static_cast<SHORT>(window.Left + kCols - 1),
                    static_cast<SHORT>(window.Top + kRows - 1)};
  ReadConsoleOutputW(Out(), cells.data(), COORD{kCols, kRows}, COORD{0, 0}, &region);
  return cells;
}

// The cells that differ between the console and the model: the glyph, and the attribute with
// blinking shown steady. Empty when they agree; else the first few, for the message.
std::string Differences(const TextScreen& model) {
  const auto cells = ReadBack();
  std::string found;
  int count = 0;
  for (std::size_t index = 0; index < console::kCellCount; ++index) {
    const console::Cell& want = model.AtIndex(index);
    const CHAR_INFO& got = cells[index];
    if (got.Char.UnicodeChar == static_cast<WCHAR>(console::Cp437Glyph(want.ch)) &&
        (got.Attributes & 0xFF) == (want.attr & 0x7F)) {
      continue;
    }
    if (++count <= 5) {
      found += "row " + std::to_string(index / kCols + 1) + " col " + std::to_string(index % kCols + 1) +
               ": code " + std::to_string(want.ch) + " attr " + std::to_string(want.attr) + " shown as U+" +
               std::to_string(got.Char.UnicodeChar) + " attr " + std::to_string(got.Attributes) + "; ";
    }
  }
  if (count > 0) found = std::to_string(count) + " cells differ: " + found;
  return found;
}

INPUT_RECORD Key(WORD virtual_key, wchar_t character, bool down) {
  INPUT_RECORD event{};
  event.EventType = KEY_EVENT;
  event.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  event.Event.KeyEvent.wRepeatCount = 1;
  event.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  event.Event.KeyEvent.uChar.UnicodeChar = character;
  return event;
}

void Type(std::initializer_list<INPUT_RECORD> events) {
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(In(), events.begin(), static_cast<DWORD>(events.size()), &written));
  ASSERT_EQ(written, events.size());
}

DWORD EventsWaiting() {
  DWORD count = 0;
  GetNumberOfConsoleInputEvents(In(), &count);
  return count;
}

// The console state a run must give back.
struct ConsoleSnapshot {
  DWORD output_mode = 0;
  DWORD input_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attribute = 0;
  std::array<COLORREF, 16> colours{};
  COORD cursor_position{};

  static ConsoleSnapshot Take() {
    ConsoleSnapshot s;
    GetConsoleMode(Out(), &s.output_mode);
    GetConsoleMode(In(), &s.input_mode);
    GetConsoleCursorInfo(Out(), &s.cursor);
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(Out(), &info)) ADD_FAILURE() << "no screen buffer information: " << GetLastError();
    s.attribute = info.wAttributes;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), s.colours.begin());
    s.cursor_position = info.dwCursorPosition;
    return s;
  }
};

void ExpectSameState(const ConsoleSnapshot& before, const ConsoleSnapshot& after) {
  EXPECT_EQ(after.output_mode, before.output_mode);
  EXPECT_EQ(after.input_mode, before.input_mode);
  EXPECT_EQ(after.cursor.bVisible, before.cursor.bVisible);
  EXPECT_EQ(after.cursor.dwSize, before.cursor.dwSize);
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(after.colours, before.colours);
}

class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(Out(), &info)) << "standard output is not a console (run-in-pty)";
    ASSERT_GE(info.srWindow.Right - info.srWindow.Left + 1, kCols);
    ASSERT_GE(info.srWindow.Bottom - info.srWindow.Top + 1, kRows);
    FlushConsoleInputBuffer(In());
    // A user's console that is not the VGA's: a distinct colour table and attribute, so that
    // putting them back shows.
    CONSOLE_SCREEN_BUFFER_INFOEX ex{};
    ex.cbSize = sizeof ex;
    ASSERT_TRUE(GetConsoleScreenBufferInfoEx(Out(), &ex));
    for (int index = 0; index < 16; ++index) ex.ColorTable[index] = RGB(index * 10, 200 - index, 7);
    ASSERT_TRUE(SetConsoleScreenBufferInfoEx(Out(), &ex));
    SetConsoleTextAttribute(Out(), 0x1E);
    before_ = ConsoleSnapshot::Take();
    // Whether this console keeps a colour table set (wine's console on a terminal keeps none).
    takes_colour_table_ = before_.colours[1] == RGB(10, 199, 7);
  }
  void TearDown() override { FlushConsoleInputBuffer(In()); }

  std::unique_ptr<console::WindowsConsoleOutput> MakeOutput() {
    return std::make_unique<console::WindowsConsoleOutput>(Out(), std::make_unique<console::WindowsKeyboard>(In()));
  }

  ConsoleSnapshot before_;
  bool takes_colour_table_ = false;
};

// A display clock that presents every step of a window and compares the console with the
// model there, as the exploding windows show them.
class CheckingClock : public window::DisplayClock {
 public:
  void WaitTicks(std::uint32_t) override {
    if (console_ == nullptr) return;
    console_->Present();
    ++frames;
    const std::string differences = Differences(console_->screen());
    if (!differences.empty() && first_difference.empty()) first_difference = differences;
  }
  void Watch(console::Console* console) { console_ = console; }
  int frames = 0;
  std::string first_difference;

 private:
  console::Console* console_ = nullptr;
};

// The real output under a test: at the key wait the picture is compared and a key typed.
class KeyAtWaitOutput final : public console::ConsoleOutput {
 public:
  explicit KeyAtWaitOutput(console::WindowsConsoleOutput& inner) : inner_(inner) {}
  void Refresh(const TextScreen& s, const console::CursorState& c) override { inner_.Refresh(s, c); }
  void Present(const TextScreen& s, const console::CursorState& c) override {
    screen_ = &s;
    inner_.Present(s, c);
  }
  void ArmKeyWait() override { inner_.ArmKeyWait(); }
  void WaitForKey() override {
    at_wait = screen_ != nullptr ? Differences(*screen_) : "nothing presented";
    Type({Key('X', L'x', true), Key('X', L'x', false)});
    inner_.WaitForKey();
  }
  void Bell() override {}
  void ScreenCleared(console::Attribute attr) override { inner_.ScreenCleared(attr); }
  std::string at_wait = "no key wait";

 private:
  console::WindowsConsoleOutput& inner_;
  const TextScreen* screen_ = nullptr;
};

BillRecord Call() {
  BillRecord call;
  call.date_on = "11-02-93";
  call.time_on = "17:02";
  call.node_phone = "555-0100";
  call.caller_name = "MARTHA QUILLEN";
  call.minutes_used = 31;
  call.date_off = "11-02-93";
  call.time_off = "17:33";
  return call;
}

TEST_F(WindowsConsoleTest, EveryFrameOfTheProgressScreenAndTheCompletionShowsTheModelsCells) {
  auto real = MakeOutput();
  {
    KeyAtWaitOutput output(*real);
    TextScreen screen;
    console::Console console(screen, output);
    CheckingClock clock;
    window::DirectVideo video(screen, clock);
    ConsoleScreens screens(console, video);
    clock.Watch(&console);
    screens.PrepareScreen();
    screens.DrawProgressScreen();
    screens.ShowCall(Call());
    console.Present();
    EXPECT_EQ(Differences(screen), "") << "after the first call";
    const int frames_before_completion = clock.frames;
    // The key typed at the wait ends it; the frames of the exploding window are checked on the way.
    screens.ShowCompletion("1");
    EXPECT_GT(clock.frames, frames_before_completion) << "the completion window grew in no steps";
    EXPECT_EQ(clock.first_difference, "");
    EXPECT_EQ(output.at_wait, "") << "the completion window at the key wait";
  }
  // The key is still there for whoever reads next.
  EXPECT_GE(EventsWaiting(), 1U);
  real.reset();
  const ConsoleSnapshot after = ConsoleSnapshot::Take();
  ExpectSameState(before_, after);
  // The cleared screen handed back in the console's own attribute, the cursor at its top left.
  const SMALL_RECT window = Window();
  EXPECT_EQ(after.cursor_position.X, window.Left);
  EXPECT_EQ(after.cursor_position.Y, window.Top);
  const auto cells = ReadBack();
  int not_blank = 0;
  for (const CHAR_INFO& cell : cells) not_blank += cell.Char.UnicodeChar != L' ' || cell.Attributes != 0x1E;
  EXPECT_EQ(not_blank, 0);
}

TEST_F(WindowsConsoleTest, TheFailureScreenKeepsItsColoursAndTheCursorOnRow20) {
  auto output = MakeOutput();
  TextScreen screen;
  {
    console::Console console(screen, *output);
    CheckingClock clock;
    window::DirectVideo video(screen, clock);
    ConsoleScreens screens(console, video);
    screens.PrepareScreen();
    screens.DrawProgressScreen();
    screens.ShowCall(Call());
    screens.ShowFailure();
    console.Present();
    EXPECT_EQ(Differences(screen), "");
    // During the run: the VGA's colours, the cursor hidden.
    const ConsoleSnapshot during = ConsoleSnapshot::Take();
    if (takes_colour_table_) {
      EXPECT_EQ(during.colours, console::VgaColourTable());
    } else {
      RecordProperty("colour_table", "not kept by this console: the VGA's colours not checked");
    }
    EXPECT_FALSE(during.cursor.bVisible);
  }
  output.reset();
  const ConsoleSnapshot after = ConsoleSnapshot::Take();
  ExpectSameState(before_, after);
  EXPECT_EQ(Differences(screen), "") << "the failure screen as handed back";
  const SMALL_RECT window = Window();
  EXPECT_EQ(after.cursor_position.X, window.Left);
  EXPECT_EQ(after.cursor_position.Y, window.Top + 19) << "row 20, where the failure screen ends";
}

// The key wait, with keys put in the console's input buffer at its moments: `look` is called
// while it waits, and each call may type the next events.
class KeyWaitTest : public WindowsConsoleTest {
 protected:
  // Waits, typing the events of `typed[n]` at the n-th look; returns how many looks it took.
  int WaitTyping(std::vector<std::vector<INPUT_RECORD>> typed) {
    int looks = 0;
    keyboard_.WaitForKey([&] {
      if (looks < static_cast<int>(typed.size())) {
        DWORD written = 0;
        const auto& events = typed[static_cast<std::size_t>(looks)];
        if (!events.empty()) WriteConsoleInputW(In(), events.data(), static_cast<DWORD>(events.size()), &written);
      } else if (looks > 200) {
        // Nothing ended the wait: one more key, so the test fails instead of hanging.
        Type({Key(VK_RETURN, L'\r', true)});
      }
      ++looks;
    });
    return looks;
  }
  console::WindowsKeyboard keyboard_{In()};
};

TEST_F(KeyWaitTest, AKeyTypedBeforeTheWaitDoesNotEndItALetterDoesAndStays) {
  Type({Key('Q', L'q', true), Key('Q', L'q', false)});
  keyboard_.Arm();
  const int looks = WaitTyping({{}, {Key('Z', L'z', true), Key('Z', L'z', false)}});
  EXPECT_EQ(looks, 2) << "ended by the key typed before it, or not by the letter";
  std::array<INPUT_RECORD, 8> left{};
  DWORD count = 0;
  PeekConsoleInputW(In(), left.data(), static_cast<DWORD>(left.size()), &count);
  ASSERT_EQ(count, 4U) << "a key was taken from the buffer";
  EXPECT_EQ(left[0].Event.KeyEvent.uChar.UnicodeChar, L'q');
  EXPECT_EQ(left[2].Event.KeyEvent.uChar.UnicodeChar, L'z');
}

TEST_F(KeyWaitTest, ShiftAloneOrEscapeEndItAKeyComingUpOrAResizeDoesNot) {
  struct Case {
    const char* name;
    INPUT_RECORD key;
  };
  INPUT_RECORD resize{};
  resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
  resize.Event.WindowBufferSizeEvent.dwSize = COORD{80, 25};
  const Case cases[] = {
      {"Shift alone", Key(VK_SHIFT, 0, true)},
      {"Escape with character 0, as under wine", Key(VK_ESCAPE, 0, true)},
      {"F1", Key(VK_F1, 0, true)},
  };
  for (const Case& c : cases) {
    FlushConsoleInputBuffer(In());
    keyboard_.Arm();
    const int looks = WaitTyping({{Key('A', L'a', false), resize}, {}, {c.key}});
    EXPECT_EQ(looks, 3) << c.name;
  }
}

// quentix.exe itself in this console, started as a child that shares it.
class QuentixInConsoleTest : public WindowsConsoleTest {
 protected:
  void SetUp() override {
    WindowsConsoleTest::SetUp();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    directory_ = std::wstring(temp) + L"quentix-console-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(directory_.c_str(), nullptr);
    CreateDirectoryW((directory_ + L"\\examples").c_str(), nullptr);
    for (const wchar_t* name : {L"CALLER1", L"NODE1.CNF", L"PIPED.CNF"}) {
      ASSERT_TRUE(CopyFileW((HostPath(QUENTIX_SOURCE_DIR) + L"\\examples\\" + name).c_str(),
                            (directory_ + L"\\examples\\" + name).c_str(), FALSE));
    }
  }
  void TearDown() override {
    if (process_ != nullptr) {
      TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    for (const wchar_t* name : {L"CALLER1", L"NODE1.CNF", L"PIPED.CNF", L"bill.dat"}) {
      DeleteFileW((directory_ + L"\\examples\\" + name).c_str());
    }
    RemoveDirectoryW((directory_ + L"\\examples").c_str());
    RemoveDirectoryW(directory_.c_str());
    WindowsConsoleTest::TearDown();
  }

  // A path of the build host (under wine, the Unix file system is drive Z:).
  static std::wstring HostPath(const char* path) {
    std::wstring wide = path[0] == '/' ? L"Z:" : L"";
    for (const char* c = path; *c != '\0'; ++c) wide += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return wide;
  }

  void Start(const std::wstring& arguments, HANDLE standard_input = nullptr) {
    std::wstring command = L"\"" + HostPath(QUENTIX_BINARY) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (standard_input != nullptr) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = standard_input;
      startup.hStdOutput = Out();
      startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, standard_input != nullptr, 0, nullptr,
                               directory_.c_str(), &startup, &started));
    CloseHandle(started.hThread);
    process_ = started.hProcess;
  }

  // The text of a row of the picture, as far as it is plain ASCII.
  static std::string Row(const std::array<CHAR_INFO, console::kCellCount>& cells, int row) {
    std::string text;
    for (int col = 0; col < kCols; ++col) {
      const WCHAR c = cells[static_cast<std::size_t>((row - 1) * kCols + col)].Char.UnicodeChar;
      text += c < 128 ? static_cast<char>(c) : '?';
    }
    return text;
  }

  // Waits until the picture's row holds the text; false after 30 s.
  bool WaitForRow(int row, const std::string& text) {
    for (int tries = 0; tries < 600; ++tries) {
      if (Row(ReadBack(), row).find(text) != std::string::npos) return true;
      Sleep(50);
    }
    return false;
  }

  DWORD ExitCode() {
    EXPECT_EQ(WaitForSingleObject(process_, 30000), WAIT_OBJECT_0) << "quentix.exe did not end";
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

  std::string Bill() {
    std::string bytes;
    const HANDLE file = CreateFileW((directory_ + L"\\examples\\bill.dat").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char block[4096];
    DWORD count = 0;
    while (ReadFile(file, block, sizeof block, &count, nullptr) && count > 0) bytes.append(block, count);
    CloseHandle(file);
    return bytes;
  }

  std::wstring directory_;
  HANDLE process_ = nullptr;
};

TEST_F(QuentixInConsoleTest, TheCompletionWindowAppearsAndAKeyEndsTheRunWithStatus0) {
  Start(L"examples\\NODE1.CNF");
  ASSERT_TRUE(WaitForRow(15, "Operation completed for node # 1")) << Row(ReadBack(), 15);
  const auto cells = ReadBack();
  EXPECT_EQ(cells[14 * kCols + 27].Attributes, 0x4F) << "white on red";
  EXPECT_EQ(Row(cells, 4).substr(12, 56), "Extraction Utility for PCBoard Version 14.5a Callers Log");
  Type({Key('X', L'x', true), Key('X', L'x', false)});
  EXPECT_EQ(ExitCode(), 0U);
  const ConsoleSnapshot after = ConsoleSnapshot::Take();
  ExpectSameState(before_, after);
  int not_blank = 0;
  for (const CHAR_INFO& cell : ReadBack()) not_blank += cell.Char.UnicodeChar != L' ' || cell.Attributes != 0x1E;
  EXPECT_EQ(not_blank, 0) << "the cleared screen in the console's own colours";
}

TEST_F(QuentixInConsoleTest, APipedLogsRunWaitsForTheKeyOnTheConsole) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, &inherited, 1 << 16));
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
  CloseHandle(writing);  // an empty log
  Start(L"examples\\PIPED.CNF", reading);
  CloseHandle(reading);
  ASSERT_TRUE(WaitForRow(15, "Operation completed for node #")) << Row(ReadBack(), 15);
  Sleep(300);
  EXPECT_EQ(WaitForSingleObject(process_, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "ended without a key";
  Type({Key(VK_SHIFT, 0, true)});
  EXPECT_EQ(ExitCode(), 0U);
}

BOOL WINAPI IgnoreStop(DWORD) { return TRUE; }

TEST_F(QuentixInConsoleTest, CtrlCWhileTheLogPipeIsQuietEndsWithControlCExitAndWholeRecords) {
  // The log on a pipe that gets the example's lines and then stays open with nothing more.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, &inherited, 1 << 16));
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
  const std::string log = "11-02-93 (17:02) (1) MARTHA QUILLEN (14400E) (G) BEAVER FALLS,\r\n"
                          "      Minutes Used: 31\r\n"
                          "11-02-93 (17:33) (1) MARTHA QUILLEN Off Normally\r\n";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writing, log.data(), static_cast<DWORD>(log.size()), &written, nullptr));
  Start(L"examples\\PIPED.CNF", reading);
  CloseHandle(reading);
  ASSERT_TRUE(WaitForRow(7, "MARTHA QUILLEN")) << Row(ReadBack(), 7);
  // The console's Ctrl-C reaches every process on it: this one lets it pass.
  SetConsoleCtrlHandler(IgnoreStop, TRUE);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_EQ(ExitCode(), 0xC000013AU);
  SetConsoleCtrlHandler(IgnoreStop, FALSE);
  CloseHandle(writing);
  EXPECT_EQ(Bill(), "\"11-02-93\",\"17:02\",\"555-0100\",\"MARTHA QUILLEN\",31,\"11-02-93\",\"17:33\"\r\n");
  const ConsoleSnapshot after = ConsoleSnapshot::Take();
  ExpectSameState(before_, after);
  const SMALL_RECT window = Window();
  // The picture stays, the cursor on the line below it (the buffer scrolls when it has no more).
  EXPECT_EQ(after.cursor_position.X, window.Left);
  EXPECT_GE(after.cursor_position.Y, window.Top + std::min(kRows, window.Bottom - window.Top + 1) - 1);
}

}  // namespace
}  // namespace quentix
