/*
 * Builds and prints the text for the template list and for a single template. table_rows and
 * detail_lines only return their results, while print_list and print_detail add a header and write
 * them out. Texts from the service pass through ui::service_text; numbers and fixed words go in
 * directly.
 */
#include "commands/template/view.h"

#include <string>
#include <string_view>

#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace template_ {
namespace {

// Must keep the order of the cells in table_row, since headings and cells are matched by position
// alone.
const std::vector<std::string> kHeadings = {"ID",         "Name", "Language",
                                            "Visibility", "Type", "Files"};

ui::TableRow table_row(const TemplateInfo& info) {
  return {std::to_string(info.id),
          ui::service_text(info.name),
          ui::service_text(info.language),
          ui::service_text(info.visibility),
          info.is_system ? "System" : "User",
          std::to_string(info.file_count)};
}

// The labels are padded to 14 characters so that the values line up; "Description" is too
// long for that and pushes its value one column further.
std::string line(std::string_view label, const std::string& value) {
  return std::string(label) + value + "\n";
}

std::string file_lines(const std::vector<TemplateFile>& files) {
  // Without files the heading is dropped too, along with the blank line that would precede it.
  if (files.empty()) return "";
  std::string out = "\n  Template Files:\n";
  for (const TemplateFile& file : files)
    out += "    • " + ui::service_text(file.file_name) + " (" + std::to_string(file.content_size) +
           " bytes)\n";
  return out;
}

}  // namespace

std::vector<ui::TableRow> table_rows(const std::vector<TemplateInfo>& templates) {
  std::vector<ui::TableRow> rows;
  rows.reserve(templates.size());
  for (const TemplateInfo& info : templates) rows.push_back(table_row(info));
  return rows;
}

std::string detail_lines(const TemplateDetail& detail) {
  std::string out = line("  ID:         ", std::to_string(detail.id));
  out += line("  Name:       ", ui::service_text(detail.name));
  // The full name and the description are optional; when absent, their lines are left out.
  if (detail.full_name) out += line("  Full Name:  ", ui::service_text(*detail.full_name));
  if (detail.description) out += line("  Description: ", ui::service_text(*detail.description));
  out += line("  Language:   ", ui::service_text(detail.language));
  out += line("  Visibility: ", ui::service_text(detail.visibility));
  // The service's own count, not the size of `files`, which file_lines goes through.
  out += line("  Files:      ", std::to_string(detail.files_count));
  return out + file_lines(detail.files);
}

void print_list(const TemplateListResponse& reply) {
  // Decided by the templates received, not by `total`, so an empty list never draws a bare table.
  if (reply.templates.empty()) {
    ui::print_warning("No templates found");
    return;
  }
  // `total` is the number the service gives and is not compared with the rows below it.
  ui::print_header("📝 Templates (" + std::to_string(reply.total) + ")");
  ui::print_table(kHeadings, table_rows(reply.templates));
}

void print_detail(const TemplateDetail& detail) {
  ui::print_header("📝 Template: " + ui::service_text(detail.name));
  ui::write_out(detail_lines(detail));
}

}  // namespace template_
