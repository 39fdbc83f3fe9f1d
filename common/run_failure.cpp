/*
 * Builds the program's error object from a description and an optional place in a file. The base
 * class holds the full text, while the description and place are also kept apart so that a copy
 * can be reworded. The fileFailure functions fill in only the parts of the place they know.
 */
#include "common/run_failure.h"

#include <optional>
#include <utility>

#include "common/message_text.h"

namespace varnostelk {

namespace {

// "<description> (unit 12, file M2.BUD, byte offset 40)": the parts of the place it has.
std::string messageOf(std::string_view description, const Error::Place& place) {
  std::string message(description);
  // The separator also records state: it stays " (" until a part is written, so the closing
  // parenthesis appears only after an opening one.
  std::string_view separator = " (";
  auto part = [&](const std::string& text) {
    message += separator;
    message += text;
    separator = ", ";
  };
  if (place.unit) part("unit " + std::to_string(*place.unit));
  // With a unit, the file part is written even when the name is empty.
  if (!place.file.empty() || place.unit) part("file " + fileNameForMessage(place.file));
  if (place.byteOffset) part("byte offset " + std::to_string(*place.byteOffset));
  if (place.lineNumber) part("line " + std::to_string(*place.lineNumber));
  if (separator == ", ") message += ')';
  return message;
}

}  // namespace

Error::Error(const std::string& description)
    : std::runtime_error(description), description_(description) {}

Error::Error(std::string_view description, Place place)
    : std::runtime_error(messageOf(description, place)),
      description_(description),
      place_(std::move(place)) {}

// Starts from the bare description, since what() already contains the place and would show it
// twice. The system error is no constructor argument and is carried over separately.
Error Error::prefixed(std::string_view prefix) const {
  Error failure(std::string(prefix) + description_, place_);
  failure.systemError_ = systemError_;
  return failure;
}

Error Error::withSystemError(int errorNumber) const {
  Error failure = *this;
  failure.systemError_ = errorNumber;
  return failure;
}

namespace {

// Unit 0 becomes an empty optional, which messageOf leaves out.
std::optional<int> unitOf(int unit) {
  return unit == noUnit ? std::nullopt : std::optional<int>(unit);
}

}  // namespace

RunFailure fileFailureAtOffset(std::string_view what, int unit, std::string_view file,
                               std::uint64_t byteOffset) {
  // An offset of 0 is still printed, because the optional holds a value.
  return RunFailure(what, {unitOf(unit), std::string(file), byteOffset, std::nullopt});
}

RunFailure fileFailureAtLine(std::string_view what, int unit, std::string_view file,
                             std::int64_t lineNumber) {
  return RunFailure(what, {unitOf(unit), std::string(file), std::nullopt, lineNumber});
}

RunFailure fileFailure(std::string_view what, int unit, std::string_view file) {
  return RunFailure(what, {unitOf(unit), std::string(file), std::nullopt, std::nullopt});
}

RunFailure fileFailure(std::string_view what, std::string_view file) {
  return RunFailure(what, {std::nullopt, std::string(file), std::nullopt, std::nullopt});
}

}  // namespace varnostelk
