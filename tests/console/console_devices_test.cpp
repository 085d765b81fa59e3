// A bill on the screen's devices goes through the console: on a shown screen as the console's
// own characters, with redirected output after the texts written before it.
#include "console/console_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/channel_table.h"
#include "tests/support/failure_matchers.h"
#include "tests/support/fake_console_output.h"
#include "tests/support/fake_plain_output.h"

namespace quentix::console {
namespace {

using files::DeviceName;
using files::FileMode;

constexpr int kBillChannel = 3;

// The host's devices: what is written to them goes into `stream`; a write can be refused.
class RecordingHost final : public files::FileSystem {
 public:
  // Keeps a reference to its host, so the host must outlive each device it hands out; both flags
  // and the stream are looked up at write time, not at opening.
  class Device final : public files::HostFile {
   public:
    explicit Device(RecordingHost& host) : host_(host) {}
    std::size_t Read(char*, std::size_t) override { return 0; }
    void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
      // Zeroed before the refusal can raise, so a refused write reports no stored bytes.
      stored = 0;
      if (host_.refuse_writes) RaiseFailure(FailureKind::kDiskFull);
      host_.stream->append(bytes, size);
      stored = size;
    }
    void Truncate(std::uint64_t) override {}
    void Sync() override {}
    bool IsRegularFile() const override { return false; }
    std::optional<files::FileIdentity> Identity() const override { return std::nullopt; }

   private:
    RecordingHost& host_;
  };

  char CurrentDrive() override { return 'C'; }
  std::optional<Text> CurrentDirectory(char) override { return Text(); }
  std::optional<files::FileIdentity> IdentifyFile(const files::FoldedPath&) override { return {}; }
  std::optional<files::FileIdentity> IdentifyDevice(DeviceName, FileMode) override { return {}; }
  std::unique_ptr<files::HostFile> OpenFile(const files::FoldedPath&, FileMode) override {
    // No test here opens a path; one that did by mistake would raise instead of getting a file.
    RaiseFailure(FailureKind::kFileNotFound);
  }
  std::unique_ptr<files::HostFile> OpenDevice(DeviceName, FileMode) override {
    auto device = std::make_unique<Device>(*this);
    // A bare pointer for comparing identity only: the caller owns the device, and the pointer
    // dangles once that is gone.
    last_opened = device.get();
    return device;
  }

