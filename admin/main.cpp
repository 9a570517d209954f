#include "admin/AdminMain.h"

int main(int argc, char** argv) { return RunAdmin(argc, argv); }
