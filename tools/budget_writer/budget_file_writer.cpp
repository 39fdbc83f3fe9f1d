#include "tools/budget_writer/budget_file_writer.h"
#include "common/run_failure.h"

namespace varnostelk {
void BudgetFileWriter::appendInt(std::int32_t) {}
}  // namespace varnostelk
