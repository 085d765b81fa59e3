# The bill file from a PCBoard caller log, the way a board operator would get it with awk: one
# comma-delimited record per completed call, the same bytes quentix writes.
#
#   LC_ALL=C mawk -v phone=555-0100 -f bench/caller_bill.awk CALLER.LOG >BILL.DAT
#
# (gawk runs it the same way.) phone is the node telephone text; awk reads backslash escapes
# in a -v value, so a phone text with a backslash in it must have it doubled.
#
# The rules:
#   - a line ends at CR LF or at a CR alone; a line feed alone does not end a line;
#   - a line with "(" in column 10 is a log-on line: date columns 1-8, time 11-15, the caller's
#     name from column 22 up to two columns before the first "(" in columns 23-47, or columns
#     22-45 when there is none;
#   - a line whose columns 1-19 are "      Minutes Used:" ends a call: the minutes stand in
#     columns 21-23 and run on over any digits right after them; the line after it is the
#     log-off line, whatever it holds: date columns 1-8, time 11-15;
#   - a record is "DateOn","TimeOn","NodePhone","CallerName",Minutes,"DateOff","TimeOff" and
#     CR LF, nothing escaped; a call before any log-on line has empty log-on fields;
#   - a log that ends right after a "Minutes Used:" line ends the bill with the call before.
#
# What it does not handle, as no real log needs it: a Ctrl-Z byte (quentix stops reading there,
# this reads on), byte 0 (quentix drops it before counting columns), a line feed run directly
# followed by a CR (quentix keeps that CR in the line), lines too long for quentix (it stops with
# its failure screen; this reads on), and minutes texts beyond an optional sign, digits and a
# decimal point: blanks among the digits are dropped and a fraction is rounded half to even, but
# an exponent with D, a based number (&H...), a type character and a value out of the 16-bit
# range are not treated as quentix treats them.
BEGIN {
  RS = "\r\n|\r"
  ORS = "\r\n"
  q = "\""
  # The bytes between the time on and the caller name are the same in every record.
  phone_part = q "," q phone q "," q
}

# Nine columns of anything, then "(" in column 10.
/^.........\(/ {
  date_on = substr($0, 1, 8)
  time_on = substr($0, 11, 5)
  p = index(substr($0, 23, 25), "(")
  name = p ? substr($0, 22, p - 1) : substr($0, 22, 24)
  next
}

/^      Minutes Used:/ {
  minutes = substr($0, 21, 3)
  if (match(substr($0, 24), /^[0-9]+/)) minutes = minutes substr($0, 24, RLENGTH)
  gsub(/[ \t\n\r]/, "", minutes)
  minutes += 0
  if (minutes != int(minutes)) minutes = sprintf("%.0f", minutes) + 0
  if ((getline) <= 0) exit
  print q date_on q "," q time_on phone_part name q "," minutes "," q substr($0, 1, 8) q "," q substr($0, 11, 5) q
}
