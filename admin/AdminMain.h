#pragma once
// The administration program: registers every area, then runs the application object's
// start-up and main loop. The program's main and the end-to-end run both call it.
int RunAdmin(int argc, char** argv);
