#include "listing/listing_file.h"
#include "common/run_failure.h"

namespace varnostelk {
ListingFile::ListingFile(std::string path) : path_(std::move(path)) {}
ListingFile::~ListingFile() {}
void ListingFile::writeLine(std::string_view) {}
void ListingFile::flush() {}
void ConsoleSink::writeLine(std::string_view) {}
void ConsoleSink::flush() {}
}  // namespace varnostelk
