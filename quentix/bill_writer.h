#pragma once

#include "files/channel_table.h"
#include "quentix/bill_record.h"

namespace quentix {

// The channel the bill file is written on.
inline constexpr int kBillChannel = 3;

// Puts one bill record on the bill channel, as one run of bytes: the text fields in double quotes with
// their bytes unchanged, the minutes in bare decimal, a comma between fields, then CR LF; then
// marks the record's end, so that a failed write-out leaves only whole records in the file.
void WriteBillRecord(files::ChannelTable& channels, const BillRecord& record);

}  // namespace quentix
