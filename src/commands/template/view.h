#pragma once

#include <string>
#include <vector>

#include "api/models/models.h"
#include "ui/table.h"

// What the `template` command prints from the service's records. Every text that came from
// the service is escaped for the terminal; numbers are written in decimal.
namespace template_ {

// One table row per template, in the order received.
std::vector<ui::TableRow> table_rows(const std::vector<TemplateInfo>& templates);

// The detail lines of `template show`, each ended by a line end, the file list after them
// when the template has files.
std::string detail_lines(const TemplateDetail& detail);

// The list reply: a warning when it holds no template, else the header and the table.
void print_list(const TemplateListResponse& reply);

// The header and the detail lines of one template.
void print_detail(const TemplateDetail& detail);

}  // namespace template_
