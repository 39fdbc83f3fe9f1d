/*
 * Looks the setting's text up as a width name, then tries to put that width in force; a failure at
 * either stage writes one message and returns 2.
 */
#include "driver/vector_width_setting.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/message_text.h"
#include "common/vector_width.h"

namespace varnostelk {

int chooseVectorWidth(const char* setting, std::ostream& errors) {
  if (setting == nullptr || *setting == '\0') return 0;
  const std::optional<VectorWidth> width = vectorWidthNamed(setting);
  if (!width) {
    std::string names;
    for (const VectorWidth each : allVectorWidths) {
      // The separator is empty only before the first name, giving "a, b" without a leading comma.
      names += names.empty() ? "" : ", ";
      names += vectorWidthName(each);
    }
    errors << "varnostelk: VARNOSTELK_VECTOR_WIDTH=" << quotedForMessage(setting, 80)
           << " names no vector width: it is one of " << names << '\n';
    return 2;
  }
  // The setting matched a known name by here, so the message below prints it unquoted.
  if (!useVectorWidth(*width)) {
    errors << "varnostelk: VARNOSTELK_VECTOR_WIDTH=" << setting
           << ": this build or processor runs at most " << vectorWidthName(widestVectorWidth())
           << '\n';
    return 2;
  }
  return 0;
}

}  // namespace varnostelk
