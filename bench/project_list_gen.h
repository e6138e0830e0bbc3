#pragma once

#include <cstddef>
#include <string>

// A project-list reply of about `target_bytes` bytes, the same for every run: the fields of
// the record in a varying order, with keys that the record does not name (owners, tags,
// nested settings) to be skipped, escapes in some strings, and nulls for some descriptions.
std::string make_project_list(std::size_t target_bytes, std::size_t* projects = nullptr);
