/*
 * Passes the command line on and returns RunApplication's exit code.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return kz::RunApplication(argc, argv); }
