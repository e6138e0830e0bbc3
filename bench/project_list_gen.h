#pragma once

#include <cstddef>
#include <string>

// The size of the large project list the benchmarks read: about 55 MB of reply.
inline constexpr std::size_t kBenchProjects = 150000;

// A project-list reply of `projects` projects, the same for every run: the fields of the
// record in a varying order, with keys that the record does not name (owners, tags, nested
// settings) to be skipped, escapes in some strings, and nulls for some descriptions.
std::string make_project_list(std::size_t projects);
