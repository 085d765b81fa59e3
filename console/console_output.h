#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/text_screen.h"
#include "files/short_copy.h"

namespace quentix::console {

// A write the output's host refused: the host's error code, and how many bytes had gone out
// before it.
struct OutputRefusal {
  int host_error = 0;
  std::uint64_t bytes_written = 0;
};

// Where the display's cursor stands (col 1-80) and whether it shows.
struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = false;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Where the console's effects go beyond the cell model: a terminal, redirected output, a test.
// An output either shows the console's cells or is handed its texts (ShowsCells).
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Whether the output shows the cells. The console stores cells only for one that does, and
  // hands every text to one that does not.
  virtual bool ShowsCells() const { return true; }
  // One text as the console writes it, to an output that does not show the cells: its bytes,
  // then `blanks` blanks, then a CR LF if `line_end`. Like a stream buffer, the output may give
  // a put area, where a text that fits is stored here and now; the output is told of the rest
  // (TextOverflow), and takes what is stored when it likes.
  void Text(std::string_view bytes, std::size_t blanks, bool line_end) {
    if (bytes.size() + blanks + 2 > static_cast<std::size_t>(put_end_ - put_)) {
      TextOverflow(bytes, blanks, line_end);
      return;
    }
    char* at = put_;  // the bytes stored may be anything, the put area's own pointer too
    files::CopyShort(at, bytes.data(), bytes.size());
    at += bytes.size();
    if (blanks != 0) std::memset(at, ' ', blanks);
    at += blanks;
    if (line_end) {
      at[0] = '\r';
      at[1] = '\n';
      at += 2;
    }
    put_ = at;
  }
  // The program is between two of its steps, the screen whole: the output may bring its
  // display up to date now, if a frame is due.
  virtual void Refresh(const TextScreen& screen, const CursorState& cursor) = 0;
  // Brings the display fully up to date now: before any wait and at exit.
  virtual void Present(const TextScreen& screen, const CursorState& cursor) = 0;
  // Starts a key wait before the picture it waits under is presented: a key pressed from here
  // on ends the next WaitForKey, also one pressed the moment the picture appears.
  virtual void ArmKeyWait() {}
  // Waits for the next key press without reading it.
  virtual void WaitForKey() = 0;
  // The console wrote the code 7.
  virtual void Bell() = 0;
  // The first write the host refused, where the output's texts are the run's only output
  // beside the bill (redirected standard output); nothing where what is shown is not text.
  virtual std::optional<OutputRefusal> FirstRefusal() const { return std::nullopt; }
  // The console cleared the whole screen in this attribute (a terminal clears all of itself).
  virtual void ScreenCleared(Attribute /*attr*/) {}
  // What comes after the program (standard error's lines, the shell's prompt) starts at the
  // cursor: the hand-back clears the terminal from there down in the terminal's own colours,
  // and what stands above stays. Nothing to do where the output shows no cells.
  virtual void ClearBelowCursorOnHandBack() {}

 protected:
  // Where Text stores the next text, and where the room for it ends; none by default.
  void SetPutArea(char* next, char* end) {
    put_ = next;
    put_end_ = end;
  }
  char* PutPosition() const { return put_; }
  // A text that does not fit the put area (all of them, where there is none).
  virtual void TextOverflow(std::string_view /*bytes*/, std::size_t /*blanks*/, bool /*line_end*/) {}

 private:
  char* put_ = nullptr;
  char* put_end_ = nullptr;
};

}  // namespace quentix::console