  // Not owned, and null until a test sets it; it must be set before a device is written to, as
  // Write dereferences it unchecked.
  std::string* stream = nullptr;
  bool refuse_writes = false;
  const files::HostFile* last_opened = nullptr;
};

// Both column bounds are included and count from 1: columns 75 to 80 give six characters.
std::string RowCodes(const TextScreen& screen, int row, int from, int to) {
  std::string codes;
  for (int col = from; col <= to; ++col) codes += static_cast<char>(screen.At(row, col).ch);
  return codes;
}

TEST(ConsoleDevicesTest, ABillOnTheShownScreenIsWrittenAtTheCursorByTheCharacterRules) {
  // An OSC title and a clear in the block stay glyphs; BEL rings; CR and LF are line ends;
  // and no fit rule: the block begins where the cursor stands and wraps at column 80.
  const std::string block = "\x1b]0;T\x07" "ABCDE\r\n\x1b[2JZ";
  for (const char* device : {"SCRN:", "CONS:", "PIPE:"}) {
    SCOPED_TRACE(device);
    std::string host_stream;
    RecordingHost host;
    host.stream = &host_stream;
    TextScreen screen;
    testing::FakeConsoleOutput output;
    Console console(screen, output);
    ConsoleDevices devices(host, console, /*shows_screen=*/true);
    files::ChannelTable channels(devices);
    console.SetColors(15, 7);
    // Column 75 leaves six cells in the row: ESC ] 0 ; T take 75 to 79, BEL takes none, and A
    // lands in 80, so BCDE wraps to row 6.
    console.PlaceCursor(5, 75);
    channels.OpenFile(device, kBillChannel, FileMode::kOutput);
    channels.PutBytes(kBillChannel, block);
    channels.CloseAll();

    EXPECT_EQ(RowCodes(screen, 5, 75, 80), "\x1b]0;TA");
    EXPECT_EQ(RowCodes(screen, 6, 1, 5), "BCDE ");
    // CR moves from row 6 to row 7 and LF on to row 8, which is why the rest of the block is not
    // in row 7.
    EXPECT_EQ(RowCodes(screen, 8, 1, 6), "\x1b[2JZ ") << "CR and LF each a line end";
    // Background 7 in the high four bits and foreground 15 in the low ones: 7 * 16 + 15 = 0x7F.
    EXPECT_EQ(screen.At(8, 5).attr, 0x7F);
    EXPECT_EQ(console.CursorRow(), 8);
    EXPECT_EQ(console.CursorCol(), 6);
    EXPECT_EQ(output.bells, 1);
    EXPECT_TRUE(host_stream.empty()) << "nothing raw to the host's device";
  }
}

TEST(ConsoleDevicesTest, RedirectedABillFollowsTheTextsWrittenBeforeIt) {
  // The console's texts and the host's device write into one stream, in the order they leave.
  testing::FakePlainOutput output;
  RecordingHost host;
  host.stream = &output.stream;
  TextScreen screen;
  Console console(screen, output);
  ConsoleDevices devices(host, console, /*shows_screen=*/false);
  files::ChannelTable channels(devices);
  channels.OpenFile("SCRN:", kBillChannel, FileMode::kOutput);
  // The channel is already open here, so the expected order comes from when the bytes are written,
  // not from when the device was opened.
  console.PutText("before", true);
  channels.PutBytes(kBillChannel, "\"bill\"\r\n");
  channels.CloseAll();
  console.PutText("after", false);
  console.Present();
  EXPECT_EQ(output.stream, "before\r\n\"bill\"\r\nafter");
  // The line end after "before" leads to row 2; had the bill's own CR LF passed through the
  // console, the cursor would stand lower.
  EXPECT_EQ(console.CursorRow(), 2) << "the bill is no text of the console's";
}

TEST(ConsoleDevicesTest, RedirectedARefusedWriteIsTheHostsFailure) {
  testing::FakePlainOutput output;
  RecordingHost host;
  host.stream = &output.stream;
  host.refuse_writes = true;
  TextScreen screen;
  Console console(screen, output);
  ConsoleDevices devices(host, console, /*shows_screen=*/false);
  files::ChannelTable channels(devices);
  channels.OpenFile("PIPE:", kBillChannel, FileMode::kOutput);
  channels.PutBytes(kBillChannel, "x");
  // The single byte is accepted by PutBytes, and the host's refusal surfaces only when closing
  // writes it out; a failure raised earlier would fall outside this check.
  EXPECT_FAILURE(channels.CloseAll(), FailureKind::kDiskFull);
}

TEST(ConsoleDevicesTest, InputAndOtherDevicesAreTheHostsOwn) {
  struct Case {
    DeviceName device;
    FileMode mode;
  };
  // The pipe and the console appear for input only, since their output goes to the shown screen;
  // the serial and printer devices show that output elsewhere stays with the host.
  const Case kCases[] = {
      {DeviceName::kPipe, FileMode::kInput},    {DeviceName::kConsole, FileMode::kInput},
      {DeviceName::kKeyboard, FileMode::kInput}, {DeviceName::kCom1, FileMode::kOutput},
      {DeviceName::kLpt1, FileMode::kOutput},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(files::DeviceText(c.device));
    RecordingHost host;
    TextScreen screen;
    testing::FakeConsoleOutput output;
    Console console(screen, output);
    ConsoleDevices devices(host, console, /*shows_screen=*/true);
    const std::unique_ptr<files::HostFile> file = devices.OpenDevice(c.device, c.mode);
    // Comparing addresses proves that the host's object itself is returned; a wrapper passing
    // calls on would have another address.
    EXPECT_EQ(file.get(), host.last_opened);
  }
}

}  // namespace
}  // namespace quentix::console
