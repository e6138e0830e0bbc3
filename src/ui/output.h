#pragma once

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace ui {

// Every line the program prints goes through these: the whole text is written and flushed
// under the stream's own lock, so texts from different threads never interleave.
//
// Standard output keeps its first failure (a full disk, a closed pipe): the texts after it
// are not tried, and stdout_failure() gives it to the end of the run, which turns it into the
// exit status. A failed write to standard error is dropped: nothing is left to tell it on.
void write_out(std::string_view text);
void write_err(std::string_view text);
// Pieces written as one text, without joining them first: a report may hold a whole reply.
void write_err_pieces(std::initializer_list<std::string_view> pieces);

// Flushes standard output; the errno of its first failed write, or 0 when all went out.
int stdout_failure();

// The same writing for any stdio stream: 0, or the errno of the failed step. The stream's
// error flag is cleared, so a later write is tried afresh.
int write_to(std::FILE* stream, std::string_view text);

}  // namespace ui
