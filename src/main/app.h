#pragma once

// The program after start-up: parse, load the configuration, dispatch, report. Returns the
// exit status, for help, version and command-line errors too; a failed write to standard
// output turns a success into a failure.
int async_main(int argc, char** argv);
