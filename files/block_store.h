#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "files/channel_record_sizes.h"
#include "files/failure.h"
#include "files/file_system.h"

namespace quentix::files {

// The points of a block (0-512 bytes in) at which a record ends.
using RecordEnds = std::bitset<kBlockSize + 1>;

// Where an output channel's blocks go when they are written out: into its file, in order.
class BlockStore {
 public:
  virtual ~BlockStore() = default;
  // Takes the next block (empty at a close with nothing put) and the points in it at which
  // records end. Answers the failure of this block, or of an earlier one when the store works
  // behind; after a failure nothing more reaches the file.
  virtual std::optional<FailureKind> Store(const char* bytes, std::size_t size, const RecordEnds& ends) = 0;
  // Once the last block is taken: waits until every block is in the file and makes an
  // ordinary file durable. Answers the first failure.
  virtual std::optional<FailureKind> Finish() = 0;
};

// Stores each block as it comes, with the host file's own write. An ordinary file's old
// contents are cut away at the first block; after a failed write it is cut back to the end of
// the last whole record that reached it, so it holds only whole records.
std::unique_ptr<BlockStore> MakeDirectStore(HostFile& file, bool regular);

}  // namespace quentix::files
