// Writes a caller log of about the given size for the bench, in the board software's layout:
// 62-character records padded with blanks and ended by CR LF, a line of asterisks between calls.
//
//   make_caller_log <path> <megabytes> [normal|long-lines|lf-only|zero-runs|zeros]
//
// long-lines gives every call one activity line of 30,000 bytes; lf-only ends every line with a
// line feed alone, so the whole file reads as one line; zero-runs begins the line of asterisks
// before every tenth call with 4,096 bytes 0, which the reading drops, so the calls are those of
// a normal log; zeros is nothing but bytes 0, as a crash can leave a log behind.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Writes synthetic calls to a file until the wanted size is reached, then prints the byte and call
// counts. The main loop draws each call's details from a generator with a fixed start state, takes
// its dates and times from a simulated clock, and hands the finished lines to a writer that pads
// them and counts the bytes. That count is what ends the loop. The clock moves on only after a
// call's activity lines are written, so sign-on, activity and sign-off must stay in this order.
// The optional kind changes line ends, adds long lines or bytes 0, or replaces the calls
// altogether.
constexpr std::size_t kRecordWidth = 62;
constexpr std::size_t kLongLineBytes = 30000;
constexpr std::size_t kZeroRunBytes = 4096;
constexpr std::uint64_t kCallsPerZeroRun = 10;

constexpr std::array<std::string_view, 16> kNames = {
    "MARTHA QUILLEN",       "OTIS PELLINGHAM",    "RENATA DUBOWSKI",
    "HAROLD VENN",          "GWENDOLYN ASHGROVE", "LUCIUS OAKENFOLD",
    "IMOGEN FARTHINGALE",   "DESMOND KOWALCZYK",  "PRUDENCE ALDERWICK",
    "CORNELIUS VANTREESE",  "WINIFRED CASTELLANO", "THADDEUS MORROW",
    "ELSPETH MACGUIGAN",    "AUGUSTINE PELL",     "BARTHOLOMEW FITZWILLIAMSON",
    "SEBASTIAN ORTOLANI-WESTBROOK"};
constexpr std::array<std::string_view, 12> kCities = {
    "BEAVER FALLS, PA", "MARLOW CREEK, OH", "NORTH HADLEY, PA", "CEDAR HOLLOW, OH",
    "TALLOW SPRINGS, KY", "PINE BLUFFTON, IN", "WEST ORRIN, NY", "GRAYLING FORK, MI",
    "SOUTH LENOX, MA", "DUNMORE FLATS, TX", "RIVERBEND, OR", "OLD FENWICK, VA"};
constexpr std::array<std::string_view, 5> kSpeeds = {"1200", "2400", "9600E", "14400E", "Local"};
constexpr std::array<std::string_view, 5> kConnects = {
    "=> CONNECT 1200", "=> CONNECT 2400", "=> CONNECT 2400/ARQ", "=> CONNECT 9600/ARQ/V32",
    "=> CONNECT 14400/ARQ/V32BIS/LAPM/V42BIS"};
constexpr std::array<std::string_view, 4> kConferences = {"General (0)", "Support (2)",
                                                          "Programming (4)", "Games (7)"};
constexpr std::array<std::string_view, 5> kDoors = {"TRADEWARS", "LORD", "BRE", "BLUEWAVE",
                                                    "USURPER"};
constexpr std::array<std::string_view, 6> kFiles = {"QMDM47B.ZIP", "PKZ204G.EXE", "ARJ241.EXE",
                                                    "TELIX322.ZIP", "NODELIST.A04", "DOOM_SW.ZIP"};

