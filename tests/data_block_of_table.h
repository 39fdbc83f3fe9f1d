#pragma once

// The report's data block that a CSV table's rows make, written independently of the report:
// the check that the data block holds every number and text of the table.

#include <map>
#include <string>
#include <vector>

namespace varnostelk::testing {

// The fields of every line of a CSV text (RFC 4180: quoted fields, doubled quotes).
inline std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last line end
  return rows;
}

// Text as a JSON string (the tables' texts are printable ASCII, or the example's).
inline std::string jsonText(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    if (c == '<') {
      json += "\\u003c";
      continue;
    }
    json += c;
  }
  return json + '"';
}

// A number of the table as JSON: as it stands, the texts of values that are not finite quoted.
inline std::string jsonNumber(const std::string& text) {
  return text == "nan" || text == "inf" || text == "-inf" ? '"' + text + '"' : text;
}

// {"format":2,"steps":[...],"columns":[...],"keys":[...],"layouts":[...]} of the table: keys
// and layouts numbered as first seen, a step for every run of rows of one time step.
inline std::string dataBlockOfTable(const std::string& table) {
  const std::vector<std::vector<std::string>> rows = csvRows(table);
  std::map<std::string, std::size_t> keys;
  std::string keysJson;
  std::map<std::string, std::size_t> layouts;
  std::string layoutsJson;
  std::string steps;
  std::string layout;
  std::string values;
  std::string stepHead;
  const auto finishStep = [&] {
    if (stepHead.empty()) return;
    const auto [at, added] = layouts.try_emplace(layout, layouts.size());
    if (added) layoutsJson += (layoutsJson.empty() ? "[" : ",[") + layout + "]";
    steps +=
        (steps.empty() ? "" : ",") + stepHead + std::to_string(at->second) + ",[" + values + "]]";
    layout.clear();
    values.clear();
  };
  std::string stepFields;
  for (std::size_t row = 1; row < rows.size(); ++row) {
    const std::vector<std::string>& fields = rows[row];
    if (fields.size() != 9) return "a row of " + std::to_string(fields.size()) + " fields";
    const std::string step = fields[0] + ',' + fields[1] + ',' + fields[2];
    if (step != stepFields) {
      finishStep();
      stepFields = step;
      stepHead = '[' + fields[0] + ',' + fields[1] + ',' +
                 (fields[2].empty() ? "null" : jsonNumber(fields[2])) + ',';
    }
    std::string key = "[";
    for (std::size_t column = 3; column < 8; ++column) {
      key += (column > 3 ? "," : "") + jsonText(fields[column]);
    }
    key += ']';
    const auto [at, added] = keys.try_emplace(key, keys.size());
    if (added) keysJson += (keysJson.empty() ? "" : ",") + key;
    layout += (layout.empty() ? "" : ",") + std::to_string(at->second);
    values += (values.empty() ? "" : ",") + jsonNumber(fields[8]);
  }
  finishStep();
  std::string columns;
  for (const std::string& column : rows[0])
    columns += (columns.empty() ? "" : ",") + jsonText(column);
  return R"({"format":2,"steps":[)" + steps + "],\"columns\":[" + columns + "],\"keys\":[" +
         keysJson + "],\"layouts\":[" + layoutsJson + "]}";
}

}  // namespace varnostelk::testing
