// The program's entry point; the run itself is RunProgram (shell/program_run.h).
#include "shell/program_run.h"

int main(int argc, char** argv) { return velmora::RunProgram(argc, argv); }
