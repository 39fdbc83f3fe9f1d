#pragma once

#include <string>
#include <string_view>

namespace varnostelk {

// Bytes of an input file shown as text, the one way every output but the listing shows a
// label of the budget file (a budget term's, a package's or a model's name: the budget table,
// the report and its data, the Python frame) and error messages quote input: each printable
// ASCII character (codes 32 to 126) as it is, except the backslash; every other byte, the
// backslash included, as \xNN with two upper-case hexadecimal digits. The text is ASCII, so
// valid UTF-8 for every reader, and tells the bytes back: each backslash begins an escape.
void appendShownBytes(std::string& out, std::string_view bytes);

// A label of the budget file as those outputs show it: without the blanks that pad it on either
// side, its bytes as appendShownBytes shows them; a label that then reads as the name of a row
// that is no term (TOTAL, ZONE, IN - OUT, PERCENT DISCREPANCY: rowName of
// varnostelk/statement_rows.h) with its first character escaped (\x54OTAL), so that no term
// passes for such a row. The listing alone keeps the file's bytes.
std::string shownLabel(std::string_view label);
// The same, appended to `out` (a writer's buffer, reused from row to row).
void appendShownLabel(std::string& out, std::string_view label);

// The escape of one byte: \xNN.
void appendByteEscape(std::string& out, unsigned char byte);

}  // namespace varnostelk
