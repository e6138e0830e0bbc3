#pragma once

// The program after start-up: parse, load the configuration, dispatch, report. Returns the
// exit status (the parser ends the process itself for help, version and its errors).
int async_main(int argc, char** argv);
