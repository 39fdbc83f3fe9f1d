#include "webreport/html_report.h"

#include "webreport/page_sections.h"

namespace varnostelk {

HtmlReport::HtmlReport(BlockSink& out, ReportRunInfo info)
    : out_(out), info_(std::move(info)), steps_(out) {}

void HtmlReport::writeHead() {
  if (headWritten_) return;
  headWritten_ = true;
  std::string head;
  writePageHead(head, info_);
  head += "<script type=\"application/json\" id=\"varnostelk-data\">";
  head += ReportDataBlock::opening;
  out_.writeBlock(head);
}

void HtmlReport::startTimeStep(const TimeStepIdentity& step) {
  writeHead();
  history_.startTimeStep(step);
  data_.startTimeStep(step);
}

void HtmlReport::statement(const BudgetStatement& statement) {
  history_.statement(statement);
  data_.statement(statement);
}

void HtmlReport::finishTimeStep() {
  history_.finishTimeStep();
  try {
    steps_.write(data_.finishTimeStep());
  } catch (...) {
    writeFailed_ = true;
    throw;
  }
}

void HtmlReport::finishRun(const RunEnd& end) {
  // A file that could not be written takes nothing more; the run has stopped on it.
  if (writeFailed_) return;
  writeHead();
  // What the page shows is drawn while the last steps are written.
  std::string body = "</script>\n";
  writePageBody(body, ReportPage(info_, history_, end.complete ? std::string_view() : end.message));
  try {
    steps_.finish();
  } catch (...) {
    writeFailed_ = true;
    throw;
  }
  std::string closing;
  data_.appendClosing(closing);
  out_.writeBlock(closing);
  out_.writeBlock(body);
}

}  // namespace varnostelk
