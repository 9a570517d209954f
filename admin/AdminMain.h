#pragma once
// The administration program: registers every area, then runs the application object's
// start-up and main loop. The program's main and the end-to-end run both call it.
int RunAdmin(int argc, char** argv);
// Every area's views and resources; the program and the tests over every registered window
// call it, so an area is added in one place.
void RegisterAdminAreas();
// Every area's navigation nodes with their views, without the areas' resources: for what reads
// the whole node table (the shell's tests, which stand in forms of their own; the end-to-end
// run's expectations). Each area's registration above registers its own nodes too.
void RegisterAdminNodes();
