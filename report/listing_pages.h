#pragma once

#include <string_view>

#include "listing/line_sink.h"
#include "report/budget_page.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The listing's writer of statements: every statement becomes its page, a zone page or a
// composite zone page, line by line as the listing has always shown them.
class ListingPages final : public StatementSink {
 public:
  // reportTitle: the 80 characters under every page mark; it must outlive the writer.
  ListingPages(LineSink& listing, std::string_view reportTitle)
      : listing_(listing), reportTitle_(reportTitle), page_(listing) {}

  void statement(const BudgetStatement& statement) override;

 private:
  void writeZonePage(const BudgetStatement& statement);
  void writeCompositePage(const BudgetStatement& statement);

  LineSink& listing_;
  std::string_view reportTitle_;
  BudgetPage page_;
};

}  // namespace varnostelk
