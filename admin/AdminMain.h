#pragma once
// The administration program: registers every area, then runs the application object's
// start-up and main loop. The program's main and the end-to-end run both call it.
int RunAdmin(int argc, char** argv);
// Every area's views and resources; the program and the tests over every registered window
// call it, so an area is added in one place.
void RegisterAdminAreas();
