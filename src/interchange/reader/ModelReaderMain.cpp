/*
 * Starts the reader program's request loop with no per-request hook.
 */
#include "interchange/reader/ModelReaderProgram.h"

int main(int argc, char** argv) { return RunModelReader(argc, argv, nullptr); }
