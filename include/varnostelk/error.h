#pragma once

// The one error type of every run: whatever stops a run early throws it. This header needs
// nothing but the standard library.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnostelk {

class Error : public std::runtime_error {
 public:
  // Where in a file the fault lies: a byte offset (binary files) or a line (text files).
  struct Place {
    std::optional<int> unit;  // the file's unit number: 10 zone file, 11 external zone-array
                              // file, 12 budget file, 13 listing; none for other files
    std::string file;         // the file's name as the run was given it; empty for none
    std::optional<std::uint64_t> byteOffset;
    std::optional<std::int64_t> lineNumber;
  };

  // A failure tied to no file: the message is `description` as it stands.
  explicit Error(const std::string& description);
  explicit Error(const char* description) : Error(std::string(description)) {}
  // A failure in a file: the message adds the place after the description,
  // "<description> (unit 12, file M2.BUD, byte offset 40)".
  Error(std::string_view description, Place place);

  // The whole message, as the program writes it after "varnostelk: " (what() is the same).
  std::string_view message() const { return what(); }
  // What is wrong, without the place.
  const std::string& description() const { return description_; }
  const std::optional<int>& unit() const { return place_.unit; }
  const std::string& file() const { return place_.file; }
  const std::optional<std::uint64_t>& byteOffset() const { return place_.byteOffset; }
  const std::optional<std::int64_t>& lineNumber() const { return place_.lineNumber; }
  const Place& place() const { return place_; }
  // The system's error number (errno) where the system refused to open or read the file;
  // none for a fault in what a file holds or in the run's arguments.
  const std::optional<int>& systemError() const { return systemError_; }

  // The same failure, caused by the system's error number `errorNumber`.
  Error withSystemError(int errorNumber) const;

  // The same failure with `prefix` put before its description ("layer 2, row 3: " and the
  // like), its place and system error kept.
  Error prefixed(std::string_view prefix) const;

 private:
  std::string description_;
  Place place_;
  std::optional<int> systemError_;
};

// The failure of a run that stopped because it was asked to: a stop signal, or the caller's
// RunOptions::stopRequested. Its message says which ("stopped by SIGINT").
class StopRequested : public Error {
 public:
  using Error::Error;
};

}  // namespace varnostelk