// A 64-bit xorshift generator. Its start state is fixed, so the same build run with the same
// arguments writes the same log, and bench runs can be compared. The state must not start at zero:
// shifts and exclusive-ors would keep it there.
class Random {
 public:
  // The result lies in 0 to bound - 1; bound must not be 0, as it is the divisor.
  std::uint32_t Next(std::uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ % bound);
  }
  template <typename Array>
  std::string_view Pick(const Array& items) {
    return items[Next(static_cast<std::uint32_t>(items.size()))];
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

class LogWriter {
 public:
  LogWriter(std::FILE* out, bool lf_only) : out_(out), lf_only_(lf_only) {}
  // Cuts or pads to exactly 62 characters. A sign-on line can be longer: with BARTHOLOMEW
  // FITZWILLIAMSON at 14400E, 61 characters precede the city, so only its first letter is kept.
  // The line buffer is reused from record to record.
  void Record(std::string_view text) {
    line_.assign(text.substr(0, kRecordWidth));
    line_.resize(kRecordWidth, ' ');
    Raw(line_);
  }
  // Bytes with no line end of their own: they begin the next line.
  void Bytes(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
    written_ += bytes.size();
  }
  void Raw(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fwrite(lf_only_ ? "\n" : "\r\n", 1, lf_only_ ? 1 : 2, out_);
    written_ += text.size() + (lf_only_ ? 1 : 2);
  }
  std::uint64_t written() const { return written_; }

 private:
  std::FILE* out_;
  bool lf_only_;
  std::string line_;
  std::uint64_t written_ = 0;
};

// The clock of the log: minutes since midnight of day 0, shown as mm-dd-yy and hh:mm.
struct Clock {
  std::uint64_t minutes = 17 * 60;
  // Every month has 28 days and every year 336, so each date exists in the real calendar without a
  // table of month lengths. Day 340 gives 340 / 28 % 12 + 1 = 1, 340 % 28 + 1 = 5 and 93 + 1 = 94,
  // shown as 01-05-94. After year 99 the years start again at 93.
  std::string Date() const {
    std::uint64_t day = minutes / (24 * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%02u", static_cast<unsigned>(day / 28 % 12 + 1),
                  static_cast<unsigned>(day % 28 + 1), static_cast<unsigned>(93 + day / 336 % 7));
    return text;
  }
  std::string Time() const {
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(minutes / 60 % 24),
                  static_cast<unsigned>(minutes % 60));
    return text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <path> <megabytes> [normal|long-lines|lf-only|zero-runs|zeros]\n",
                 argv[0]);
    return 2;
  }
  // A megabyte is 1,000,000 bytes here. An argument that is not a number gives 0, and then the
  // file stays empty.
  const std::uint64_t target = std::strtoull(argv[2], nullptr, 10) * 1000000u;
  const std::string_view kind = argc > 3 ? argv[3] : "normal";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  // The stream uses this buffer until it is closed, and setvbuf has to come before the first
  // write. Being static also keeps the 1 MiB off the stack.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  LogWriter log(out, kind == "lf-only");
  if (kind == "zeros") {
    // The last piece is cut to what is left, so the file gets exactly the target size. The call
    // loop below then finds its condition false and adds nothing.
    const std::string zeros(1 << 20, '\0');
    while (log.written() < target) log.Bytes(std::string_view(zeros).substr(0, target - log.written()));
  }
  const std::string zero_run(kind == "zero-runs" ? kZeroRunBytes : 0, '\0');
  Random random;
  Clock clock;
  std::string long_line;
  if (kind == "long-lines") {
    for (std::size_t i = 0; long_line.size() < kLongLineBytes; ++i) {
      long_line += "      Read Message(s) in Conference ";
    }
    // The 36-character phrase is repeated 834 times, 30,024 bytes, and cut back to 30,000 here.
    long_line.resize(kLongLineBytes);
  }
  char text[128];
  std::uint64_t calls = 0;
  // The size is tested only between calls, so the last call is always complete and the file may
  // run somewhat past the target.
  while (log.written() < target) {
    // The count is still that of the calls before this one, so 9, 19, 29 and so on mark the tenth,
    // twentieth and thirtieth call. This must come before the increment in the next statement.
    if (!zero_run.empty() && calls % kCallsPerZeroRun == kCallsPerZeroRun - 1) log.Bytes(zero_run);
    if (calls++ > 0) log.Record(std::string(kRecordWidth, '*'));
    // Kept for the sign-off line, because the shared text buffer is overwritten in between.
    std::string name(random.Pick(kNames));
    std::string on_date = clock.Date();
    std::string on_time = clock.Time();
    // Passing data() to %s works because the tables view string literals, which end in a zero
    // byte.
    std::snprintf(text, sizeof text, "%s (%s) (1) %s (%s) (G) %s", on_date.c_str(),
                  on_time.c_str(), name.c_str(), random.Pick(kSpeeds).data(),
                  random.Pick(kCities).data());
    log.Record(text);
    log.Record(std::string("      ").append(random.Pick(kConnects)));
    // About one call in twenty loses its carrier: it gets no activity lines and no minutes line,
    // yet its time still passes on the clock.
    bool dropped = random.Next(20) == 0;
    if (dropped) {
      log.Record("      Carrier Lost");
    } else {
      for (std::uint32_t n = random.Next(5); n > 0; --n) {
        switch (random.Next(4)) {
          case 0:
            std::snprintf(text, sizeof text, "      %s Conference Joined",
                          random.Pick(kConferences).data());
            break;
          case 1:
            std::snprintf(text, sizeof text, "      Opened Door (%s) at %s",
                          random.Pick(kDoors).data(), clock.Time().c_str());
            break;
          case 2:
            std::snprintf(text, sizeof text, "      Downloaded: %s (Zmodem)",
                          random.Pick(kFiles).data());
            break;
          default:
            std::snprintf(text, sizeof text, "      Read %u Message(s)", random.Next(120) + 1);
            break;
        }
        log.Record(text);
      }
      // Goes through Raw because Record would cut it to 62 characters.
      if (!long_line.empty()) log.Raw(long_line);
    }
    // About one call in a hundred lasts 60 to 239 minutes, the others 1 to 59.
    std::uint32_t used = random.Next(100) == 0 ? 60 + random.Next(180) : 1 + random.Next(59);
    clock.minutes += used;
    if (!dropped) {
      std::snprintf(text, sizeof text, "      Minutes Used: %u", used);
      log.Record(text);
    }
    std::snprintf(text, sizeof text, "%s (%s) (1) %s %s", clock.Date().c_str(),
                  clock.Time().c_str(), name.c_str(), dropped ? "Off Abnormally" : "Off Normally");
    log.Record(text);
    // A gap of 1 to 30 minutes, so the next call never starts before this one has ended.
    clock.minutes += 1 + random.Next(30);
  }
  // Closing writes out what is still buffered, so a full disk may show itself only here.
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %llu bytes, %llu calls\n", argv[1],
              static_cast<unsigned long long>(log.written()),
              static_cast<unsigned long long>(calls));
  return 0;
}
